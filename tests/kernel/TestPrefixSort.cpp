/*
 * Checks TLPrefixSort::sort against std::stable_sort on generated records. A case sets the number
 * of records, the values each prefix byte may take, the number of tie values and the arrangement
 * of the input. Each record carries the number it was created with in `index`, so a wrong order
 * among records that compare equal shows up too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernel/TLPrefixSort.h"

namespace
{

// Eight bytes, each drawn from the values the case allows.
uint64_t prefixFrom(const std::vector<std::string>& bytes, std::mt19937& random)
{
    // The first string fills the highest byte, so comparing prefixes as numbers compares their
    // bytes from left to right. The cast matters from 0x80 up: a negative char would be widened
    // with ones and overwrite the bytes before it.
    uint64_t prefix = 0;
    for (const std::string& values : bytes)
        prefix = (prefix << 8) | static_cast<unsigned char>(values[random() % values.size()]);
    return prefix;
}

std::string allBytes()
{
    std::string values;
    for (int v = 0; v < 256; ++v)
        values.push_back(static_cast<char>(v));
    return values;
}

}  // namespace

TEST(PrefixSort, OrdersAsAStableSortByPrefixThenTie)
{
    const std::string hex = "0123456789ABCDEF";
    const std::string any = allBytes();
    struct Case
    {
        const char* name;
        int count;
        std::vector<std::string> bytes;  // the values each of the eight bytes takes
        // With 1, every tie value is 0 and only stability decides between equal prefixes.
        int ties;                        // distinct tie values
        int arrangement;                 // 0 random, 1 already in order, 2 reversed
    };
    const Case cases[] = {
        {"hexadecimal identifiers", 5000, {hex, hex, hex, hex, hex, hex, hex, hex}, 1000, 0},
        {"any byte, a 64-bit key", 5000, {any, any, any, any, any, any, any, any}, 1000, 0},
        {"a shared first byte before 32 bits", 4000, {"X", any, any, any, any, "-", "-", "-"}, 50, 0},
        {"equal prefixes, ties decided by the caller", 3000, {"AB", "C", "D", "E", "F", "G", "H", "I"}, 40, 0},
        {"one prefix for all", 1000, {"S", "A", "M", "E", "P", "R", "E", "F"}, 7, 0},
        {"equal in prefix and tie: their order kept", 2000, {"AB", "CD", "E", "F", "G", "H", "I", "J"}, 1, 0},
        {"already in order", 3000, {hex, hex, hex, hex, "-", hex, hex, hex}, 5, 1},
        {"reversed", 3000, {hex, hex, hex, hex, "-", hex, hex, hex}, 5, 2},
        {"too few for the passes", 100, {hex, hex, "0", "0", "0", "0", "0", "0"}, 3, 0},
        {"more than the cache holds", 150000, {hex, hex, hex, hex, hex, hex, hex, hex}, 1000, 0},
        {"more than the cache holds, any byte", 100000, {any, any, any, any, any, any, any, any}, 1000, 0},
        {"more than the cache holds, few values", 100000, {"ABC", "DE", "-", "-", "FG", "-", "-", "-"}, 9, 0},
    };
    for (const Case& c : cases)
    {
        // Seeded from the case itself, so a failure comes back with the same records.
        std::mt19937 random(static_cast<unsigned>(c.count + c.ties));
        std::vector<TLPrefixSort::Record> records;
        std::vector<int> tie;
        for (int i = 0; i < c.count; ++i)
        {
            records.push_back({prefixFrom(c.bytes, random), static_cast<uint32_t>(i), 0});
            tie.push_back(static_cast<int>(random() % static_cast<unsigned>(c.ties)));
        }
        // Sees the tie values alone; comparing prefixes is left to the sort. It goes through
        // `index` because a record's position changes while sorting.
        const auto tieLess = [&](const TLPrefixSort::Record& a, const TLPrefixSort::Record& b) {
            return tie[a.index] < tie[b.index];
        };
        const auto less = [&](const TLPrefixSort::Record& a, const TLPrefixSort::Record& b) {
            return a.prefix != b.prefix ? a.prefix < b.prefix : tieLess(a, b);
        };
        if (c.arrangement != 0)
        {
            // Happens after the numbers are given out, so `index` need not match the position any
            // more. Stability is judged against this arranged order, which `expected` copies next.
            std::stable_sort(records.begin(), records.end(), less);
            if (c.arrangement == 2)
                std::reverse(records.begin(), records.end());
        }
        std::vector<TLPrefixSort::Record> expected = records;
        std::stable_sort(expected.begin(), expected.end(), less);

        TLPrefixSort::sort(records, tieLess);
        ASSERT_EQ(records.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            ASSERT_EQ(records[i].index, expected[i].index) << c.name << ", at " << i;
            ASSERT_EQ(records[i].prefix, expected[i].prefix) << c.name << ", at " << i;
        }
    }
}
