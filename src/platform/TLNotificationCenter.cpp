/*
 * A thin front that passes observing and posting on to a shared state object, where the observer
 * list and the delivery loop live.
 */
#include "platform/TLNotificationCenter.h"

#include "platform/TLNotificationCenterState.h"

TLNotificationCenter::TLNotificationCenter() : m_state(std::make_shared<TLNotificationCenterState>()) {}

TLNotificationCenter::~TLNotificationCenter() = default;

TLNotificationCenter& TLNotificationCenter::defaultCenter()
{
    static TLNotificationCenter centre;
    return centre;
}

TLObserverToken TLNotificationCenter::addObserver(const std::string& name, const void* object, Handler handler)
{
    // The token takes the state as a weak pointer, so tokens still held do not keep it alive once
    // the centre is gone.
    return TLObserverToken(m_state, m_state->add(name, object, std::move(handler)));
}

void TLNotificationCenter::post(const std::string& name, const void* object, TLUserInfo userInfo)
{
    post(TLNotification{name, object, std::move(userInfo)});
}

void TLNotificationCenter::post(const TLNotification& notification)
{
    // Held for the delivery: a handler may destroy the centre itself.
    const auto state = m_state;
    state->post(notification);
}
