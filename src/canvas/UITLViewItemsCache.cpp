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
    const auto it = m_footnotePositions.find(itemID);
    return it == m_footnotePositions.end() ? -1 : it->second;
}

bool UITLViewItemsCache::eraseFootnote(const std::string& itemID)
{
    if (m_footnotePositions.find(itemID) == m_footnotePositions.end())
        return false;
    std::erase(m_itemFootNotes, itemID);
    m_footnotePositions.clear();
    for (std::size_t i = 0; i < m_itemFootNotes.size(); ++i)
        m_footnotePositions.emplace(m_itemFootNotes[i], static_cast<int32_t>(i));
    return true;
}

int32_t UITLViewItemsCache::addFootnote(const std::string& itemID)
{
    const int32_t index = footnoteIndex(itemID);
    if (index >= 0)
        return index;
    m_itemFootNotes.push_back(itemID);
    m_footnotePositions.emplace(itemID, static_cast<int32_t>(m_itemFootNotes.size() - 1));
    scheduleFootnoteUpdate();
    return static_cast<int32_t>(m_itemFootNotes.size() - 1);
}

void UITLViewItemsCache::removeFootnote(const std::string& itemID)
{
    eraseFootnote(itemID);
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
