#include "canvas/UITLViewItemsCache.h"

#include <algorithm>

#include "canvas/UITLItemView.h"
#include "kernel/TLItem.h"
#include "platform/IScheduler.h"
#include "platform/TLNotificationCenter.h"

UITLViewItemsCache::UITLViewItemsCache(TLNotificationCenter* notifications, IScheduler* scheduler)
    : m_notifications(notifications), m_scheduler(scheduler)
{
}

void UITLViewItemsCache::cacheItemAdd(const std::shared_ptr<UITLItemView>& itemView)
{
    if (!itemView || !itemView->kernelItem())
        return;
    m_itemsCache[itemView->kernelItem()->getID()] = itemView;
}

void UITLViewItemsCache::cacheItemRemove(const std::string& itemID)
{
    m_itemsCache.erase(itemID);
    std::erase(m_itemFootNotes, itemID);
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
    const auto it = std::find(m_itemFootNotes.begin(), m_itemFootNotes.end(), itemID);
    return it == m_itemFootNotes.end() ? -1 : static_cast<int32_t>(it - m_itemFootNotes.begin());
}

int32_t UITLViewItemsCache::addFootnote(const std::string& itemID)
{
    const int32_t index = footnoteIndex(itemID);
    if (index >= 0)
        return index;
    m_itemFootNotes.push_back(itemID);
    scheduleFootnoteUpdate();
    return static_cast<int32_t>(m_itemFootNotes.size() - 1);
}

void UITLViewItemsCache::removeFootnote(const std::string& itemID)
{
    std::erase(m_itemFootNotes, itemID);
    scheduleFootnoteUpdate();
}

void UITLViewItemsCache::scheduleFootnoteUpdate()
{
    if (!m_notifications)
        return;
    // Footnotes change while drawing; the container resizes only later.
    TLNotificationCenter* centre = m_notifications;
    const void* self = this;
    // One pending posting carries every change made before it runs: bars
    // withdraw their footnotes on every drawing.
    if (!m_scheduler || m_updatePending)
        return;
    m_updatePending = true;
    m_scheduler->onMainQueue(m_lifetime, [this, centre, self] {
        m_updatePending = false;
        centre->post(kNotificationFootnoteUpdate, self);
    });
}
