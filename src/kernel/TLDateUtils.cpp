/*
 * Rounds times in seconds down to the start of their UTC day, month, quarter or year. Each time
 * becomes a day count by floor division; the longer roundings split that into year, month and day,
 * reset the lower fields and convert back. A Boost date skips this and is counted in days from
 * 1970-01-01.
 */
#include "kernel/TLDateUtils.h"

#include <limits>

namespace
{
constexpr int64_t kSecondsPerDay = 86400;

// Calendar arithmetic on day counts (proleptic Gregorian, day 0 = 1970-01-01)
// so that no value, however far from today, depends on the C library.
struct Civil
{
    int64_t year;
    int64_t month;  // 1 to 12
    int64_t day;    // 1 to 31
};

// Plain division truncates toward zero, which would put the last second of 1969 in day 0; -1 over
// 86400 gives -1 here.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

Civil civilFromDays(int64_t days)
{
    // Shifts day 0 to 0000-03-01, so that a leap day ends its year. Day 0 gives era 4, yoe 369,
    // doy 306 and mp 10, hence 1970-01-01.
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

int64_t daysFromCivil(const Civil& c)
{
    const int64_t y = c.year - (c.month <= 2 ? 1 : 0);
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t mp = c.month > 2 ? c.month - 3 : c.month + 9;
    const int64_t doy = (153 * mp + 2) / 5 + c.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// days * 86400, saturating below; day counts of a 64-bit time never exceed
// the upper end.
int64_t daysToTime(int64_t days)
{
    // Truncated toward zero, so the day holding the smallest time lies one below it and its
    // product would overflow.
    constexpr int64_t lowestDay = std::numeric_limits<int64_t>::min() / kSecondsPerDay;
    if (days < lowestDay)
        return std::numeric_limits<int64_t>::min();
    return days * kSecondsPerDay;
}

int64_t dayOf(int64_t time)
{
    return floorDiv(time, kSecondsPerDay);
}
}  // namespace

int64_t startOfDay(int64_t time)
{
    return daysToTime(dayOf(time));
}

int64_t startOfMonth(int64_t time)
{
    Civil c = civilFromDays(dayOf(time));
    c.day = 1;
    return daysToTime(daysFromCivil(c));
}

int64_t startOfQuarter(int64_t time)
{
    Civil c = civilFromDays(dayOf(time));
    c.day = 1;
    // August: (8 - 1) / 3 * 3 + 1 = 7, July.
    c.month = ((c.month - 1) / 3) * 3 + 1;
    return daysToTime(daysFromCivil(c));
}

int64_t startOfYear(int64_t time)
{
    Civil c = civilFromDays(dayOf(time));
    c.day = 1;
    c.month = 1;
    return daysToTime(daysFromCivil(c));
}

int64_t ptimeToTime(const boost::gregorian::date& date)
{
    if (date.is_neg_infinity())
        return std::numeric_limits<int64_t>::min();
    if (date.is_pos_infinity())
        return std::numeric_limits<int64_t>::max();
    // Also true for the infinities, so they are tested first.
    if (date.is_special())
        return 0;
    const boost::gregorian::date epoch(1970, 1, 1);
    return static_cast<int64_t>((date - epoch).days()) * kSecondsPerDay;
}
