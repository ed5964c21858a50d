#include "kernel/TLItemsGraph.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "kernel/ISerializeContext.h"
#include "kernel/ITLCompositionObserver.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoCommand_Connection_Add.h"
#include "kernel/TLUndoCommand_Connection_Remove.h"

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
    const auto& bySource = m_connections.get<by_source>();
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
    const auto& bySource = m_connections.get<by_source>();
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
    auto& bySource = m_connections.get<by_source>();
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

    auto& bySource = m_connections.get<by_source>();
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

    auto& byDestination = m_connections.get<by_destination>();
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
    for (int i = 0; i < count; ++i)
    {
        if (!context->beginReadElement(i))
            continue;
        std::string from;
        std::string to;
        const bool readFrom = context->readString(ConnectionFrom, from);
        const bool readTo = context->readString(ConnectionTo, to);
        // Identifiers that name no item are dropped silently.
        TLItem* source = findItem(from);
        TLItem* destination = findItem(to);
        if (source && destination)
            connect(source, destination);
        context->endRead();
        result = result && readFrom && readTo;
    }
    context->endRead();
    context->endRead();
    return result;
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
    return m_items.emplace(item->getID(), item).second;
}

bool TLItemsGraph::unregisterItem(const std::string& id)
{
    return m_items.erase(id) > 0;
}

TLItem* TLItemsGraph::findItem(const std::string& id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}
