#pragma once

#include <cstdint>
#include <memory>

class TLNotificationCenterState;

// Keeps an observation alive; destroying or resetting the token removes the
// observer. The token may outlive its centre.
class TLObserverToken {
public:
    TLObserverToken() = default;
    TLObserverToken(std::weak_ptr<TLNotificationCenterState> centre, std::uint64_t id);
    TLObserverToken(TLObserverToken&& other) noexcept;
    TLObserverToken& operator=(TLObserverToken&& other) noexcept;
    TLObserverToken(const TLObserverToken&) = delete;
    TLObserverToken& operator=(const TLObserverToken&) = delete;
    ~TLObserverToken();

    void reset();
    bool isActive() const { return m_id != 0 && !m_centre.expired(); }

private:
    std::weak_ptr<TLNotificationCenterState> m_centre;
    std::uint64_t m_id = 0;
};
