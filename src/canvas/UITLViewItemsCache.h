#pragma once

#include <map>
#include <memory>
#include <string>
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
    int32_t addFootnote(const std::string& itemID);
    void removeFootnote(const std::string& itemID);
    const std::vector<std::string>& footnotes() const { return m_itemFootNotes; }

private:
    void scheduleFootnoteUpdate();
    // Drops the ID from the list; false when it was not there.
    bool eraseFootnote(const std::string& itemID);

    // Weak: a bar is owned by its line (or an undo cache), and one that is
    // gone reads as none.
    std::map<std::string, std::weak_ptr<UITLItemView>> m_itemsCache;
    std::vector<std::string> m_itemFootNotes;
    // Position of each ID in the list: every bar asks at every drawing.
    std::unordered_map<std::string, int32_t> m_footnotePositions;
    TLNotificationCenter* m_notifications;
    IScheduler* m_scheduler;
    bool m_updatePending = false;
    TLLifetime m_lifetime;
};
