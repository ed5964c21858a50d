#include "kernel/TLItemRegistry.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <functional>
#include <new>

#include "kernel/TLItem.h"

std::uint64_t TLItemRegistry::hashOf(std::string_view id)
{
    return std::hash<std::string_view>{}(id);
}

std::string_view TLItemRegistry::Slot::key() const noexcept
{
    if (length <= kInline)
        return {bytes, length};
    const char* data = nullptr;
    std::memcpy(&data, bytes, sizeof data);
    return {data, length};
}

std::size_t TLItemRegistry::probe(std::string_view id, std::uint64_t hash) const
{
    const Slot* table = slots();
    const std::size_t mask = m_capacity - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (true)
    {
        const Slot& slot = table[at];
        if (slot.item == nullptr || (slot.hash == hash && slot.key() == id))
            return at;
        at = (at + 1) & mask;
    }
}

void TLItemRegistry::rehash(std::size_t capacity)
{
    if (capacity > SIZE_MAX / sizeof(Slot))
        throw std::bad_alloc();
    // All zero bytes are free slots.
    TLHugePageBuffer table(capacity * sizeof(Slot));
    Slot* fresh = static_cast<Slot*>(table.data());
    const Slot* old = slots();
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < m_capacity; ++i)
    {
        const Slot& slot = old[i];
        if (slot.item == nullptr)
            continue;
        std::size_t at = static_cast<std::size_t>(slot.hash) & mask;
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
    while (capacity < count * 2)
        capacity *= 2;
    if (capacity > m_capacity)
        rehash(capacity);
}

bool TLItemRegistry::insert(TLItem* item)
{
    if (item == nullptr)
        return false;
    reserve(m_count + 1);
    const std::string_view id = item->getID();
    return insert(item, id, hashOf(id));
}

bool TLItemRegistry::insert(TLItem* item, std::string_view id, std::uint64_t hash)
{
    Slot& slot = slots()[probe(id, hash)];
    if (slot.item != nullptr)
        return false;
    // Longer identifiers than any we make stay with their item.
    if (id.size() > UINT32_MAX)
        return false;
    slot = Slot{};
    slot.hash = hash;
    slot.item = item;
    slot.length = static_cast<std::uint32_t>(id.size());
    if (id.size() <= kInline)
    {
        std::memcpy(slot.bytes, id.data(), id.size());
    }
    else
    {
        const char* data = id.data();
        std::memcpy(slot.bytes, &data, sizeof data);
    }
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
    // Far enough ahead for the slot to arrive before its turn, near enough
    // that it is still cached then. The item's identifier is fetched twice
    // as far ahead, as hashing it needs it.
    constexpr std::size_t kAhead = 16;
    struct Pending
    {
        std::string_view id;
        std::uint64_t hash;
    };
    Pending ahead[kAhead];
    Slot* table = slots();
    const std::size_t mask = m_capacity - 1;
    auto start = [&](std::size_t i) {
        if (i + kAhead < count && items[i + kAhead] != nullptr)
            __builtin_prefetch(items[i + kAhead]);
        if (items[i] == nullptr)
            return;
        const std::string_view id = items[i]->getID();
        const std::uint64_t hash = hashOf(id);
        ahead[i % kAhead] = {id, hash};
        __builtin_prefetch(&table[static_cast<std::size_t>(hash) & mask], 1);
    };
    for (std::size_t i = 0; i < std::min(count, kAhead); ++i)
        start(i);
    std::size_t inserted = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (items[i] != nullptr)
        {
            const Pending& p = ahead[i % kAhead];
            if (insert(items[i], p.id, p.hash))
                ++inserted;
        }
        if (i + kAhead < count)
            start(i + kAhead);
    }
    return inserted;
}

TLItem* TLItemRegistry::find(std::string_view id) const
{
    if (m_count == 0)
        return nullptr;
    return slots()[probe(id, hashOf(id))].item;
}

std::uint64_t TLItemRegistry::prefetch(std::string_view id) const
{
    const std::uint64_t hash = hashOf(id);
    if (m_capacity != 0)
        __builtin_prefetch(&slots()[static_cast<std::size_t>(hash) & (m_capacity - 1)]);
    return hash;
}

TLItem* TLItemRegistry::find(std::string_view id, std::uint64_t hash) const
{
    if (m_count == 0)
        return nullptr;
    return slots()[probe(id, hash)].item;
}

bool TLItemRegistry::erase(std::string_view id)
{
    if (m_count == 0)
        return false;
    Slot* table = slots();
    const std::size_t mask = m_capacity - 1;
    std::size_t hole = probe(id, hashOf(id));
    if (table[hole].item == nullptr)
        return false;
    table[hole] = Slot{};
    --m_count;
    // Entries after the hole that would not be found across it move back.
    for (std::size_t at = (hole + 1) & mask; table[at].item != nullptr; at = (at + 1) & mask)
    {
        const std::size_t home = static_cast<std::size_t>(table[at].hash) & mask;
        const bool reachable = hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
        if (reachable)
        {
            table[hole] = table[at];
            table[at] = Slot{};
            hole = at;
        }
    }
    return true;
}
