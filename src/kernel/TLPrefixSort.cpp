#include "kernel/TLPrefixSort.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace
{

using Record = TLPrefixSort::Record;

// Digits of 11 bits: the counts of one pass stay in the first-level cache
// and its 2,048 write positions in the second.
constexpr unsigned kDigitBits = 11;
// Above this many records the passes would write all over memory: the
// records are first dealt by their top byte into parts that fit the cache,
// 256 parts to write to at a time, and each part is then sorted on its own.
constexpr std::size_t kMostInCache = 65536;
constexpr unsigned kTopBits = 8;

// Sorts data[0, n) by the low bits of the key, least significant digit
// first, each pass stable, so that the last one leaves the records ordered
// by the whole key and equal keys as they came; scratch holds n records.
template <class KeyOf>
void sortByLowBits(Record* data, Record* scratch, std::size_t n, unsigned bits, unsigned mostDigitBits,
                   std::vector<uint32_t>& counts, KeyOf keyOf)
{
    if (bits == 0 || n < 2)
        return;
    const uint64_t lowMask = bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
    if (n <= 16)
    {
        // Insertion, moving only past greater keys: stable.
        for (std::size_t i = 1; i < n; ++i)
        {
            const Record r = data[i];
            const uint64_t key = keyOf(r) & lowMask;
            std::size_t at = i;
            for (; at > 0 && (keyOf(data[at - 1]) & lowMask) > key; --at)
                data[at] = data[at - 1];
            data[at] = r;
        }
        return;
    }
    const unsigned passes = (bits + mostDigitBits - 1) / mostDigitBits;
    const unsigned digit = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t{1} << digit;
    const uint64_t mask = buckets - 1;
    // Every pass's counts in one read of the records.
    counts.assign(passes * buckets, 0);
    for (std::size_t i = 0; i < n; ++i)
    {
        const uint64_t key = keyOf(data[i]);
        for (unsigned p = 0; p < passes; ++p)
            ++counts[p * buckets + ((key >> (p * digit)) & mask)];
    }
    Record* from = data;
    Record* to = scratch;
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
            const Record& r = from[i];
            to[count[(keyOf(r) >> shift) & mask]++] = r;
        }
        std::swap(from, to);
    }
    if (from != data)
        std::copy(from, from + n, data);
}

// Stable by the low bits of the key.
template <class KeyOf>
void radixSort(std::vector<Record>& records, unsigned bits, KeyOf keyOf)
{
    if (bits == 0)
        return;
    const std::size_t n = records.size();
    std::vector<Record> other(n);
    std::vector<uint32_t> counts;
    if (n <= kMostInCache || bits <= kTopBits)
    {
        sortByLowBits(records.data(), other.data(), n, bits, kDigitBits, counts, keyOf);
        return;
    }
    const unsigned below = bits - kTopBits;
    std::size_t first[(1u << kTopBits) + 1] = {};
    for (const Record& r : records)
        ++first[((keyOf(r) >> below) & ((1u << kTopBits) - 1)) + 1];
    for (std::size_t b = 0; b < (1u << kTopBits); ++b)
        first[b + 1] += first[b];
    {
        std::size_t next[1u << kTopBits];
        std::copy(first, first + (1u << kTopBits), next);
        for (const Record& r : records)
            other[next[(keyOf(r) >> below) & ((1u << kTopBits) - 1)]++] = r;
    }
    for (std::size_t b = 0; b < (1u << kTopBits); ++b)
        sortByLowBits(other.data() + first[b], records.data() + first[b], first[b + 1] - first[b], below, kTopBits,
                      counts, keyOf);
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
