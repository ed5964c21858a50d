#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel/ISerializable.h"
#include "kernel/TLConnectionPair.h"
#include "kernel/TLConnectionSet.h"
#include "kernel/TLItemRegistry.h"

class ITLCompositionObserver;
class ITLUndoCommand;
class TLItem;
class TLProject;

// Dependencies between items: a connection (source, destination) means the
// destination depends on the source. The graph never holds a cycle. It also
// keeps the registry from item identifiers to the document's live items.
class TLItemsGraph : public ISerializable
{
public:
    using by_source = TLConnectionSet::by_source;
    using by_destination = TLConnectionSet::by_destination;

    // Byte order of identifiers. The first eight bytes are compared in one
    // step: identifiers are random, so most comparisons end there.
    struct KeyLess
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept
        {
            if constexpr (std::endian::native == std::endian::little)
            {
                if (a.size() >= 8 && b.size() >= 8)
                {
                    uint64_t x = 0;
                    uint64_t y = 0;
                    std::memcpy(&x, a.data(), 8);
                    std::memcpy(&y, b.data(), 8);
                    if (x != y)
                        return __builtin_bswap64(x) < __builtin_bswap64(y);
                }
            }
            return a < b;
        }
    };

    using ConnectionPair = TLConnectionPair;
    using ConnectionSet = TLConnectionSet;

    explicit TLItemsGraph(ITLCompositionObserver* observer);
    TLItemsGraph(const TLItemsGraph&) = delete;
    TLItemsGraph& operator=(const TLItemsGraph&) = delete;
    ~TLItemsGraph() override = default;

    // Refused (false) when it would close a cycle, a self-connection included.
    bool connect(TLItem* source, TLItem* destination);
    // Changes nothing; alreadyConnected is set when the pair is stored.
    bool canConnect(TLItem* source, TLItem* destination, bool& alreadyConnected) const;
    bool isReachable(const std::string& start, const std::string& target) const;
    // Erases the first stored (source, destination) pair.
    bool disconnect(TLItem* source, TLItem* destination);
    // Erases every connection of the item, outgoing first; the caller has
    // unregistered the item already.
    bool removeItemConnections(TLItem* item);
    const ConnectionSet& connections() const { return m_connections; }

    bool serialize(ISerializeContext* context) override;
    bool deserialize(ISerializeContext* context) override;
    using ISerializable::deserialize;

    // Connections whose two items both belong to projects of the list.
    virtual void collectConnectionsAmong(ConnectionSet& out,
                                         const std::vector<TLProject*>& projects) const;
    // The written form with only the connections inside the project.
    virtual bool serializeProject(ISerializeContext* context, TLProject* project) const;
    // False when the identifier is taken; the first item stays.
    virtual bool registerItem(TLItem* item);
    // The same as registering them one by one in this order, faster for a
    // file's worth of items.
    void registerItems(const std::vector<TLItem*>& items);
    virtual bool unregisterItem(const std::string& id);
    virtual TLItem* findItem(const std::string& id) const;
    // Room for this many registered items, so a file's items register
    // without rehashing.
    void reserveItems(std::size_t count);

private:
    void send(ITLUndoCommand* command);
    // Pairs read from a file, in file order, kept exactly as connecting them
    // one by one would keep them, but in linear time for an acyclic graph.
    // names holds each pair's identifiers as the file gives them; the
    // connections kept take them over.
    void connectInFileOrder(const std::vector<std::pair<TLItem*, TLItem*>>& pairs,
                            std::vector<ConnectionPair>& names);
    template <class Keep>
    void write(ISerializeContext* context, Keep keep) const;

    ConnectionSet m_connections;
    // Keyed by a view of the registered item's own identifier: items are
    // never destroyed while registered and keep their identifier.
    TLItemRegistry m_items;
    ITLCompositionObserver* m_pObserver;
};
