#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TLNotification.h"

// The observers of one notification centre, shared with its tokens.
class TLNotificationCenterState {
public:
    struct Observer {
        std::uint64_t id = 0;
        std::string name;
        const void* object = nullptr;
        // Shared so that a delivery in progress keeps the handler alive
        // while the observer removes itself.
        std::shared_ptr<std::function<void(const TLNotification&)>> handler;
    };

    std::uint64_t add(std::string name, const void* object, std::function<void(const TLNotification&)> handler);
    void remove(std::uint64_t id);
    void post(const TLNotification& notification);

private:
    std::vector<Observer> m_observers;
    std::uint64_t m_nextId = 1;
};
