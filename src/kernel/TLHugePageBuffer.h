#pragma once

#include <cstddef>

// Zeroed memory for a large table that is read at random. Past a few
// megabytes it is mapped on its own, aligned to 2 MiB and advised for
// transparent huge pages where the system has them, so that a look-up
// anywhere in it needs no page walk and filling it faults a page per 2 MiB
// rather than per 4 KiB. Where mapping or the advice fails it is plain
// zeroed memory all the same. Smaller buffers come from the heap. Either
// is aligned to 64 bytes at least.
class TLHugePageBuffer
{
public:
    enum class Backing
    {
        None,
        Heap,
        Pages,      // mapped, the advice refused or not asked for
        HugePages,  // mapped and advised
    };

    TLHugePageBuffer() = default;
    // Throws std::bad_alloc when no memory is left.
    explicit TLHugePageBuffer(std::size_t bytes);
    // The same with the backing chosen: a mapping falls back to the heap
    // when it fails, huge pages to plain ones.
    TLHugePageBuffer(std::size_t bytes, Backing wanted);
    ~TLHugePageBuffer();
    TLHugePageBuffer(TLHugePageBuffer&& other) noexcept;
    TLHugePageBuffer& operator=(TLHugePageBuffer&& other) noexcept;
    TLHugePageBuffer(const TLHugePageBuffer&) = delete;
    TLHugePageBuffer& operator=(const TLHugePageBuffer&) = delete;

    void* data() const noexcept { return m_data; }
    std::size_t size() const noexcept { return m_size; }
    Backing backing() const noexcept { return m_backing; }

    // From this size on, the first constructor maps the buffer.
    static constexpr std::size_t kMapFrom = std::size_t{4} << 20;

private:
    void populate() noexcept;
    void release() noexcept;

    void* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0;
    Backing m_backing = Backing::None;
};
