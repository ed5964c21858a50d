#include "kernel/TLItemsGraph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "kernel/ISerializeContext.h"
#include "kernel/ITLCompositionObserver.h"
#include "kernel/TLItem.h"
#include "kernel/TLPrefixSort.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoCommand_Connection_Add.h"
#include "kernel/TLUndoCommand_Connection_Remove.h"

namespace
{

// Numbers pointers densely in the order they are first seen, in one flat
// open-addressed table.
class PointerNumbers
{
public:
    explicit PointerNumbers(std::size_t most)
    {
        std::size_t capacity = 16;
        while (capacity < most * 2)
            capacity *= 2;
        m_keys.assign(capacity, nullptr);
        m_values.resize(capacity);
        m_mask = capacity - 1;
    }

    uint32_t number(const void* key)
    {
        std::size_t at = hash(key) & m_mask;
        while (m_keys[at] != nullptr && m_keys[at] != key)
            at = (at + 1) & m_mask;
        if (m_keys[at] == nullptr)
        {
            m_keys[at] = key;
            m_values[at] = m_count++;
        }
        return m_values[at];
    }
    uint32_t size() const { return m_count; }

private:
    static std::size_t hash(const void* key)
    {
        const auto bits = reinterpret_cast<std::uintptr_t>(key);
        return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 20);
    }

    std::vector<const void*> m_keys;
    std::vector<uint32_t> m_values;
    std::size_t m_mask = 0;
    uint32_t m_count = 0;
};

// Numbers items densely in the order of their addresses: a bit for each
// place an item may start at within the span of their addresses, the
// number being the count of bits before. Items read from a file are made
// in file order, so that a project's items get neighbouring numbers and a
// walk along its chains reads the tables in order.
class AddressNumbers
{
public:
    // False when the items lie too far apart for the bits to pay.
    bool build(const std::vector<std::pair<TLItem*, TLItem*>>& pairs)
    {
        if (pairs.empty())
            return false;
        std::uintptr_t low = UINTPTR_MAX;
        std::uintptr_t high = 0;
        for (const auto& [source, destination] : pairs)
            for (const TLItem* item : {source, destination})
            {
                low = std::min(low, address(item));
                high = std::max(high, address(item));
            }
        m_base = low;
        const std::size_t places = ((high - low) >> kShift) + 1;
        if (places / 32 > pairs.size() * 2)
            return false;
        m_words.assign(places / 64 + 1, Word{});
        for (const auto& [source, destination] : pairs)
            for (const TLItem* item : {source, destination})
            {
                const std::size_t place = (address(item) - m_base) >> kShift;
                m_words[place / 64].bits |= uint64_t{1} << (place % 64);
            }
        uint32_t count = 0;
        for (Word& word : m_words)
        {
            word.before = count;
            count += static_cast<uint32_t>(std::popcount(word.bits));
        }
        m_count = count;
        return true;
    }
    uint32_t number(const TLItem* item) const
    {
        const std::size_t place = (address(item) - m_base) >> kShift;
        const Word& word = m_words[place / 64];
        return word.before + static_cast<uint32_t>(std::popcount(word.bits & ((uint64_t{1} << (place % 64)) - 1)));
    }
    uint32_t size() const { return m_count; }

private:
    // Two items never start less than their size apart, so no two share a
    // place.
    static constexpr unsigned kShift = std::bit_width(sizeof(TLItem)) - 1;

    static std::uintptr_t address(const TLItem* item) { return reinterpret_cast<std::uintptr_t>(item); }

    struct Word
    {
        uint64_t bits = 0;
        uint32_t before = 0;
    };
    std::vector<Word> m_words;
    std::uintptr_t m_base = 0;
    uint32_t m_count = 0;
};

// Which of the pairs, in file order, connecting them one by one keeps: each
// that would close a cycle is refused.
std::vector<uint32_t> acceptInFileOrder(const std::vector<std::pair<TLItem*, TLItem*>>& pairs)
{
    // Dense numbering of the items taking part.
    std::vector<uint32_t> ends(pairs.size() * 2);
    uint32_t n = 0;
    AddressNumbers byAddress;
    if (byAddress.build(pairs))
    {
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            ends[2 * i] = byAddress.number(pairs[i].first);
            ends[2 * i + 1] = byAddress.number(pairs[i].second);
        }
        n = byAddress.size();
    }
    else
    {
        PointerNumbers index(pairs.size() * 2);
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            ends[2 * i] = index.number(pairs[i].first);
            ends[2 * i + 1] = index.number(pairs[i].second);
        }
        n = index.size();
    }

    // All pairs as adjacency lists (compressed rows).
    std::vector<uint32_t> first(n + 1, 0);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        ++first[ends[2 * i] + 1];
    for (uint32_t v = 0; v < n; ++v)
        first[v + 1] += first[v];
    std::vector<uint32_t> targets(pairs.size());
    {
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < pairs.size(); ++i)
            targets[fill[ends[2 * i]]++] = ends[2 * i + 1];
    }

    // Strongly connected components (Tarjan, without recursion). A pair
    // between two components can never close a cycle, whatever else is
    // accepted; only pairs inside one need the file-order check.
    constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> order(n, kNone);
    std::vector<uint32_t> low(n, 0);
    std::vector<uint32_t> component(n, kNone);
    uint32_t components = 0;
    bool nontrivial = false;  // a component of more than one item
    std::vector<uint32_t> stack;
    std::vector<std::pair<uint32_t, uint32_t>> calls;  // node, next edge
    uint32_t counter = 0;
    for (uint32_t root = 0; root < n; ++root)
    {
        if (order[root] != kNone)
            continue;
        calls.emplace_back(root, first[root]);
        order[root] = low[root] = counter++;
        stack.push_back(root);
        while (!calls.empty())
        {
            auto& [v, e] = calls.back();
            if (e < first[v + 1])
            {
                const uint32_t w = targets[e++];
                if (order[w] == kNone)
                {
                    order[w] = low[w] = counter++;
                    stack.push_back(w);
                    calls.emplace_back(w, first[w]);
                }
                else if (component[w] == kNone)
                {
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            const uint32_t done = v;
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[done]);
            if (low[done] == order[done])
            {
                const uint32_t id = components++;
                nontrivial = nontrivial || stack.back() != done;
                uint32_t w = kNone;
                do
                {
                    w = stack.back();
                    stack.pop_back();
                    component[w] = id;
                } while (w != done);
            }
        }
    }

    std::vector<uint32_t> accepted;
    accepted.reserve(pairs.size());
    // Without a cycle among the items only a self-connection is refused.
    if (!nontrivial)
    {
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (ends[2 * i] != ends[2 * i + 1])
                accepted.push_back(static_cast<uint32_t>(i));
        return accepted;
    }

    // Accepted pairs inside components, searched as they grow.
    std::unordered_map<uint32_t, std::vector<uint32_t>> inner;
    std::vector<uint32_t> seen(n, 0);
    uint32_t stamp = 0;
    std::vector<uint32_t> pending;
    auto reaches = [&](uint32_t start, uint32_t target) {
        ++stamp;
        pending.assign(1, start);
        seen[start] = stamp;
        while (!pending.empty())
        {
            const uint32_t v = pending.back();
            pending.pop_back();
            const auto it = inner.find(v);
            if (it == inner.end())
                continue;
            for (uint32_t w : it->second)
            {
                if (w == target)
                    return true;
                if (seen[w] != stamp)
                {
                    seen[w] = stamp;
                    pending.push_back(w);
                }
            }
        }
        return false;
    };

    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        const uint32_t s = ends[2 * i];
        const uint32_t d = ends[2 * i + 1];
        if (component[s] == component[d])
        {
            if (s == d || reaches(d, s))
                continue;
            inner[s].push_back(d);
        }
        accepted.push_back(static_cast<uint32_t>(i));
    }
    return accepted;
}

}  // namespace

TLItemsGraph::TLItemsGraph(ITLCompositionObserver* observer) : m_pObserver(observer) {}

void TLItemsGraph::send(ITLUndoCommand* command)
{
    std::unique_ptr<ITLUndoCommand> owned(command);
    if (m_pObserver)
        m_pObserver->onCommand(owned.release());
}

bool TLItemsGraph::isReachable(const std::string& start, const std::string& target) const
{
    // Depth-first with a visited set: diamonds are walked once and long
    // chains need no call stack.
    if (start == target)
        return true;
    const auto bySource = m_connections.get<by_source>();
    // One descent per node: walk from the lower bound while the source matches.
    auto it = bySource.lower_bound(start);
    if (it == bySource.end() || it->first != start)
        return false;
    // Views into the stored pairs, which do not change during the search.
    // Most searches meet a handful of items: a short list is cheaper than a
    // hash set until it grows.
    std::vector<std::string_view> seen{start};
    std::unordered_set<std::string_view> visited;
    auto firstVisit = [&](std::string_view id) {
        if (visited.empty())
        {
            if (std::find(seen.begin(), seen.end(), id) != seen.end())
                return false;
            seen.push_back(id);
            if (seen.size() > 32)
                visited.insert(seen.begin(), seen.end());
            return true;
        }
        return visited.insert(id).second;
    };
    std::vector<std::string_view> pending;
    for (;;)
    {
        const std::string& source = it->first;
        for (; it != bySource.end() && it->first == source; ++it)
        {
            if (it->second == target)
                return true;
            if (firstVisit(it->second))
                pending.push_back(it->second);
        }
        for (;;)
        {
            if (pending.empty())
                return false;
            const std::string_view node = pending.back();
            pending.pop_back();
            it = bySource.lower_bound(node);
            if (it != bySource.end() && it->first == node)
                break;
        }
    }
}

bool TLItemsGraph::connect(TLItem* source, TLItem* destination)
{
    if (!source || !destination)
        return false;
    if (isReachable(destination->getID(), source->getID()))
        return false;
    m_connections.emplace(source->getID(), destination->getID());
    send(new TLUndoCommand_Connection_Add(this, source, destination));
    return true;
}

bool TLItemsGraph::canConnect(TLItem* source, TLItem* destination, bool& alreadyConnected) const
{
    alreadyConnected = false;
    if (!source || !destination)
        return false;
    if (isReachable(destination->getID(), source->getID()))
        return false;
    const auto bySource = m_connections.get<by_source>();
    for (auto it = bySource.lower_bound(source->getID());
         it != bySource.end() && it->first == source->getID(); ++it)
    {
        if (it->second == destination->getID())
        {
            alreadyConnected = true;
            return false;
        }
    }
    return true;
}

bool TLItemsGraph::disconnect(TLItem* source, TLItem* destination)
{
    if (!source || !destination)
        return false;
    auto bySource = m_connections.get<by_source>();
    auto range = bySource.equal_range(source->getID());
    auto it = std::find_if(range.first, range.second, [&](const ConnectionPair& c) {
        return c.second == destination->getID();
    });
    if (it == range.second)
        return false;
    bySource.erase(it);
    send(new TLUndoCommand_Connection_Remove(this, source, destination));
    return true;
}

bool TLItemsGraph::removeItemConnections(TLItem* item)
{
    if (!item)
        return true;
    const std::string id = item->getID();

    auto bySource = m_connections.get<by_source>();
    auto out = bySource.equal_range(id);
    if (m_pObserver)
    {
        std::vector<TLItem*> destinations;
        for (auto it = out.first; it != out.second; ++it)
            if (TLItem* other = findItem(it->second))
                destinations.push_back(other);
        for (TLItem* other : destinations)
            send(new TLUndoCommand_Connection_Remove(this, item, other));
    }
    bySource.erase(id);

    auto byDestination = m_connections.get<by_destination>();
    auto in = byDestination.equal_range(id);
    if (m_pObserver)
    {
        std::vector<TLItem*> sources;
        for (auto it = in.first; it != in.second; ++it)
            if (TLItem* other = findItem(it->first))
                sources.push_back(other);
        for (TLItem* other : sources)
            send(new TLUndoCommand_Connection_Remove(this, other, item));
    }
    byDestination.erase(id);
    return true;
}

template <class Keep>
void TLItemsGraph::write(ISerializeContext* context, Keep keep) const
{
    context->beginWrite(ItemsGraph, TLScopeKind_Object);
    context->beginWrite(Connections, TLScopeKind_Array);
    for (const ConnectionPair& c : m_connections.get<by_source>())
    {
        if (!keep(c))
            continue;
        context->beginWrite(ISerializable::Connection, TLScopeKind_Object);
        context->writeString(ConnectionFrom, c.first);
        context->writeString(ConnectionTo, c.second);
        context->endWrite();
    }
    context->endWrite();
    context->endWrite();
}

bool TLItemsGraph::serialize(ISerializeContext* context)
{
    write(context, [](const ConnectionPair&) { return true; });
    return true;
}

bool TLItemsGraph::serializeProject(ISerializeContext* context, TLProject* project) const
{
    IOwner* owner = project;
    write(context, [&](const ConnectionPair& c) {
        TLItem* from = findItem(c.first);
        TLItem* to = findItem(c.second);
        return from && to && from->getOwner() == owner && to->getOwner() == owner;
    });
    return true;
}

bool TLItemsGraph::deserialize(ISerializeContext* context)
{
    if (!context->beginRead(ItemsGraph))
        return true;
    if (!context->beginRead(Connections))
    {
        context->endRead();
        return true;
    }
    bool result = true;
    const int count = context->arraySize();
    std::vector<std::pair<TLItem*, TLItem*>> pairs;
    pairs.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // The identifiers as read: the set takes them over, so that storing a
    // connection reads neither of its items again. Room for about one per
    // item: a hostile file's long array of empty elements reserves no more.
    std::vector<ConnectionPair> names;
    names.reserve(std::min(pairs.capacity(), m_items.size()));
    // Read in runs: each identifier's registry slot is fetched as soon as
    // it is read, and looked up once the whole run is in, so that the
    // look-ups' cache misses overlap.
    constexpr int kRun = 16;
    struct Read
    {
        std::string from;
        std::string to;
        TLItemRegistry::Key fromKey;
        TLItemRegistry::Key toKey;
    };
    std::array<Read, kRun> run;
    for (int begin = 0; begin < count; begin += kRun)
    {
        int filled = 0;
        for (int i = begin; i < std::min(count, begin + kRun); ++i)
        {
            if (!context->beginReadElement(i))
                continue;
            Read& r = run[static_cast<std::size_t>(filled++)];
            r.from.clear();
            r.to.clear();
            const bool readFrom = context->readString(ConnectionFrom, r.from);
            const bool readTo = context->readString(ConnectionTo, r.to);
            r.fromKey = m_items.prefetch(r.from);
            r.toKey = m_items.prefetch(r.to);
            context->endRead();
            result = result && readFrom && readTo;
        }
        for (int k = 0; k < filled; ++k)
        {
            Read& r = run[static_cast<std::size_t>(k)];
            // Identifiers that name no item are dropped silently.
            TLItem* source = m_items.find(r.from, r.fromKey);
            TLItem* destination = m_items.find(r.to, r.toKey);
            if (source && destination)
            {
                pairs.emplace_back(source, destination);
                names.emplace_back(std::move(r.from), std::move(r.to));
            }
        }
    }
    context->endRead();
    context->endRead();
    connectInFileOrder(pairs, names);
    return result;
}

void TLItemsGraph::connectInFileOrder(const std::vector<std::pair<TLItem*, TLItem*>>& pairs,
                                      std::vector<ConnectionPair>& names)
{
    // Stored connections may name items that are gone; the general check
    // handles them.
    if (!m_connections.empty())
    {
        for (const auto& [source, destination] : pairs)
            connect(source, destination);
        return;
    }

    // When every pair goes from an item to one at a higher address, no
    // cycle can close and all are kept, without a walk of the graph. A
    // file's items are made in file order, so that pairs along a project's
    // list of items go that way.
    const bool forward = std::all_of(pairs.begin(), pairs.end(), [](const std::pair<TLItem*, TLItem*>& pair) {
        return std::less<const TLItem*>{}(pair.first, pair.second);
    });
    std::vector<uint32_t> accepted;
    if (forward)
    {
        accepted.resize(pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i)
            accepted[i] = static_cast<uint32_t>(i);
    }
    else
    {
        accepted = acceptInFileOrder(pairs);
    }

    const bool loading = m_pObserver && m_pObserver->isLoading();
    // Stored in source order with the file order among equal sources, which
    // is where one-by-one insertion puts them; each then goes at the end.
    // The identifiers' first eight bytes are taken here, in the order the
    // identifiers were read and lie in memory, and handed to the set.
    std::vector<TLPrefixSort::Record> bySource(accepted.size());
    std::vector<uint64_t> destinationPrefixes(pairs.size());
    for (std::size_t k = 0; k < accepted.size(); ++k)
    {
        const uint32_t i = accepted[k];
        bySource[k] = {TLConnectionSet::prefixOf(names[i].first), i, 0};
        destinationPrefixes[i] = TLConnectionSet::prefixOf(names[i].second);
    }
    TLPrefixSort::sort(bySource, [&](const TLPrefixSort::Record& a, const TLPrefixSort::Record& b) {
        return KeyLess{}(names[a.index].first, names[b.index].first);
    });
    m_connections.assign(
        bySource.size(), [&](std::size_t at) -> ConnectionPair& { return names[bySource[at].index]; },
        [&](std::size_t at) {
            return std::pair<uint64_t, uint64_t>(bySource[at].prefix, destinationPrefixes[bySource[at].index]);
        });
    if (!loading)
        for (uint32_t i : accepted)
            send(new TLUndoCommand_Connection_Add(this, pairs[i].first, pairs[i].second));
}

void TLItemsGraph::collectConnectionsAmong(ConnectionSet& out,
                                           const std::vector<TLProject*>& projects) const
{
    auto inList = [&](TLItem* item) {
        if (!item)
            return false;
        IOwner* owner = item->getOwner();
        return std::any_of(projects.begin(), projects.end(),
                           [&](TLProject* p) { return p && static_cast<IOwner*>(p) == owner; });
    };
    for (const ConnectionPair& c : m_connections.get<by_source>())
        if (inList(findItem(c.first)) && inList(findItem(c.second)))
            out.insert(c);
}

bool TLItemsGraph::registerItem(TLItem* item)
{
    if (!item)
        return false;
    return m_items.insert(item);
}

void TLItemsGraph::registerItems(const std::vector<TLItem*>& items)
{
    m_items.insertAll(items.data(), items.size());
}

bool TLItemsGraph::unregisterItem(const std::string& id)
{
    return m_items.erase(id);
}

TLItem* TLItemsGraph::findItem(const std::string& id) const
{
    return m_items.find(id);
}

void TLItemsGraph::reserveItems(std::size_t count)
{
    m_items.reserve(count);
}
