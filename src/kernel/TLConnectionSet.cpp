/*
 * Stores connections in numbered slots and keeps two sorted rows of entries that point at them,
 * one by source and one by destination. A single addition goes through newSlot and then
 * insertEntry for each order; bulk filling takes the slots first and lets buildOrders sort both
 * rows. Searches and edits find their place with lowerBound, which relies on no block being empty
 * and on lasts matching each block's final entry. The strings live only in the slots, so a slot
 * must stay filled while an entry refers to it.
 */
#include "kernel/TLConnectionSet.h"

#include <algorithm>

#include "kernel/TLPrefixSort.h"

// Chunks are owned by pointer and need a deep copy. Slot numbers stay the same in the copy, so the
// free list and both orders can be taken over as they are.
TLConnectionSet::TLConnectionSet(const TLConnectionSet& other)
    : m_free(other.m_free),
      m_slots(other.m_slots),
      m_nextStamp(other.m_nextStamp),
      m_size(other.m_size),
      m_orders{other.m_orders[0], other.m_orders[1]}
{
    m_chunks.reserve(other.m_chunks.size());
    for (const auto& chunk : other.m_chunks)
        m_chunks.push_back(std::make_unique<Chunk>(*chunk));
}

TLConnectionSet& TLConnectionSet::operator=(const TLConnectionSet& other)
{
    if (this != &other)
    {
        // Copying first means that a copy that throws leaves this set unchanged.
        TLConnectionSet copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void TLConnectionSet::clear()
{
    m_chunks.clear();
    m_free.clear();
    m_slots = 0;
    // Stamps start at 1, which keeps them above the 0 that a search for the first equal identifier
    // uses.
    m_nextStamp = 1;
    m_size = 0;
    for (Order& order : m_orders)
    {
        order.blocks.clear();
        order.lasts.clear();
    }
}

void TLConnectionSet::emplace(std::string source, std::string destination)
{
    const uint32_t at = newSlot(std::move(source), std::move(destination));
    // The arguments have been moved from, so the prefixes are taken from the stored pair.
    const TLConnectionPair& pair = slot(at).pair;
    insertEntry(Sources, {prefixOf(pair.first), at});
    insertEntry(Destinations, {prefixOf(pair.second), at});
}

void TLConnectionSet::insert(const TLConnectionPair& connection)
{
    emplace(connection.first, connection.second);
}

// Compares prefix, then whole identifier, then stamp. "ABCDEFGH1" and "ABCDEFGH2" share their
// eight-byte prefix, so only the second step tells them apart; entries with different prefixes are
// ordered without reading the slot.
bool TLConnectionSet::less(int which, const Entry& entry, const Probe& probe) const
{
    if (entry.prefix != probe.prefix)
        return entry.prefix < probe.prefix;
    const Slot& s = slot(entry.slot);
    const int order = std::string_view(which == Sources ? s.pair.first : s.pair.second).compare(probe.id);
    if (order != 0)
        return order < 0;
    return s.stamp < probe.stamp;
}

// The probe's id is a view of the string in the slot, so it must not outlive the slot's contents.
TLConnectionSet::Probe TLConnectionSet::probeOf(int which, const Entry& entry) const
{
    return {entry.prefix, key(which, entry.slot), slot(entry.slot).stamp};
}

TLConnectionSet::Position TLConnectionSet::lowerBound(int which, const Probe& probe) const
{
    const Order& order = m_orders[which];
    // The first block whose last entry is not before the probe holds the
    // place, unless every block is before it.
    const auto block = std::partition_point(order.lasts.begin(), order.lasts.end(),
                                            [&](const Entry& last) { return less(which, last, probe); });
    if (block == order.lasts.end())
        return endOf(which);
    const std::size_t b = static_cast<std::size_t>(block - order.lasts.begin());
    const std::vector<Entry>& entries = order.blocks[b];
    const auto at = std::partition_point(entries.begin(), entries.end(),
                                         [&](const Entry& e) { return less(which, e, probe); });
    // The block's last entry is not before the probe, so the index is always that of an existing
    // entry, never one past the block.
    return {b, static_cast<std::size_t>(at - entries.begin())};
}

void TLConnectionSet::insertEntry(int which, const Entry& entry)
{
    Order& order = m_orders[which];
    if (order.blocks.empty())
    {
        order.blocks.emplace_back(1, entry);
        order.lasts.push_back(entry);
        return;
    }
    // The new stamp is the highest so far, so the place found lies after all entries with an equal
    // identifier.
    Position at = lowerBound(which, probeOf(which, entry));
    // Past every entry: the new one joins the last block instead of starting a block of its own.
    if (at.block == order.blocks.size())
    {
        at.block = order.blocks.size() - 1;
        at.index = order.blocks[at.block].size();
    }
    std::vector<Entry>& block = order.blocks[at.block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(at.index), entry);
    order.lasts[at.block] = block.back();
    if (block.size() <= kBlockMost)
        return;
    // A block reaching 513 entries splits into 256 and 257.
    const std::size_t half = block.size() / 2;
    std::vector<Entry> upper(block.begin() + static_cast<std::ptrdiff_t>(half), block.end());
    block.resize(half);
    order.lasts[at.block] = block.back();
    const Entry upperLast = upper.back();
    // This may move the outer vector's elements, so the reference block is not used from here on;
    // upperLast was copied because upper is moved away.
    order.blocks.insert(order.blocks.begin() + static_cast<std::ptrdiff_t>(at.block + 1), std::move(upper));
    order.lasts.insert(order.lasts.begin() + static_cast<std::ptrdiff_t>(at.block + 1), upperLast);
}

void TLConnectionSet::eraseAt(int which, Position at)
{
    Order& order = m_orders[which];
    std::vector<Entry>& block = order.blocks[at.block];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(at.index));
    const auto blockAt = order.blocks.begin() + static_cast<std::ptrdiff_t>(at.block);
    const auto lastAt = order.lasts.begin() + static_cast<std::ptrdiff_t>(at.block);
    // An empty block would have no last entry to search by, so it goes at once.
    if (block.empty())
    {
        order.blocks.erase(blockAt);
        order.lasts.erase(lastAt);
        return;
    }
    // A block left small takes in its neighbour, so that many erasures
    // leave no long row of nearly empty blocks.
    if (at.block + 1 < order.blocks.size() && block.size() + order.blocks[at.block + 1].size() <= kBlockMost / 2)
    {
        std::vector<Entry>& next = order.blocks[at.block + 1];
        block.insert(block.end(), next.begin(), next.end());
        order.blocks.erase(blockAt + 1);
        order.lasts.erase(lastAt + 1);
    }
    // Needed without a merge too, since the erased entry may have been the block's last.
    order.lasts[at.block] = order.blocks[at.block].back();
}

void TLConnectionSet::eraseSlot(uint32_t at)
{
    // Both entries are found and erased while the slot is still filled, because the prefix, the
    // probe and the comparisons all read its strings.
    for (int which : {Sources, Destinations})
    {
        const Entry entry{prefixOf(key(which, at)), at};
        // The probe is the entry itself, which is stored.
        const Position position = lowerBound(which, probeOf(which, entry));
        const Order& order = m_orders[which];
        if (position.block < order.blocks.size() && order.blocks[position.block][position.index].slot == at)
            eraseAt(which, position);
    }
    m_chunks[at / kChunk]->cells[at % kChunk].reset();
    m_free.push_back(at);
    --m_size;
}

std::size_t TLConnectionSet::eraseKey(int which, std::string_view id)
{
    // Slots are collected before anything is erased, since each erasure shifts entries and can
    // drop or merge blocks under the iterators. id is not read after this loop, so it may view a
    // string of an erased connection.
    std::vector<uint32_t> found;
    const ConstIndex index(this, which);
    for (auto [it, end] = index.equal_range(id); it != end; ++it)
        found.push_back(it.m_block[it.m_index].slot);
    for (uint32_t at : found)
        eraseSlot(at);
    return found.size();
}

// Fills a slot but enters it in neither order; that is left to the caller. A freed slot is reused
// first, and its fresh stamp, not its number, decides its place among equal identifiers.
uint32_t TLConnectionSet::newSlot(std::string source, std::string destination)
{
    uint32_t at = 0;
    if (!m_free.empty())
    {
        at = m_free.back();
        m_free.pop_back();
    }
    else
    {
        at = m_slots++;
        // With one chunk full, slot 1024 gives 1024 / 1024 = 1, the number of chunks, so a second
        // one is added. Existing chunks stay where they are.
        if (at / kChunk == m_chunks.size())
            m_chunks.push_back(std::make_unique<Chunk>());
    }
    m_chunks[at / kChunk]->cells[at % kChunk].emplace(TLConnectionPair(std::move(source), std::move(destination)),
                                                       m_nextStamp++);
    ++m_size;
    return at;
}

void TLConnectionSet::buildOrders(const std::vector<uint64_t> (&prefixes)[2])
{
    // Called on a cleared set filled in order: slot i is the i-th pair, and
    // its stamp grows with i, so a stable sort orders equal identifiers.
    const std::size_t count = m_slots;
    std::vector<TLPrefixSort::Record> records;
    for (int which : {Sources, Destinations})
    {
        const std::vector<uint64_t>& prefix = prefixes[which];
        // A file keeps its connections by source already: then the slots
        // are the order.
        bool inOrder = true;
        // Identifiers are read only where neighbouring prefixes are equal. Equal identifiers count
        // as in order, because slot order is also stamp order here.
        for (uint32_t i = 1; i < count && inOrder; ++i)
            inOrder = prefix[i - 1] < prefix[i] || (prefix[i - 1] == prefix[i] && !(key(which, i) < key(which, i - 1)));
        if (!inOrder)
        {
            records.resize(count);
            for (uint32_t i = 0; i < count; ++i)
                records[i] = {prefix[i], i, 0};
            TLPrefixSort::sort(records, [&](const TLPrefixSort::Record& a, const TLPrefixSort::Record& b) {
                return key(which, a.index) < key(which, b.index);
            });
        }
        Order& order = m_orders[which];
        order.blocks.reserve(count / kBlockFill + 1);
        order.lasts.reserve(count / kBlockFill + 1);
        // 1000 connections make blocks of 384, 384 and 232 entries; an empty set makes none, so
        // block.back() below always has an entry.
        for (std::size_t from = 0; from < count; from += kBlockFill)
        {
            const std::size_t to = std::min(count, from + kBlockFill);
            std::vector<Entry>& block = order.blocks.emplace_back(to - from);
            for (std::size_t i = from; i < to; ++i)
                block[i - from] = inOrder ? Entry{prefix[i], static_cast<uint32_t>(i)}
                                          : Entry{records[i].prefix, records[i].index};
            order.lasts.push_back(block.back());
        }
    }
}
