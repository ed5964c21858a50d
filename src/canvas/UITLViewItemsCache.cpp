/*
 * Finds bars by item ID and keeps the footnotes in the order they were added. Each footnote gets a
 * rising stamp; the list is indexed by stamp, for positions, and by ID, for lookups, while
 * m_present answers by stamp alone. Changes to the list mark the ID vector stale, and footnotes()
 * rebuilds it on the next request. Adding and removing footnotes queues a notification on the main
 * queue, while cacheItemRemove posts a different one at once.
 */
#include "canvas/UITLViewItemsCache.h"

#include <algorithm>
#include <new>

#include "canvas/UITLItemView.h"
#include "kernel/TLItem.h"
#include "platform/IScheduler.h"
#include "platform/TLNotificationCenter.h"

// The list object itself is placed in the pool, so releasing the pool releases it too. This relies
// on pool being declared before list, since members are built in that order.
UITLViewItemsCache::FootnoteStore::FootnoteStore()
    : list(new (pool.allocate(sizeof(FootnoteList), alignof(FootnoteList)))
               FootnoteList(std::pmr::polymorphic_allocator<Footnote>(&pool)))
{
}

UITLViewItemsCache::UITLViewItemsCache(TLNotificationCenter* notifications, IScheduler* scheduler)
    : m_footnotes(std::make_unique<FootnoteStore>()),
      m_footnoteList(m_footnotes->list),
      m_notifications(notifications),
      m_scheduler(scheduler)
{
}

void UITLViewItemsCache::cacheItemAdd(const std::shared_ptr<UITLItemView>& itemView)
{
    if (!itemView || !itemView->kernelItem())
        return;
    // A second bar with the same item ID takes the place of the first.
    m_itemsCache[itemView->kernelItem()->getID()] = itemView;
}

void UITLViewItemsCache::cacheItemRemove(const std::string& itemID)
{
    m_itemsCache.erase(itemID);
    eraseFootnote(itemID);
    if (m_notifications)
        m_notifications->post(kNotificationFootnotesCacheModified, this);
}

std::shared_ptr<UITLItemView> UITLViewItemsCache::cacheItemFind(const std::string& itemID) const
{
    const auto it = m_itemsCache.find(itemID);
    return it == m_itemsCache.end() ? nullptr : it->second.lock();
}

int32_t UITLViewItemsCache::footnoteIndex(const std::string& itemID) const
{
    const auto& byID = m_footnoteList->get<1>();
    const auto it = byID.find(std::string_view(itemID));
    if (it == byID.end())
        return -1;
    // The hash index finds the entry, project carries it over to the stamp index, and its rank
    // there is the position. With stamps 3, 7 and 9 in the list, the ID stamped 7 gives 1.
    return static_cast<int32_t>(m_footnoteList->get<0>().rank(m_footnoteList->project<0>(it)));
}

int32_t UITLViewItemsCache::footnoteIndexOfSequence(uint64_t sequence) const
{
    const auto& bySequence = m_footnoteList->get<0>();
    // find_rank gives the list's size for a stamp it does not hold, which becomes -1.
    const std::size_t rank = bySequence.find_rank(sequence);
    return rank < bySequence.size() ? static_cast<int32_t>(rank) : -1;
}

const std::vector<std::string>& UITLViewItemsCache::footnotes() const
{
    if (m_itemFootNotesStale) {
        m_itemFootNotes.clear();
        m_itemFootNotes.reserve(m_footnoteList->size());
        for (const Footnote& footnote : m_footnoteList->get<0>())
            m_itemFootNotes.emplace_back(footnote.itemID);
        m_itemFootNotesStale = false;
    }
    return m_itemFootNotes;
}

bool UITLViewItemsCache::eraseFootnote(const std::string& itemID)
{
    auto& byID = m_footnoteList->get<1>();
    const auto it = byID.find(std::string_view(itemID));
    if (it == byID.end())
        return false;
    // Must come before the erase, which ends the entry that the iterator reads its stamp from.
    m_present[it->sequence] = false;
    byID.erase(it);
    m_itemFootNotesStale = true;
    return true;
}

int32_t UITLViewItemsCache::addFootnote(const std::string& itemID)
{
    const int32_t index = footnoteIndex(itemID);
    if (index >= 0)
        return index;
    // Stamps are not reused, and m_present grows by one with each, so its size stays equal to
    // m_nextSequence and a stamp can index it directly.
    m_footnoteList->emplace(m_nextSequence++, std::string_view(itemID));
    m_present.push_back(true);
    m_itemFootNotesStale = true;
    scheduleFootnoteUpdate();
    // The new stamp is the highest, so the entry ranks last.
    return static_cast<int32_t>(m_footnoteList->size() - 1);
}

void UITLViewItemsCache::removeFootnote(const std::string& itemID)
{
    eraseFootnote(itemID);
    scheduleFootnoteUpdate();
}

int64_t UITLViewItemsCache::footnoteSequence(const std::string& itemID) const
{
    const auto& byID = m_footnoteList->get<1>();
    const auto it = byID.find(std::string_view(itemID));
    return it == byID.end() ? -1 : static_cast<int64_t>(it->sequence);
}

void UITLViewItemsCache::applyFootnoteChanges(const std::vector<uint64_t>& removedSequences,
                                              const std::vector<std::string_view>& added,
                                              std::vector<uint64_t>& addedSequences)
{
    addedSequences.clear();
    if (removedSequences.empty() && added.empty())
        return;
    // With 10 entries, removing 6 rebuilds the list (12 > 10), while removing 5 erases them one by
    // one.
    if (removedSequences.size() * 2 > m_footnoteList->size()) {
        // Most entries go (zooming in from the fit): keep the few that stay
        // in a new list and drop the old one after the frame.
        std::size_t going = 0;
        // Clearing the flag as it counts keeps a repeated stamp from counting twice; unknown
        // stamps are passed over. So `going` equals the old size exactly when nothing stays, and
        // the copy can be skipped.
        for (uint64_t sequence : removedSequences)
            if (sequence < m_present.size() && m_present[sequence]) {
                m_present[sequence] = false;
                ++going;
            }
        std::shared_ptr<FootnoteStore> old = replaceFootnoteStore();
        if (going < old->list->size())
            for (const Footnote& footnote : old->list->get<0>())
                if (m_present[footnote.sequence])
                    m_footnoteList->insert(m_footnoteList->end(), footnote);
        dropAfterFrame(std::move(old));
    } else {
        auto& bySequence = m_footnoteList->get<0>();
        for (uint64_t sequence : removedSequences)
            if (bySequence.erase(sequence) > 0)
                m_present[sequence] = false;
    }
    addedSequences.reserve(added.size());
    // Buckets for the whole batch at once, and each entry goes last in
    // stamp order: no rehash midway, no search down the tree.
    if (!added.empty())
        m_footnoteList->get<1>().reserve(m_footnoteList->size() + added.size());
    for (std::string_view id : added) {
        const std::size_t before = m_footnoteList->size();
        const auto it = m_footnoteList->emplace_hint(m_footnoteList->end(), m_nextSequence, id);
        // An ID already in the list is not inserted again: the iterator then points at the
        // existing entry and the stamp is not used up. Either way one stamp is returned per ID, so
        // addedSequences lines up with `added`.
        if (m_footnoteList->size() > before) {
            ++m_nextSequence;
            m_present.push_back(true);
        }
        addedSequences.push_back(it->sequence);
    }
    m_itemFootNotesStale = true;
    scheduleFootnoteUpdate();
}

void UITLViewItemsCache::removeAllFootnotes()
{
    if (m_footnoteList->empty())
        return;
    dropAfterFrame(replaceFootnoteStore());
    // Keeps the length, because later stamps go on from m_nextSequence and still index this
    // vector.
    m_present.assign(m_present.size(), false);
    m_itemFootNotesStale = true;
    scheduleFootnoteUpdate();
}

std::shared_ptr<UITLViewItemsCache::FootnoteStore> UITLViewItemsCache::replaceFootnoteStore()
{
    std::shared_ptr<FootnoteStore> old = std::move(m_footnotes);
    m_footnotes = std::make_unique<FootnoteStore>();
    // m_footnoteList has to follow m_footnotes at once, or it would go on pointing into the old
    // pool.
    m_footnoteList = m_footnotes->list;
    return old;
}

void UITLViewItemsCache::dropAfterFrame(std::shared_ptr<FootnoteStore> store)
{
    // The closure shares ownership, so the store lives until the queued call resets it. Without a
    // scheduler, the store goes when the last shared pointer to it does, here on return.
    if (m_scheduler)
        m_scheduler->onMainQueue(m_lifetime, [store]() mutable { store.reset(); });
}

void UITLViewItemsCache::scheduleFootnoteUpdate()
{
    if (!m_notifications || !m_scheduler)
        return;
    // Footnotes change while drawing; the container resizes only later.
    // Bars register only when their footnote state changes, so one posting
    // per change stays cheap.
    TLNotificationCenter* centre = m_notifications;
    const void* self = this;
    m_scheduler->onMainQueue(m_lifetime, [centre, self] { centre->post(kNotificationFootnoteUpdate, self); });
}
