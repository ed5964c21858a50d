/*
 * Looks items up by identifier in one table with linear probing. keyOf turns an identifier into a
 * hash and a comparable form, and probe walks from the hash's home slot to the match or the first
 * free slot; inserting, finding and erasing build on these two. The walk ends only because some
 * slot is free, which reserve ensures by growing the table before inserts so that it is at most
 * half full. Growing moves the entries, so a slot pointer must not be kept across it.
 */
#include "kernel/TLItemRegistry.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "kernel/TLHexIdentifier.h"
#include "kernel/TLItem.h"

namespace
{

// Forms of a key past the lengths of the identifiers kept in its bytes.
constexpr std::uint32_t kInline = 16;
// Forms 0 to 16 are lengths, so these take 17, 18 and 19, and a short identifier cannot match one
// of another kind.
constexpr std::uint32_t kUpperCase = kInline + 1;
constexpr std::uint32_t kLowerCase = kInline + 2;
constexpr std::uint32_t kOther = kInline + 3;

// Each step can be undone, so different inputs stay different in 64 bits, while high bits spread
// into the low ones that pick a slot.
std::uint64_t mix(std::uint64_t h) noexcept
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace

TLItemRegistry::Key TLItemRegistry::keyOf(std::string_view id) noexcept
{
    Key key;
    TLHexIdentifier::Value hex;
    // Of one case only, the text follows from the value.
    if (TLHexIdentifier::read(id, hex) && !(hex.upper && hex.lower))
    {
        key.word[0] = hex.word[0];
        key.word[1] = hex.word[1];
        // With digits only, neither flag is set and the form is kUpperCase each time, so equal
        // texts still get equal keys.
        key.form = hex.lower ? kLowerCase : kUpperCase;
        // The multiplication keeps the two words from cancelling out when they are equal.
        key.hash = static_cast<std::uint32_t>(mix(key.word[0] ^ (key.word[1] * 0x9e3779b97f4a7c15ULL)));
        return key;
    }
    // Mixed case comes here too: the value alone does not tell which letters were capitals.
    const std::uint64_t hash = std::hash<std::string_view>{}(id);
    key.hash = static_cast<std::uint32_t>(hash ^ (hash >> 32));
    if (id.size() <= kInline)
    {
        // The bytes left over stay zero, so the length is what tells "a" from "a" followed by a
        // zero byte.
        key.form = static_cast<std::uint32_t>(id.size());
        if (!id.empty())
            std::memcpy(key.word, id.data(), id.size());
    }
    else
    {
        key.form = kOther;
        key.word[0] = hash;
        key.word[1] = id.size();
    }
    return key;
}

std::size_t TLItemRegistry::probe(std::string_view id, const Key& key) const
{
    const Slot* table = slotArray();
    // Needs a table: with no capacity the mask would be all ones. With 16 slots it is 15, so hash
    // 47 starts at slot 15 and the walk goes on at slot 0.
    const std::size_t mask = m_capacity - 1;
    std::size_t at = key.hash & mask;
    while (true)
    {
        const Slot& slot = table[at];
        // A free slot proves the identifier absent only because erase leaves no gap in a run.
        if (slot.item == nullptr)
            return at;
        if (slot.hash == key.hash && slot.form == key.form && slot.word[0] == key.word[0] && slot.word[1] == key.word[1]
            && (key.form != kOther || slot.item->getID() == id))
            return at;
        at = (at + 1) & mask;
    }
}

void TLItemRegistry::rehash(std::size_t capacity)
{
    // The hash has 32 bits: more slots than that could not all be homes.
    if (capacity > (std::size_t{1} << 32) || capacity > SIZE_MAX / sizeof(Slot))
        throw std::bad_alloc();
    // All zero bytes are free slots.
    TLHugePageBuffer table(capacity * sizeof(Slot));
    // The allocation comes before any change, so a bad_alloc leaves the registry as it was.
    Slot* fresh = static_cast<Slot*>(table.data());
    const Slot* old = slotArray();
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < m_capacity; ++i)
    {
        const Slot& slot = old[i];
        if (slot.item == nullptr)
            continue;
        // The stored hash gives the new home without reading the item, and as no identifier occurs
        // twice, only a free slot is looked for.
        std::size_t at = slot.hash & mask;
        while (fresh[at].item != nullptr)
            at = (at + 1) & mask;
        fresh[at] = slot;
    }
    m_table = std::move(table);
    m_capacity = capacity;
}

void TLItemRegistry::reserve(std::size_t count)
{
    // At most half full keeps the probe runs short.
    std::size_t capacity = 16;
    // 8 items fit in 16 slots; a ninth needs 18 and so gets 32.
    while (capacity < count * 2)
        capacity *= 2;
    if (capacity > m_capacity)
        rehash(capacity);
}

bool TLItemRegistry::insert(TLItem* item)
{
    if (item == nullptr)
        return false;
    // Must precede the probe, whose slot would not survive growth. The table may grow even when
    // the identifier turns out to be taken.
    reserve(m_count + 1);
    const std::string_view id = item->getID();
    return insert(item, id, keyOf(id));
}

bool TLItemRegistry::insert(TLItem* item, std::string_view id, const Key& key)
{
    Slot& slot = slotArray()[probe(id, key)];
    if (slot.item != nullptr)
        return false;
    slot.word[0] = key.word[0];
    slot.word[1] = key.word[1];
    slot.item = item;
    slot.hash = key.hash;
    slot.form = key.form;
    ++m_count;
    return true;
}

std::size_t TLItemRegistry::insertAll(TLItem* const* items, std::size_t count)
{
    // Room for all of them first: a rehash midway would move the slots
    // already fetched.
    reserve(m_count + count);
    if (m_capacity == 0)
        return 0;
    // Three stages, each far enough ahead for its line to arrive before its
    // turn and near enough that it is still cached then: the item, then
    // the bytes of its identifier, then the slot its key leads to.
    constexpr std::size_t kAhead = 16;
    struct Pending
    {
        std::string_view id;
        Key key;
    };
    // A ring: item i uses place i % 16, which item i + 16 takes over once i is inserted.
    Pending ahead[kAhead];
    Slot* table = slotArray();
    const std::size_t mask = m_capacity - 1;
    auto start = [&](std::size_t i) {
        // Called with 16 while item 0 is inserted, this fetches item 48, the identifier bytes of
        // item 32 and the slot of item 16.
        if (i + 2 * kAhead < count && items[i + 2 * kAhead] != nullptr)
            __builtin_prefetch(items[i + 2 * kAhead]);
        if (i + kAhead < count && items[i + kAhead] != nullptr)
            __builtin_prefetch(items[i + kAhead]->getID().data());
        // The ring keeps an old entry for a null item; the insert loop skips the same nulls and
        // never reads it.
        if (items[i] == nullptr)
            return;
        const std::string_view id = items[i]->getID();
        const Key key = keyOf(id);
        ahead[i % kAhead] = {id, key};
        __builtin_prefetch(&table[key.hash & mask], 1);
    };
    // start only fetches items 32 places on, so the first 32 are fetched here.
    for (std::size_t i = 0; i < std::min(count, 2 * kAhead); ++i)
        if (items[i] != nullptr)
            __builtin_prefetch(items[i]);
    for (std::size_t i = 0; i < std::min(count, kAhead); ++i)
        start(i);
    std::size_t inserted = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (items[i] != nullptr)
        {
            const Pending& p = ahead[i % kAhead];
            if (insert(items[i], p.id, p.key))
                ++inserted;
        }
        if (i + kAhead < count)
            start(i + kAhead);
    }
    return inserted;
}

TLItem* TLItemRegistry::find(std::string_view id) const
{
    // Also covers a registry without a table, which probe could not walk.
    if (m_count == 0)
        return nullptr;
    // A miss ends on a free slot, whose null item is the answer.
    return slotArray()[probe(id, keyOf(id))].item;
}

TLItemRegistry::Key TLItemRegistry::prefetch(std::string_view id) const
{
    const Key key = keyOf(id);
    if (m_capacity != 0)
        __builtin_prefetch(&slotArray()[key.hash & (m_capacity - 1)]);
    // The key holds the hash and not a slot number, so it stays good if the table grows before the
    // find.
    return key;
}

// key must come from this same id, whose text is still compared for the longer forms.
TLItem* TLItemRegistry::find(std::string_view id, const Key& key) const
{
    if (m_count == 0)
        return nullptr;
    return slotArray()[probe(id, key)].item;
}

bool TLItemRegistry::erase(std::string_view id)
{
    if (m_count == 0)
        return false;
    Slot* table = slotArray();
    const std::size_t mask = m_capacity - 1;
    std::size_t hole = probe(id, keyOf(id));
    if (table[hole].item == nullptr)
        return false;
    // Simply freeing the slot would cut the run: probe would stop here and miss entries placed
    // further on.
    table[hole] = Slot{};
    --m_count;
    // Entries after the hole that would not be found across it move back.
    for (std::size_t at = (hole + 1) & mask; table[at].item != nullptr; at = (at + 1) & mask)
    {
        const std::size_t home = table[at].hash & mask;
        // True when the walk from home to at crosses the hole, so the entry must move. With the
        // hole at 3 and an entry at 5, home 2 moves and home 4 stays. The second case is a run
        // that wrapped: hole 14, entry at 1, home 13 moves, home 15 stays.
        const bool reachable = hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
        if (reachable)
        {
            table[hole] = table[at];
            table[at] = Slot{};
            // The move opens a new hole, which the entries after it are then checked against, up
            // to the first free slot.
            hole = at;
        }
    }
    return true;
}
