#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/TLConnectionPair.h"

// Connections in two orders, by source and by destination: identifiers in
// byte order, equal identifiers in the order their connections were added;
// the same pair may be stored more than once.
//
// Each order is a row of sorted blocks of small records (the identifier's
// first eight bytes and the connection's slot), so that a file's
// connections are sorted once instead of inserted one by one into a tree,
// a search reads a few records instead of a node per level, and an edit
// moves the records of one block. Adding or erasing a connection
// invalidates every iterator and reference into the set.
class TLConnectionSet
{
public:
    struct by_source {};
    struct by_destination {};

    class const_iterator;
    using iterator = const_iterator;
    class ConstIndex;
    class Index;

    TLConnectionSet() = default;
    TLConnectionSet(const TLConnectionSet& other);
    TLConnectionSet& operator=(const TLConnectionSet& other);
    TLConnectionSet(TLConnectionSet&&) noexcept = default;
    TLConnectionSet& operator=(TLConnectionSet&&) noexcept = default;
    ~TLConnectionSet() = default;

    // The first eight bytes of an identifier as a big-endian number,
    // zero-padded: where two of them differ they order as the identifiers do.
    static uint64_t prefixOf(std::string_view id) noexcept
    {
        unsigned char bytes[8] = {};
        std::memcpy(bytes, id.data(), id.size() < 8 ? id.size() : 8);
        uint64_t value = 0;
        for (unsigned char b : bytes)
            value = (value << 8) | b;
        return value;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear();

    // By source.
    const_iterator begin() const;
    const_iterator end() const;

    // Goes after every stored connection with the same source, and after
    // every one with the same destination.
    void emplace(std::string source, std::string destination);
    void insert(const TLConnectionPair& connection);

    // Replaces the contents with count pairs, pairAt(0), pairAt(1) and so
    // on, kept exactly as inserting them one by one in that order would keep
    // them; each order is sorted once. A pair of string views is copied; a
    // pair of strings given by reference gives its strings up.
    template <class PairAt>
    void assign(std::size_t count, PairAt pairAt)
    {
        fill(count, pairAt);
        std::vector<uint64_t> prefixes[2];
        for (int which : {Sources, Destinations})
        {
            prefixes[which].resize(count);
            for (uint32_t i = 0; i < m_slots; ++i)
                prefixes[which][i] = prefixOf(key(which, i));
        }
        buildOrders(prefixes);
    }
    // The same, given each pair's prefixOf(first) and prefixOf(second) as
    // prefixesAt(i): the caller who has them spares reading every
    // identifier again in this order, which is not the order they lie in.
    template <class PairAt, class PrefixesAt>
    void assign(std::size_t count, PairAt pairAt, PrefixesAt prefixesAt)
    {
        fill(count, pairAt);
        std::vector<uint64_t> prefixes[2];
        prefixes[Sources].resize(count);
        prefixes[Destinations].resize(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::pair<uint64_t, uint64_t> both = prefixesAt(i);
            prefixes[Sources][i] = both.first;
            prefixes[Destinations][i] = both.second;
        }
        buildOrders(prefixes);
    }

    template <class Tag>
    ConstIndex get() const;
    template <class Tag>
    Index get();

private:
    friend class const_iterator;
    friend class ConstIndex;
    friend class Index;

    static constexpr std::size_t kChunk = 1024;
    // A block splits when it grows past this; a file's blocks start three
    // quarters full, so that the first edits split none.
    static constexpr std::size_t kBlockMost = 512;
    static constexpr std::size_t kBlockFill = 384;

    struct Slot
    {
        Slot(TLConnectionPair p, uint64_t s) : pair(std::move(p)), stamp(s) {}
        TLConnectionPair pair;
        uint64_t stamp;  // when it was added: orders equal identifiers
    };
    struct Chunk
    {
        std::optional<Slot> cells[kChunk];
    };
    struct Entry
    {
        uint64_t prefix;
        uint32_t slot;
    };
    // What a search looks for; a stamp of 0 finds the first connection with
    // the identifier, UINT64_MAX the place after the last.
    struct Probe
    {
        uint64_t prefix;
        std::string_view id;
        uint64_t stamp;
    };
    struct Position
    {
        std::size_t block;
        std::size_t index;
    };
    struct Order
    {
        std::vector<std::vector<Entry>> blocks;
        // Each block's last entry, searched before the block itself.
        std::vector<Entry> lasts;
    };
    enum Which : int
    {
        Sources = 0,
        Destinations = 1
    };

    const Slot& slot(uint32_t at) const { return *m_chunks[at / kChunk]->cells[at % kChunk]; }
    const std::string& key(int which, uint32_t at) const
    {
        const TLConnectionPair& pair = slot(at).pair;
        return which == Sources ? pair.first : pair.second;
    }
    bool less(int which, const Entry& entry, const Probe& probe) const;
    Probe probeOf(int which, const Entry& entry) const;
    Position lowerBound(int which, const Probe& probe) const;
    Position endOf(int which) const { return {m_orders[which].blocks.size(), 0}; }
    void insertEntry(int which, const Entry& entry);
    void eraseAt(int which, Position at);
    // Erases the connection in the slot from both orders and frees the slot.
    void eraseSlot(uint32_t at);
    std::size_t eraseKey(int which, std::string_view id);
    uint32_t newSlot(std::string source, std::string destination);
    template <class PairAt>
    void fill(std::size_t count, PairAt pairAt)
    {
        clear();
        m_chunks.reserve(count / kChunk + 1);
        for (std::size_t i = 0; i < count; ++i)
        {
            auto&& pair = pairAt(i);
            newSlot(std::string(std::move(pair.first)), std::string(std::move(pair.second)));
        }
    }
    // Both orders of a set just filled, from each slot's prefixes.
    void buildOrders(const std::vector<uint64_t> (&prefixes)[2]);

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::vector<uint32_t> m_free;
    uint32_t m_slots = 0;  // slots ever used, free ones included
    uint64_t m_nextStamp = 1;
    std::size_t m_size = 0;
    Order m_orders[2];
};

class TLConnectionSet::const_iterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TLConnectionPair;
    using difference_type = std::ptrdiff_t;
    using pointer = const TLConnectionPair*;
    using reference = const TLConnectionPair&;

    const_iterator() = default;

    reference operator*() const { return m_set->slot(m_block[m_index].slot).pair; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++()
    {
        if (++m_index == m_blockSize)
            enter(m_blockAt + 1);
        return *this;
    }
    const_iterator operator++(int)
    {
        const_iterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b)
    {
        return a.m_blockAt == b.m_blockAt && a.m_index == b.m_index;
    }

private:
    friend class TLConnectionSet;
    friend class TLConnectionSet::ConstIndex;
    friend class TLConnectionSet::Index;

    const_iterator(const TLConnectionSet* set, int which, Position at)
        : m_set(set), m_order(&set->m_orders[which])
    {
        enter(at.block);
        m_index = at.index;
    }
    void enter(std::size_t block)
    {
        m_blockAt = block;
        m_index = 0;
        if (block < m_order->blocks.size())
        {
            m_block = m_order->blocks[block].data();
            m_blockSize = m_order->blocks[block].size();
        }
        else
        {
            m_block = nullptr;
            m_blockSize = 0;
        }
    }
    const TLConnectionSet* m_set = nullptr;
    const Order* m_order = nullptr;
    const Entry* m_block = nullptr;
    std::size_t m_blockSize = 0;
    std::size_t m_blockAt = 0;
    std::size_t m_index = 0;
};

// One of the two orders, as the set's get<by_source>() or
// get<by_destination>() gives it.
class TLConnectionSet::ConstIndex
{
public:
    const_iterator begin() const { return {m_set, m_which, Position{0, 0}}; }
    const_iterator end() const { return {m_set, m_which, m_set->endOf(m_which)}; }
    const_iterator lower_bound(std::string_view id) const
    {
        return {m_set, m_which, m_set->lowerBound(m_which, {prefixOf(id), id, 0})};
    }
    const_iterator upper_bound(std::string_view id) const
    {
        return {m_set, m_which, m_set->lowerBound(m_which, {prefixOf(id), id, UINT64_MAX})};
    }
    std::pair<const_iterator, const_iterator> equal_range(std::string_view id) const
    {
        return {lower_bound(id), upper_bound(id)};
    }

protected:
    friend class TLConnectionSet;
    ConstIndex(const TLConnectionSet* set, int which) : m_set(set), m_which(which) {}

    const TLConnectionSet* m_set;
    int m_which;
};

class TLConnectionSet::Index : public ConstIndex
{
public:
    // Erases the one connection, from both orders.
    void erase(const_iterator at)
    {
        auto* set = const_cast<TLConnectionSet*>(m_set);
        set->eraseSlot(at.m_block[at.m_index].slot);
    }
    // Erases every connection with the identifier at this end; the count.
    std::size_t erase(std::string_view id) { return const_cast<TLConnectionSet*>(m_set)->eraseKey(m_which, id); }

private:
    friend class TLConnectionSet;
    Index(TLConnectionSet* set, int which) : ConstIndex(set, which) {}
};

template <class Tag>
TLConnectionSet::ConstIndex TLConnectionSet::get() const
{
    static_assert(std::is_same_v<Tag, by_source> || std::is_same_v<Tag, by_destination>);
    return ConstIndex(this, std::is_same_v<Tag, by_source> ? Sources : Destinations);
}

template <class Tag>
TLConnectionSet::Index TLConnectionSet::get()
{
    static_assert(std::is_same_v<Tag, by_source> || std::is_same_v<Tag, by_destination>);
    return Index(this, std::is_same_v<Tag, by_source> ? Sources : Destinations);
}

inline TLConnectionSet::const_iterator TLConnectionSet::begin() const
{
    return get<by_source>().begin();
}

inline TLConnectionSet::const_iterator TLConnectionSet::end() const
{
    return get<by_source>().end();
}
