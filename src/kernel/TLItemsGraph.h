#pragma once

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/ISerializable.h"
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
    struct by_source {};
    struct by_destination {};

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

    // (source identifier, destination identifier). Each identifier's prefix
    // is kept beside it, so that walking an index mostly reads its nodes and
    // not the identifiers' heap buffers.
    struct ConnectionPair : std::pair<std::string, std::string>
    {
        ConnectionPair(std::string source, std::string destination)
            : std::pair<std::string, std::string>(std::move(source), std::move(destination)),
              sourcePrefix(prefixOf(first)),
              destinationPrefix(prefixOf(second))
        {
        }
        uint64_t sourcePrefix;
        uint64_t destinationPrefix;
    };

    // An identifier with its prefix, as the indices compare it.
    struct IdentifierKey
    {
        IdentifierKey(uint64_t p, std::string_view i) noexcept : prefix(p), id(i) {}
        IdentifierKey(std::string_view i) noexcept : prefix(prefixOf(i)), id(i) {}
        IdentifierKey(const std::string& i) noexcept : prefix(prefixOf(i)), id(i) {}
        uint64_t prefix;
        std::string_view id;
    };

    struct PrefixLess
    {
        using is_transparent = void;
        bool operator()(const IdentifierKey& a, const IdentifierKey& b) const noexcept
        {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            return a.id < b.id;
        }
        bool operator()(const IdentifierKey& a, std::string_view b) const noexcept
        {
            return (*this)(a, IdentifierKey(b));
        }
        bool operator()(std::string_view a, const IdentifierKey& b) const noexcept
        {
            return (*this)(IdentifierKey(a), b);
        }
        bool operator()(const IdentifierKey& a, const std::string& b) const noexcept
        {
            return (*this)(a, IdentifierKey(b));
        }
        bool operator()(const std::string& a, const IdentifierKey& b) const noexcept
        {
            return (*this)(IdentifierKey(a), b);
        }
    };

    struct SourceKey
    {
        using result_type = IdentifierKey;
        result_type operator()(const ConnectionPair& c) const noexcept
        {
            return {c.sourcePrefix, c.first};
        }
    };
    struct DestinationKey
    {
        using result_type = IdentifierKey;
        result_type operator()(const ConnectionPair& c) const noexcept
        {
            return {c.destinationPrefix, c.second};
        }
    };

    // Equal keys keep their insertion order in both indices; the same pair
    // may be stored more than once.
    using ConnectionSet = boost::multi_index_container<
        ConnectionPair,
        boost::multi_index::indexed_by<
            boost::multi_index::ordered_non_unique<boost::multi_index::tag<by_source>, SourceKey,
                                                   PrefixLess>,
            boost::multi_index::ordered_non_unique<boost::multi_index::tag<by_destination>,
                                                   DestinationKey, PrefixLess>>>;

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
    virtual bool unregisterItem(const std::string& id);
    virtual TLItem* findItem(const std::string& id) const;
    // Room for this many registered items, so a file's items register
    // without rehashing.
    void reserveItems(std::size_t count);

private:
    void send(ITLUndoCommand* command);
    // Pairs read from a file, in file order, kept exactly as connecting them
    // one by one would keep them, but in linear time for an acyclic graph.
    void connectInFileOrder(const std::vector<std::pair<TLItem*, TLItem*>>& pairs);
    template <class Keep>
    void write(ISerializeContext* context, Keep keep) const;

    ConnectionSet m_connections;
    // Keyed by a view of the registered item's own identifier: items are
    // never destroyed while registered and keep their identifier.
    TLItemRegistry m_items;
    ITLCompositionObserver* m_pObserver;
};

// A connection unpacks as the pair it is: auto [source, destination] = c.
template <>
struct std::tuple_size<TLItemsGraph::ConnectionPair> : std::integral_constant<std::size_t, 2>
{
};
template <std::size_t I>
struct std::tuple_element<I, TLItemsGraph::ConnectionPair>
{
    using type = std::string;
};
