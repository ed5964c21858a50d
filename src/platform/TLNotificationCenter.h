#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/TLNotification.h"
#include "platform/TLObserverToken.h"

class TLNotificationCenterState;

// Delivers notifications by name, at once and in the order observers were
// added. An observer added for an object hears only posts with that object;
// one added for no object (null) hears every post of the name. Observers
// may be added or removed from inside a delivery: a removed one hears
// nothing more, an added one hears only later posts.
class TLNotificationCenter {
public:
    using Handler = std::function<void(const TLNotification&)>;

    TLNotificationCenter();
    ~TLNotificationCenter();
    TLNotificationCenter(const TLNotificationCenter&) = delete;
    TLNotificationCenter& operator=(const TLNotificationCenter&) = delete;

    // The program-wide centre.
    static TLNotificationCenter& defaultCenter();

    [[nodiscard]] TLObserverToken addObserver(const std::string& name, const void* object, Handler handler);
    void post(const std::string& name, const void* object = nullptr, TLUserInfo userInfo = {});
    void post(const TLNotification& notification);

private:
    std::shared_ptr<TLNotificationCenterState> m_state;
};
