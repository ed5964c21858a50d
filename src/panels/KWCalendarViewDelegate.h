#pragma once

#include <cstdint>

// Hears which day the user picked in a month calendar.
class KWCalendarViewDelegate {
public:
    virtual ~KWCalendarViewDelegate() = default;
    // The chosen day at 00:00 UTC, in seconds since 1970.
    virtual void didSelectDate(int64_t date) = 0;
};
