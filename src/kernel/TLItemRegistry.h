#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kernel/TLHugePageBuffer.h"

class TLItem;

// Items by identifier in one flat open-addressed table of 32-byte slots,
// two to a cache line. An identifier in the form we generate (hexadecimal
// digits in groups of 8-4-4-4-12, all of one case) is kept in its 16 bytes
// of value, a short one in its own bytes, so that a look-up touches the slot
// alone: no node, no item, no heap string. Any other identifier is kept by
// its hash and length and compared with its item's own on a match.
// Registered items must outlive their entry and keep their identifier.
class TLItemRegistry
{
public:
    // An identifier as the table compares it, worked out once for the
    // prefetch and the find that follows.
    struct Key
    {
        std::uint64_t word[2] = {};
        std::uint32_t hash = 0;
        std::uint32_t form = 0;
    };

    // False when the identifier is taken; the first item stays.
    bool insert(TLItem* item);
    bool erase(std::string_view id);
    TLItem* find(std::string_view id) const;
    // Look-ups and inserts in runs: the slot of a later identifier is
    // fetched while an earlier one is probed, so the cache misses of a
    // large table overlap instead of following one another.
    // prefetch starts fetching the slot where id lives and returns its key
    // for the find that follows.
    Key prefetch(std::string_view id) const;
    TLItem* find(std::string_view id, const Key& key) const;
    // The same as inserting them one by one in this order; the first of two
    // equal identifiers wins. Returns how many went in.
    std::size_t insertAll(TLItem* const* items, std::size_t count);
    // Room for this many items without growing.
    void reserve(std::size_t count);
    std::size_t size() const { return m_count; }

private:
    struct alignas(32) Slot
    {
        std::uint64_t word[2];
        TLItem* item;  // null: the slot is free
        std::uint32_t hash;
        std::uint32_t form;
    };
    static_assert(sizeof(Slot) == 32);

    static Key keyOf(std::string_view id) noexcept;
    Slot* slotArray() const noexcept { return static_cast<Slot*>(m_table.data()); }
    // The slot holding the identifier, or the free slot where it would go.
    std::size_t probe(std::string_view id, const Key& key) const;
    void rehash(std::size_t capacity);
    bool insert(TLItem* item, std::string_view id, const Key& key);

    TLHugePageBuffer m_table;
    std::size_t m_capacity = 0;  // a power of two, or none
    std::size_t m_count = 0;
};
