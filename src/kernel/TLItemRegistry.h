#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kernel/TLHugePageBuffer.h"

class TLItem;

// Items by identifier in one flat open-addressed table. Each slot keeps the
// hash and a copy of the identifier (or, for a long one, a view of the
// item's own), all in one cache line: a look-up touches the slot alone, no
// node, no item, no heap string.
// Registered items must outlive their entry and keep their identifier.
class TLItemRegistry
{
public:
    // False when the identifier is taken; the first item stays.
    bool insert(TLItem* item);
    bool erase(std::string_view id);
    TLItem* find(std::string_view id) const;
    // Look-ups and inserts in runs: the slot of a later identifier is
    // fetched while an earlier one is probed, so the cache misses of a
    // large table overlap instead of following one another.
    // prefetch starts fetching the slot where id lives and returns its hash
    // for the find that follows.
    std::uint64_t prefetch(std::string_view id) const;
    TLItem* find(std::string_view id, std::uint64_t hash) const;
    // The same as inserting them one by one in this order; the first of two
    // equal identifiers wins. Returns how many went in.
    std::size_t insertAll(TLItem* const* items, std::size_t count);
    // Room for this many items without growing.
    void reserve(std::size_t count);
    std::size_t size() const { return m_count; }

private:
    static constexpr std::size_t kInline = 44;
    struct alignas(64) Slot
    {
        std::uint64_t hash = 0;
        TLItem* item = nullptr;  // null: the slot is free
        std::uint32_t length = 0;
        // The identifier's bytes up to kInline, else a pointer to them.
        char bytes[kInline] = {};

        std::string_view key() const noexcept;
    };

    static std::uint64_t hashOf(std::string_view id);
    // The slot holding id, or the free slot where it would go.
    std::size_t probe(std::string_view id, std::uint64_t hash) const;
    void rehash(std::size_t capacity);
    bool insert(TLItem* item, std::string_view id, std::uint64_t hash);

    Slot* slots() const noexcept { return static_cast<Slot*>(m_table.data()); }

    TLHugePageBuffer m_table;
    std::size_t m_capacity = 0;  // a power of two, or none
    std::size_t m_count = 0;
};
