/*
 * Holds the observer list in order of adding and delivers posts to it. Since handlers may change
 * the list while a post is running, delivery first collects matching ids and then looks each one
 * up again.
 */
#include "platform/TLNotificationCenterState.h"

#include <algorithm>

std::uint64_t TLNotificationCenterState::add(std::string name, const void* object,
                                             std::function<void(const TLNotification&)> handler)
{
    // Ids count up from 1, leaving 0 free as the token's mark for no observation.
    const std::uint64_t id = m_nextId++;
    m_observers.push_back({id, std::move(name), object,
                           std::make_shared<std::function<void(const TLNotification&)>>(std::move(handler))});
    return id;
}

void TLNotificationCenterState::remove(std::uint64_t id)
{
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [id](const Observer& o) { return o.id == id; }),
                      m_observers.end());
}

void TLNotificationCenterState::post(const TLNotification& notification)
{
    // Observers present now, by id: one removed meanwhile is skipped, one
    // added meanwhile waits for the next post.
    std::vector<std::uint64_t> ids;
    for (const Observer& o : m_observers)
        if (o.name == notification.name && (o.object == nullptr || o.object == notification.object))
            ids.push_back(o.id);
    for (std::uint64_t id : ids) {
        // Searched afresh for each id, as an earlier handler may have added or removed observers
        // and so moved the entries.
        const auto it = std::find_if(m_observers.begin(), m_observers.end(),
                                     [id](const Observer& o) { return o.id == id; });
        if (it == m_observers.end())
            continue;
        const auto handler = it->handler;
        // Calling an empty std::function would throw, so an observer without a handler is passed
        // over.
        if (*handler)
            (*handler)(notification);
    }
}
