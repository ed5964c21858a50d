#include "kernel/TLPrefixSort.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace
{

// Digits of 11 bits: the counts of one pass stay in the first-level cache
// and its 2,048 write positions in the second.
constexpr unsigned kDigitBits = 11;

// Least significant digit first, each pass stable, so that the last one
// leaves the records ordered by the whole key and equal keys as they came.
template <class KeyOf>
void radixSort(std::vector<TLPrefixSort::Record>& records, unsigned bits, KeyOf keyOf)
{
    if (bits == 0)
        return;
    const std::size_t n = records.size();
    const unsigned passes = (bits + kDigitBits - 1) / kDigitBits;
    const unsigned digit = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t{1} << digit;
    const uint64_t mask = buckets - 1;
    // Every pass's counts in one read of the records.
    std::vector<uint32_t> counts(passes * buckets, 0);
    for (const TLPrefixSort::Record& r : records)
    {
        const uint64_t key = keyOf(r);
        for (unsigned p = 0; p < passes; ++p)
            ++counts[p * buckets + ((key >> (p * digit)) & mask)];
    }
    std::vector<TLPrefixSort::Record> other(n);
    TLPrefixSort::Record* from = records.data();
    TLPrefixSort::Record* to = other.data();
    for (unsigned p = 0; p < passes; ++p)
    {
        const unsigned shift = p * digit;
        uint32_t* count = counts.data() + p * buckets;
        // A digit all records share moves nothing.
        if (count[(keyOf(*from) >> shift) & mask] == n)
            continue;
        uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            sum += std::exchange(count[b], sum);
        for (std::size_t i = 0; i < n; ++i)
        {
            const TLPrefixSort::Record& r = from[i];
            to[count[(keyOf(r) >> shift) & mask]++] = r;
        }
        std::swap(from, to);
    }
    if (from != records.data())
        records.swap(other);
}

}  // namespace

void TLPrefixSort::sortByPrefix(std::vector<Record>& records)
{
    // The values each byte of the prefixes takes. Numbered in their order
    // within each byte they make a shorter key of the same order:
    // hexadecimal digits take four bits of eight, and bytes all prefixes
    // share take none.
    uint8_t seen[8][256] = {};
    for (const Record& r : records)
        for (unsigned b = 0; b < 8; ++b)
            seen[b][(r.prefix >> (56 - 8 * b)) & 0xff] = 1;
    unsigned width[8];
    unsigned bits = 0;
    for (unsigned b = 0; b < 8; ++b)
    {
        const unsigned values = static_cast<unsigned>(std::count(seen[b], seen[b] + 256, 1));
        width[b] = values > 1 ? static_cast<unsigned>(std::bit_width(values - 1)) : 0;
        bits += width[b];
    }
    if (bits > 32)
    {
        radixSort(records, 64, [](const Record& r) { return r.prefix; });
        return;
    }
    // Each byte's rank already in its place in the key.
    uint32_t part[8][256];
    unsigned below = bits;
    for (unsigned b = 0; b < 8; ++b)
    {
        below -= width[b];
        uint32_t rank = 0;
        for (unsigned v = 0; v < 256; ++v)
        {
            part[b][v] = static_cast<uint32_t>(uint64_t{rank} << below);
            rank += seen[b][v];
        }
    }
    for (Record& r : records)
    {
        const uint64_t p = r.prefix;
        r.key = (part[0][p >> 56] | part[1][(p >> 48) & 0xff] | part[2][(p >> 40) & 0xff] | part[3][(p >> 32) & 0xff]) |
                (part[4][(p >> 24) & 0xff] | part[5][(p >> 16) & 0xff] | part[6][(p >> 8) & 0xff] | part[7][p & 0xff]);
    }
    radixSort(records, bits, [](const Record& r) { return uint64_t{r.key}; });
}
