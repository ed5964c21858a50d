#pragma once

#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/mem_fun.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/IDriven.h"
#include "kernel/ISerializable.h"
#include "kernel/TLBacklogItem.h"

class ITLUndoCommand;
class TLDocument;
class TLProject;

// All backlog entries of a document, indexed by project, by entry identifier
// (unique, hashed: it has no order) and by priority (highest first). Every change is sent to the
// document as a command.
class TLBacklogDB : public ISerializable, public IDriven
{
public:
    struct by_project_id {};
    struct by_item_id {};
    struct by_priority {};

    // An entry identifier as the unique index sees it: the hash of the whole
    // identifier next to the identifier. The hash is kept in the entry, so
    // that a bucket's other entries and a rehash are told apart by their
    // nodes alone, without reading the identifiers' heap buffers; the store
    // sets it on every entry it takes.
    struct IDKey
    {
        std::size_t hash;
        std::string_view id;
    };
    static std::size_t hashOf(std::string_view id) noexcept { return std::hash<std::string_view>{}(id); }
    static IDKey keyOf(std::string_view id) noexcept { return {hashOf(id), id}; }
    struct IDKeyOf
    {
        using result_type = IDKey;
        IDKey operator()(const TLBacklogItem& entry) const noexcept
        {
            return {entry.m_nIDHash, entry.m_sItemID};
        }
    };
    struct IDHash
    {
        std::size_t operator()(const IDKey& key) const noexcept { return key.hash; }
    };
    struct IDEqual
    {
        bool operator()(const IDKey& a, const IDKey& b) const noexcept
        {
            return a.hash == b.hash && a.id == b.id;
        }
    };

    // Equal projects and equal priorities are ordered by the places the
    // store gives entries, so that a copy of some entries (itemsOfProject)
    // keeps both orders and a priority edit moves an entry in the listing
    // without moving it in the file.
    using Records = boost::multi_index_container<
        TLBacklogItem,
        boost::multi_index::indexed_by<
            boost::multi_index::ordered_non_unique<
                boost::multi_index::tag<by_project_id>,
                boost::multi_index::composite_key<
                    TLBacklogItem,
                    boost::multi_index::const_mem_fun<TLBacklogItem, const std::string&,
                                                      &TLBacklogItem::getProjectID>,
                    boost::multi_index::const_mem_fun<TLBacklogItem, uint64_t,
                                                      &TLBacklogItem::getFileOrder>>>,
            boost::multi_index::hashed_unique<boost::multi_index::tag<by_item_id>, IDKeyOf, IDHash,
                                              IDEqual>,
            boost::multi_index::ordered_non_unique<
                boost::multi_index::tag<by_priority>,
                boost::multi_index::composite_key<
                    TLBacklogItem,
                    boost::multi_index::const_mem_fun<TLBacklogItem, int32_t,
                                                      &TLBacklogItem::getPriority>,
                    boost::multi_index::const_mem_fun<TLBacklogItem, uint64_t,
                                                      &TLBacklogItem::getListOrder>>,
                boost::multi_index::composite_key_compare<std::greater<int32_t>,
                                                          std::less<uint64_t>>>>>;

    explicit TLBacklogDB(TLDocument* document);
    TLBacklogDB(const TLBacklogDB&) = delete;
    TLBacklogDB& operator=(const TLBacklogDB&) = delete;
    ~TLBacklogDB() override = default;

    // An identifier that is stored already is left alone: nothing is stored
    // and nothing recorded.
    void add(const TLBacklogItem& entry);
    void add(TLBacklogItem&& entry);
    // Replaces the entry whole. False, with nothing recorded, when the
    // identifier is unknown or the new identifier names another entry. A
    // changed project or priority puts the entry after the entries that
    // already share the new key; only a changed project moves it in the
    // file.
    bool edit(const std::string& id, const TLBacklogItem& entry);
    bool remove(const std::string& id);
    const TLBacklogItem* find(const std::string& id) const;
    // Copies of one project's entries, in the order they were stored.
    Records itemsOfProject(const std::string& projectID) const;
    const Records& records() const { return m_records; }

    bool serialize(ISerializeContext* context) override;
    // One project's entries alone: exactly one group, even when empty.
    bool serializeProject(ISerializeContext* context, TLProject* project) const;
    bool deserialize(ISerializeContext* context) override;
    using ISerializable::deserialize;

    IOwner* getOwner() override;

private:
    void send(ITLUndoCommand* command);
    void store(TLBacklogItem&& entry);
    // As store, for an entry whose identifier hash is set.
    void storeHashed(TLBacklogItem&& entry);
    // False when the identifier is stored already.
    bool insert(TLBacklogItem&& entry);
    bool writeGroup(ISerializeContext* context, const std::string& projectID) const;

    // Entries read ahead of storing them, so that their look-ups overlap.
    static constexpr int kReadBatch = 32;

    Records m_records;
    TLDocument* m_pDocument;
    uint64_t m_nNextOrder = 0;
};
