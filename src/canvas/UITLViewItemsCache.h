#pragma once

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ranked_index.hpp>
#include <boost/multi_index_container.hpp>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/TLLifetime.h"

class IScheduler;
class TLNotificationCenter;
class UITLItemView;

inline constexpr const char* kNotificationFootnotesCacheModified = "NOTIFICATION_FOOTNOTES_CACHE_MODIFIED";
inline constexpr const char* kNotificationFootnoteUpdate = "NOTIFIACTION_FOOTNOTE_UPDATE";

// The bars attached to one canvas by item ID, and the ordered footnote list
// whose position + 1 is a bar's footnote number.
class UITLViewItemsCache {
public:
    UITLViewItemsCache(TLNotificationCenter* notifications, IScheduler* scheduler);
    UITLViewItemsCache(const UITLViewItemsCache&) = delete;
    UITLViewItemsCache& operator=(const UITLViewItemsCache&) = delete;

    void cacheItemAdd(const std::shared_ptr<UITLItemView>& itemView);
    void cacheItemRemove(const std::string& itemID);
    // None when the ID is unknown or its bar is gone.
    std::shared_ptr<UITLItemView> cacheItemFind(const std::string& itemID) const;

    int32_t footnoteIndex(const std::string& itemID) const;
    // The index of the entry with this stamp, or -1: what footnoteIndex
    // gives for its ID, without hashing the ID.
    int32_t footnoteIndexOfSequence(uint64_t sequence) const;
    int32_t addFootnote(const std::string& itemID);
    void removeFootnote(const std::string& itemID);
    // The entry's stamp (unique for the cache's life), or -1 when absent:
    // lets a caller remove it again without the ID.
    int64_t footnoteSequence(const std::string& itemID) const;
    // Removes the entries with the given stamps, then appends the IDs in
    // order, with one posting for the whole batch; the new entries' stamps
    // come back in `addedSequences`.
    void applyFootnoteChanges(const std::vector<uint64_t>& removedSequences,
                              const std::vector<std::string_view>& added, std::vector<uint64_t>& addedSequences);
    // Empties the list with one posting; the entries are freed after the
    // frame.
    void removeAllFootnotes();
    std::size_t footnoteCount() const { return m_footnoteList->size(); }
    const std::vector<std::string>& footnotes() const;
    bool hasFootnoteSequence(uint64_t sequence) const { return sequence < m_present.size() && m_present[sequence]; }

private:
    void scheduleFootnoteUpdate();
    // Drops the ID from the list; false when it was not there.
    bool eraseFootnote(const std::string& itemID);

    // An entry and its ID live in the list's own pool (see FootnoteStore).
    struct Footnote {
        using allocator_type = std::pmr::polymorphic_allocator<char>;
        uint64_t sequence;
        std::pmr::string itemID;

        Footnote(uint64_t s, std::string_view id, const allocator_type& pool) : sequence(s), itemID(id, pool) {}
        Footnote(const Footnote& other, const allocator_type& pool)
            : sequence(other.sequence), itemID(other.itemID, pool)
        {
        }
    };
    struct FootnoteID {
        using result_type = std::string_view;
        std::string_view operator()(const Footnote& footnote) const { return footnote.itemID; }
    };
    // Ordered by when each entry was added, with ranks: an entry's position
    // is its rank, so adding, removing and asking cost O(log n).
    using FootnoteList = boost::multi_index_container<
        Footnote,
        boost::multi_index::indexed_by<
            boost::multi_index::ranked_unique<boost::multi_index::member<Footnote, uint64_t, &Footnote::sequence>>,
            boost::multi_index::hashed_unique<FootnoteID, std::hash<std::string_view>>>,
        std::pmr::polymorphic_allocator<Footnote>>;
    // The list with everything it allocates in one pool. Zooming in from
    // the fit drops every entry at once: the pool goes in one piece instead
    // of entry by entry, which at 100,000 footnotes took 10 ms after the
    // frame and left the next one drawing from cold memory. The list is
    // never destroyed on its own: its entries own nothing outside the pool.
    struct FootnoteStore {
        FootnoteStore();
        FootnoteStore(const FootnoteStore&) = delete;
        FootnoteStore& operator=(const FootnoteStore&) = delete;
        std::pmr::unsynchronized_pool_resource pool;
        FootnoteList* list;
    };
    // Puts an empty list in place and hands back the one it replaces.
    std::shared_ptr<FootnoteStore> replaceFootnoteStore();
    // Frees a replaced list once the frame is drawn.
    void dropAfterFrame(std::shared_ptr<FootnoteStore> store);

    // Weak: a bar is owned by its line (or an undo cache), and one that is
    // gone reads as none.
    std::unordered_map<std::string, std::weak_ptr<UITLItemView>> m_itemsCache;
    std::unique_ptr<FootnoteStore> m_footnotes;
    // The list in m_footnotes.
    FootnoteList* m_footnoteList;
    uint64_t m_nextSequence = 0;
    // Which stamps are in the list, so a batch knows without a search
    // whether it empties the list.
    std::vector<bool> m_present;
    // The list as IDs in order, made again only when asked after a change.
    mutable std::vector<std::string> m_itemFootNotes;
    mutable bool m_itemFootNotesStale = false;
    TLNotificationCenter* m_notifications;
    IScheduler* m_scheduler;
    TLLifetime m_lifetime;
};
