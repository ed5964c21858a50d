/*
 * Hands out zeroed blocks, either mapped from the system in whole 2 MiB units or taken from the
 * heap, and returns each the way it came. The constructor that takes a backing does the work; the
 * other only picks a backing by size. m_mapped carries the outcome to release(): nonzero means
 * munmap, zero means free. Moves hand over all four fields and leave the source empty, so a block
 * has one owner.
 */
#include "kernel/TLHugePageBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define TL_HAVE_MMAP 1
#endif

namespace
{
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLine = 64;
}

TLHugePageBuffer::TLHugePageBuffer(std::size_t bytes)
    : TLHugePageBuffer(bytes, bytes >= kMapFrom ? Backing::HugePages : Backing::Heap)
{
}

TLHugePageBuffer::TLHugePageBuffer(std::size_t bytes, Backing wanted)
{
    // An empty request keeps the member defaults: null data and Backing::None.
    if (bytes == 0)
        return;
#ifdef TL_HAVE_MMAP
    if (wanted == Backing::Pages || wanted == Backing::HugePages)
    {
        // Whole huge pages, aligned: one that straddled the table's ends
        // could not be given.
        const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        // Both sums wrap near SIZE_MAX, and such a size goes on to the heap path. The extra 2 MiB
        // leaves room for an aligned start: 5 MiB asked for gives a length of 6 MiB and a mapping
        // of 8 MiB.
        if (length >= bytes && length + kHugePage > length)
        {
            void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped != MAP_FAILED)
            {
                auto* begin = static_cast<char*>(mapped);
                const auto address = reinterpret_cast<std::uintptr_t>(begin);
                // The outer remainder keeps an already aligned address where it is, instead of
                // moving it a full 2 MiB.
                char* aligned = begin + ((kHugePage - address % kHugePage) % kHugePage);
                if (aligned > begin)
                    ::munmap(begin, static_cast<std::size_t>(aligned - begin));
                char* end = aligned + length;
                char* mappedEnd = begin + length + kHugePage;
                if (mappedEnd > end)
                    ::munmap(end, static_cast<std::size_t>(mappedEnd - end));
                m_data = aligned;
                m_size = bytes;
                m_mapped = length;
                m_backing = Backing::Pages;
#ifdef MADV_HUGEPAGE
                if (wanted == Backing::HugePages && ::madvise(aligned, length, MADV_HUGEPAGE) == 0)
                    m_backing = Backing::HugePages;
#endif
                // Needs m_data and m_mapped set, and comes after the advice so that the first
                // faults can already be served with huge pages.
                populate();
                return;
            }
        }
    }
#endif
    // Cache-line aligned, as a table's slots are.
    const std::size_t rounded = (bytes + kLine - 1) / kLine * kLine;
    // aligned_alloc wants a multiple of the alignment, so 100 bytes become 128. A size that wraps
    // while rounding ends up smaller than asked for and is refused.
    if (rounded < bytes || (m_data = std::aligned_alloc(kLine, rounded)) == nullptr)
        throw std::bad_alloc();
    // Heap memory arrives with any content, unlike an anonymous mapping, which starts zeroed.
    std::memset(m_data, 0, rounded);
    m_size = bytes;
    m_backing = Backing::Heap;
}

TLHugePageBuffer::~TLHugePageBuffer()
{
    release();
}

TLHugePageBuffer::TLHugePageBuffer(TLHugePageBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)),
      m_backing(std::exchange(other.m_backing, Backing::None))
{
}

TLHugePageBuffer& TLHugePageBuffer::operator=(TLHugePageBuffer&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
        m_backing = std::exchange(other.m_backing, Backing::None);
    }
    return *this;
}

void TLHugePageBuffer::populate() noexcept
{
    // A table is read before it is written to: a page first read is the
    // shared zero page, and its first write faults a second time. Written
    // to now, each page faults once, or not at all where the system can
    // fill the page tables in one call.
#ifdef MADV_POPULATE_WRITE
    if (::madvise(m_data, m_mapped, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    // volatile keeps the compiler from dropping these stores. They overwrite a byte in each 4 KiB,
    // so this may run only before the buffer holds data.
    auto* bytes = static_cast<volatile char*>(m_data);
    for (std::size_t at = 0; at < m_mapped; at += 4096)
        bytes[at] = 0;
}

void TLHugePageBuffer::release() noexcept
{
    if (m_data == nullptr)
        return;
#ifdef TL_HAVE_MMAP
    if (m_mapped != 0)
        ::munmap(m_data, m_mapped);
    else
        std::free(m_data);
#else
    std::free(m_data);
#endif
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
    m_backing = Backing::None;
}
