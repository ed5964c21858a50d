#pragma once

#include <cstdint>
#include <string>

#include "canvas/TLGridDimension.h"

// One header cell of the time scale: a day, month, quarter or year.
class UITLPeriodView {
public:
    // The cell's caption for a visible date, in English whatever the
    // process locale: "Thu, 17.12.2015", "Dec 2015", "Q4 2015" or "2015".
    // Empty for a dimension without periods or a date beyond the C
    // library's calendar.
    static std::string captionForDate(int64_t visibleDate, TLGridDimension dimension);
};
