#include "canvas/UITLGridView.h"

#include <cmath>
#include <limits>

#include "kernel/TLDateUtils.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

}  // namespace

int64_t UITLGridView::normalizeDate(int64_t date, TLGridDimension dimension)
{
    switch (dimension) {
    case TLGridDimensionDay:
        return startOfDay(date);
    case TLGridDimensionMonth:
        return startOfMonth(date);
    case TLGridDimensionQuarter:
        return startOfQuarter(date);
    case TLGridDimensionYear:
        return startOfYear(date);
    }
    return date;
}

int32_t UITLGridView::multiplierForDimension(TLGridDimension dimension)
{
    switch (dimension) {
    case TLGridDimensionDay:
        return 86400;
    case TLGridDimensionMonth:
        return 2678400;
    case TLGridDimensionQuarter:
        return 8035200;
    case TLGridDimensionYear:
        return 31622400;
    }
    return 1;
}

int64_t UITLGridView::incrementPeriod(int64_t date, TLGridDimension dimension, bool positive)
{
    const int64_t d = normalizeDate(date, dimension);
    if (dimension < TLGridDimensionDay || dimension > TLGridDimensionYear)
        return d;
    // From a period start, one day back lies in the previous period, and one
    // day more than the longest period lies in the next one (no period is
    // shorter than a day, and the next month, quarter or year is at least 28,
    // 90 or 365 days long); its period start is the calendar step.
    const int64_t hop = positive ? (int64_t{multiplierForDimension(dimension)} + kSecondsPerDay) : -kSecondsPerDay;
    if (dimension == TLGridDimensionDay)
        return startOfDay(saturatingAdd(d, positive ? kSecondsPerDay : -kSecondsPerDay));
    return normalizeDate(saturatingAdd(d, hop), dimension);
}

int32_t UITLGridView::numberOfMinorPeriods(int64_t date, TLGridDimension dimension, TLGridDimension minorDimension)
{
    const int64_t length = incrementPeriod(date, dimension, true) - date;
    const float count = std::ceil(static_cast<float>(length) / static_cast<float>(multiplierForDimension(minorDimension)));
    return static_cast<int32_t>(count);
}
