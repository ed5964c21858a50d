#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A stable sort of records keyed by an identifier's first eight bytes (as
// TLConnectionSet::prefixOf gives them), with a caller's comparison for
// records whose prefixes are equal. It costs a few passes over the records
// whatever their number: a comparison sort of a file's worth of them reads
// its records again and again, out of the cache once they are many.
class TLPrefixSort
{
public:
    struct Record
    {
        uint64_t prefix;
        uint32_t index;  // the caller's, carried along
        uint32_t key;    // the sort's own
    };

    // Orders by prefix, then by tieLess (a strict weak order on records
    // with equal prefixes), keeping the given order among records equal in
    // both: what std::stable_sort with that comparison gives.
    template <class TieLess>
    static void sort(std::vector<Record>& records, TieLess tieLess)
    {
        const auto less = [&](const Record& a, const Record& b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            return tieLess(a, b);
        };
        // A file keeps its connections by source already.
        if (std::is_sorted(records.begin(), records.end(), less))
            return;
        if (records.size() < kFewest)
        {
            std::stable_sort(records.begin(), records.end(), less);
            return;
        }
        sortByPrefix(records);
        for (std::size_t from = 0; from < records.size();)
        {
            std::size_t to = from + 1;
            while (to < records.size() && records[to].prefix == records[from].prefix)
                ++to;
            if (to - from > 1)
                std::stable_sort(records.begin() + static_cast<std::ptrdiff_t>(from),
                                 records.begin() + static_cast<std::ptrdiff_t>(to), tieLess);
            from = to;
        }
    }

private:
    // Below this a comparison sort beats the passes' fixed cost.
    static constexpr std::size_t kFewest = 256;

    // Stable by prefix alone.
    static void sortByPrefix(std::vector<Record>& records);
};
