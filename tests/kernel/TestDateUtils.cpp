/*
 * Checks the functions that round a time in seconds since 1970 down to the start of its day,
 * month, quarter or year, and the conversion of a boost date to such a time. Known values come
 * from tables; the ends of the 64-bit range are checked by the rules the results must keep.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <boost/date_time/gregorian/gregorian.hpp>

#include "kernel/TLDateUtils.h"

namespace
{
struct DateCase
{
    const char* what;
    int64_t time;
    int64_t day, month, quarter, year;
};

// Times before 1970 round down, not towards zero: -1 belongs to 1969-12-31, so its day starts at
// -86400, its month 31 days before the epoch and its quarter 92 days before it.
const DateCase kCases[] = {
    {"epoch", 0, 0, 0, 0, 0},
    {"last second of day 0", 86399, 0, 0, 0, 0},
    {"day 1", 86400, 86400, 0, 0, 0},
    {"one second before epoch", -1, -86400, -2678400, -7948800, -31536000},
    {"1969-12-31 12:00", -43200, -86400, -2678400, -7948800, -31536000},
    {"leap day 2016 noon", 1456747200, 1456704000, 1454284800, 1451606400, 1451606400},
    {"leap day 2000", 951804000, 951782400, 949363200, 946684800, 946684800},
    {"May goes to April", 1715932800, 1715904000, 1714521600, 1711929600, 1704067200},
    {"Dec 31 goes to October", 1735689599, 1735603200, 1733011200, 1727740800, 1704067200},
    {"1900-02-28 (no leap day)", -2203974000, -2203977600, -2206310400, -2208988800, -2208988800},
    {"first second past 32 bits", 2147483648, 2147472000, 2145916800, 2145916800, 2145916800},
    {"2100-03-01 05:00", 4107560400, 4107542400, 4107542400, 4102444800, 4102444800},
};
}  // namespace

TEST(DateUtils, Table)
{
    for (const DateCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(startOfDay(c.time), c.day);
        EXPECT_EQ(startOfMonth(c.time), c.month);
        EXPECT_EQ(startOfQuarter(c.time), c.quarter);
        EXPECT_EQ(startOfYear(c.time), c.year);
    }
}

TEST(DateUtils, EveryQuarterStart)
{
    // 2023-01-15 + k months: months 1..12 map to quarter starts 1, 4, 7, 10.
    const int64_t starts[] = {1672531200, 1680307200, 1688169600, 1696118400};
    const int64_t midMonth[] = {1673740800, 1676419200, 1678838400, 1681516800,
                                1684108800, 1686787200, 1689379200, 1692057600,
                                1694736000, 1697328000, 1700006400, 1702598400};
    // May has m = 4, and 4 / 3 = 1 picks the start of April.
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(startOfQuarter(midMonth[m]), starts[m / 3]) << "month " << m + 1;
}

TEST(DateUtils, ExtremeValuesDoNotFail)
{
    const int64_t hi = std::numeric_limits<int64_t>::max();
    const int64_t lo = std::numeric_limits<int64_t>::min();
    for (int64_t t : {hi, hi - 86400 * 400, lo, lo + 86400 * 400})
    {
        for (int64_t s : {startOfDay(t), startOfMonth(t), startOfQuarter(t), startOfYear(t)})
        {
            EXPECT_LE(s, t);
            // Each start must itself be the start of a day, also where the result was held at the
            // end of the range.
            EXPECT_EQ(startOfDay(s), s) << t;
        }
        EXPECT_LE(startOfYear(t), startOfQuarter(t));
        EXPECT_LE(startOfQuarter(t), startOfMonth(t));
        EXPECT_LE(startOfMonth(t), startOfDay(t));
    }
    // Nothing representable lies before the smallest value's day.
    EXPECT_EQ(startOfDay(lo), lo);
    // For a positive time, taking off the remainder rounds down and cannot overflow.
    EXPECT_EQ(startOfDay(hi), hi - hi % 86400);
}

TEST(DateUtils, PtimeToTime)
{
    using boost::gregorian::date;
    struct
    {
        date d;
        int64_t t;
    } cases[] = {
        {date(1970, 1, 1), 0},
        {date(1970, 1, 2), 86400},
        {date(1969, 12, 31), -86400},
        {date(2016, 2, 29), 1456704000},
        {date(2038, 1, 19), 2147472000},
        {date(2050, 1, 1), 2524608000},  // beyond 32 bits: not cut
        {date(1900, 1, 1), -2208988800},
        {date(9999, 12, 31), 253402214400},
        {date(1400, 1, 1), -17987443200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ptimeToTime(c.d), c.t) << boost::gregorian::to_iso_extended_string(c.d);
}

TEST(DateUtils, PtimeToTimeSpecialValues)
{
    using namespace boost::gregorian;
    // These have no day number to multiply: the infinities go to the ends of the range, and a date
    // that is not set becomes the epoch.
    EXPECT_EQ(ptimeToTime(date(not_a_date_time)), 0);
    EXPECT_EQ(ptimeToTime(date(neg_infin)), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ptimeToTime(date(pos_infin)), std::numeric_limits<int64_t>::max());
}
