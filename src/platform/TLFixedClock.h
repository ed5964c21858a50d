#pragma once

#include "platform/IClock.h"

// A clock that shows what it is set to, for tests.
class TLFixedClock : public IClock {
public:
    explicit TLFixedClock(std::int64_t now = 0) : m_now(now) {}
    std::int64_t now() const override { return m_now; }
    void set(std::int64_t now) { m_now = now; }

private:
    std::int64_t m_now;
};
