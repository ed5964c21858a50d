/*
 * Checks a zero-filled buffer whose memory comes from the heap, from plain pages or from huge
 * pages. One test asks for each backing at a small and a large size and allows for fallbacks. The
 * other lets the size decide, then moves buffers and follows their memory, size and backing.
 */
#include "kernel/TLHugePageBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace
{

bool allZero(const TLHugePageBuffer& buffer)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer.data());
    for (std::size_t i = 0; i < buffer.size(); ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Every backing, and where it falls back to, gives zeroed memory aligned
// for a table's slots that holds what is written to its last byte.
TEST(TLHugePageBuffer, EveryBackingIsZeroedAndAligned)
{
    using Backing = TLHugePageBuffer::Backing;
    struct Case
    {
        std::size_t bytes;
        Backing wanted;
    };
    const std::size_t big = TLHugePageBuffer::kMapFrom + 12345;
    for (const Case& c : {Case{100, Backing::Heap}, Case{big, Backing::Heap}, Case{100, Backing::Pages},
                          Case{big, Backing::Pages}, Case{100, Backing::HugePages}, Case{big, Backing::HugePages}}) {
        TLHugePageBuffer buffer(c.bytes, c.wanted);
        ASSERT_NE(buffer.data(), nullptr);
        EXPECT_EQ(buffer.size(), c.bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % 64, 0u);
        EXPECT_TRUE(allZero(buffer));
        // Written only after the zero check, which this 7 would fail.
        static_cast<unsigned char*>(buffer.data())[c.bytes - 1] = 7;
        if (c.wanted == Backing::Heap) {
            EXPECT_EQ(buffer.backing(), Backing::Heap);
        } else {
            // A mapping, or the heap where there is none; huge pages only
            // where the advice was taken.
            EXPECT_NE(buffer.backing(), Backing::None);
            // Plain pages may fall back to the heap but must not turn into huge pages.
            if (c.wanted == Backing::Pages) {
                EXPECT_NE(buffer.backing(), Backing::HugePages);
            }
            if (buffer.backing() != Backing::Heap) {
                // A mapping starts on a 2 MiB boundary (2 << 20 = 2097152), even when only plain
                // pages were given.
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % (std::size_t{2} << 20), 0u);
            }
        }
    }
}

TEST(TLHugePageBuffer, ChoosesByItsSizeAndMoves)
{
    TLHugePageBuffer none(0);
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_EQ(none.backing(), TLHugePageBuffer::Backing::None);
    // One byte below the threshold stays on the heap; the threshold itself is already mapped,
    // which is required on Linux only.
    TLHugePageBuffer small(TLHugePageBuffer::kMapFrom - 1);
    EXPECT_EQ(small.backing(), TLHugePageBuffer::Backing::Heap);
    TLHugePageBuffer large(TLHugePageBuffer::kMapFrom);
#ifdef __linux__
    EXPECT_NE(large.backing(), TLHugePageBuffer::Backing::Heap);
#endif
    static_cast<char*>(large.data())[5] = 'x';
    // Kept before the move, since the source reports null afterwards.
    void* const data = large.data();
    TLHugePageBuffer moved(std::move(large));
    EXPECT_EQ(large.data(), nullptr);
    EXPECT_EQ(large.size(), 0u);
    EXPECT_EQ(moved.data(), data);
    EXPECT_EQ(static_cast<char*>(moved.data())[5], 'x');
    moved = std::move(small);
    EXPECT_EQ(moved.backing(), TLHugePageBuffer::Backing::Heap);
    EXPECT_EQ(moved.size(), TLHugePageBuffer::kMapFrom - 1);
    // Byte 5 of the former memory held 'x', so all zeros show that the buffer now has the memory
    // of the small one.
    EXPECT_TRUE(allZero(moved));
}

} // namespace
