/*
 * Checks the grid's calendar arithmetic through static functions of UITLGridView that work on
 * int64_t seconds. A table pins down single moves of incrementPeriod, and small tests fix results
 * of normalizeDate, multiplierForDimension and numberOfMinorPeriods. A sweep over many days then
 * uses normalizeDate and multiplierForDimension to judge what incrementPeriod returns, so a fault
 * in one can surface as a failure of another.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "canvas/UITLGridView.h"
#include "kernel/TLDateUtils.h"

namespace {

constexpr int64_t kDay = 86400;

// Gives midnight of the date plus whole hours, so ymd(2016, 2, 15, 10) lies 36000 after ymd(2016,
// 2, 15). An impossible date such as 30 February makes the boost constructor throw.
int64_t ymd(int y, int m, int d, int hours = 0)
{
    return ptimeToTime(boost::gregorian::date(y, m, d)) + hours * 3600;
}

struct StepCase {
    const char* name;
    TLGridDimension dimension;
    int64_t from;
    bool forward;
    int64_t expected;
};

class GridStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(GridStep, StepsToTheNeighbouringPeriodStart)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(UITLGridView::incrementPeriod(c.from, c.dimension, c.forward), c.expected);
}

// A step goes to the start of the neighbouring period, however late in its own period it begins.
// From 15 February 2016, 10:00, a day back is midnight on the 14th, not the 15th, and a quarter
// back is 1 October 2015, because the current quarter began on 1 January. Rows starting on the
// 31st catch code that adds a month without going to the month's start first. Other rows cross
// 1970 and 19 January 2038, where signed 32-bit second counts end. Unknown dimensions return the
// time unchanged, hours included.
const StepCase kSteps[] = {
    {"DayIntoLeapDay", TLGridDimensionDay, ymd(2016, 2, 28), true, ymd(2016, 2, 29)},
    {"DayOutOfLeapDay", TLGridDimensionDay, ymd(2016, 2, 29), true, ymd(2016, 3, 1)},
    {"DayOverCommonFebruaryEnd", TLGridDimensionDay, ymd(2015, 2, 28), true, ymd(2015, 3, 1)},
    {"DayBackIntoLeapDay", TLGridDimensionDay, ymd(2016, 3, 1), false, ymd(2016, 2, 29)},
    {"DayOverYearEnd", TLGridDimensionDay, ymd(2015, 12, 31), true, ymd(2016, 1, 1)},
    {"DayBackOverYearEnd", TLGridDimensionDay, ymd(2016, 1, 1), false, ymd(2015, 12, 31)},
    {"DayFromMidday", TLGridDimensionDay, ymd(2016, 2, 15, 10), true, ymd(2016, 2, 16)},
    {"DayBackFromMidday", TLGridDimensionDay, ymd(2016, 2, 15, 10), false, ymd(2016, 2, 14)},
    {"DayBefore1970", TLGridDimensionDay, ymd(1969, 12, 31, 12), true, ymd(1970, 1, 1)},
    {"DayAfter2038", TLGridDimensionDay, ymd(2038, 1, 19), true, ymd(2038, 1, 20)},
    {"DayLeapDay2040", TLGridDimensionDay, ymd(2040, 2, 28), true, ymd(2040, 2, 29)},
    {"MonthFromMidFebruary", TLGridDimensionMonth, ymd(2016, 2, 15, 10), true, ymd(2016, 3, 1)},
    {"MonthFromJanuary31", TLGridDimensionMonth, ymd(2016, 1, 31), true, ymd(2016, 2, 1)},
    {"MonthBackFromMarch31", TLGridDimensionMonth, ymd(2016, 3, 31), false, ymd(2016, 2, 1)},
    {"MonthOverYearEnd", TLGridDimensionMonth, ymd(2016, 12, 15), true, ymd(2017, 1, 1)},
    {"MonthBackOverYearEnd", TLGridDimensionMonth, ymd(2016, 1, 1), false, ymd(2015, 12, 1)},
    {"MonthBackBefore1970", TLGridDimensionMonth, ymd(1970, 1, 15), false, ymd(1969, 12, 1)},
    {"MonthAfter2038", TLGridDimensionMonth, ymd(2038, 1, 19), true, ymd(2038, 2, 1)},
    {"MonthToLastAdmittedDate", TLGridDimensionMonth, ymd(2049, 12, 31), true, ymd(2050, 1, 1)},
    {"QuarterBackFromFebruary", TLGridDimensionQuarter, ymd(2016, 2, 15), false, ymd(2015, 10, 1)},
    {"QuarterFromFebruary", TLGridDimensionQuarter, ymd(2016, 2, 15), true, ymd(2016, 4, 1)},
    {"QuarterOverYearEnd", TLGridDimensionQuarter, ymd(2016, 12, 31), true, ymd(2017, 1, 1)},
    {"QuarterBackFromOctober", TLGridDimensionQuarter, ymd(2016, 10, 1), false, ymd(2016, 7, 1)},
    {"QuarterAfter2038", TLGridDimensionQuarter, ymd(2038, 3, 1), true, ymd(2038, 4, 1)},
    {"YearFromDecember31", TLGridDimensionYear, ymd(2016, 12, 31), true, ymd(2017, 1, 1)},
    {"YearBackFromLeapDay", TLGridDimensionYear, ymd(2016, 2, 29), false, ymd(2015, 1, 1)},
    {"YearAfter2038", TLGridDimensionYear, ymd(2038, 6, 1), true, ymd(2039, 1, 1)},
    {"YearFarFuture", TLGridDimensionYear, ymd(3000, 7, 4), false, ymd(2999, 1, 1)},
    {"UnknownDimensionKeepsDate", static_cast<TLGridDimension>(0), ymd(2016, 2, 15, 10), true, ymd(2016, 2, 15, 10)},
    {"OtherUnknownDimension", static_cast<TLGridDimension>(7), ymd(2016, 2, 15, 10), false, ymd(2016, 2, 15, 10)},
};

// GoogleTest wants these names unique and made of letters, digits and underscores, so a new row
// needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Table, GridStep, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridNormalize, PeriodStartsByDimension)
{
    // This time is not the start of a day, month, quarter or year, so an input passed through
    // unchanged would fail the four checks below. August is the second month of its quarter, hence
    // 1 July.
    const int64_t t = ymd(2016, 8, 17, 15);
    EXPECT_EQ(UITLGridView::normalizeDate(t, TLGridDimensionDay), ymd(2016, 8, 17));
    EXPECT_EQ(UITLGridView::normalizeDate(t, TLGridDimensionMonth), ymd(2016, 8, 1));
    EXPECT_EQ(UITLGridView::normalizeDate(t, TLGridDimensionQuarter), ymd(2016, 7, 1));
    EXPECT_EQ(UITLGridView::normalizeDate(t, TLGridDimensionYear), ymd(2016, 1, 1));
    EXPECT_EQ(UITLGridView::normalizeDate(t, static_cast<TLGridDimension>(5)), t);
}

TEST(GridMultiplier, LongestPeriodOfEachDimension)
{
    EXPECT_EQ(UITLGridView::multiplierForDimension(TLGridDimensionDay), 1 * kDay);
    EXPECT_EQ(UITLGridView::multiplierForDimension(TLGridDimensionMonth), 31 * kDay);
    // Three times 31 days is an upper bound; the longest real quarters have 92 days.
    EXPECT_EQ(UITLGridView::multiplierForDimension(TLGridDimensionQuarter), 93 * kDay);
    EXPECT_EQ(UITLGridView::multiplierForDimension(TLGridDimensionYear), 366 * kDay);
    EXPECT_EQ(UITLGridView::multiplierForDimension(static_cast<TLGridDimension>(0)), 1);
}

TEST(GridMinorPeriods, SubPeriodCounts)
{
    struct Case {
        int64_t date;
        TLGridDimension dimension;
        TLGridDimension minor;
        int32_t expected;
    };
    // Every date is the start of its own period. Leap years decide February: 29 days in 2016 and
    // 2040, 28 in 2015.
    const Case cases[] = {
        {ymd(2016, 2, 1), TLGridDimensionMonth, TLGridDimensionDay, 29},
        {ymd(2015, 2, 1), TLGridDimensionMonth, TLGridDimensionDay, 28},
        {ymd(2015, 12, 1), TLGridDimensionMonth, TLGridDimensionDay, 31},
        {ymd(2040, 2, 1), TLGridDimensionMonth, TLGridDimensionDay, 29},
        {ymd(2016, 1, 1), TLGridDimensionQuarter, TLGridDimensionMonth, 3},
        {ymd(2016, 7, 1), TLGridDimensionQuarter, TLGridDimensionMonth, 3},
        {ymd(2016, 1, 1), TLGridDimensionYear, TLGridDimensionMonth, 12},
        {ymd(2015, 1, 1), TLGridDimensionYear, TLGridDimensionMonth, 12},
        {ymd(2016, 3, 5), TLGridDimensionDay, TLGridDimensionDay, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UITLGridView::numberOfMinorPeriods(c.date, c.dimension, c.minor), c.expected)
            << "date " << c.date << " dimension " << c.dimension;
}

// Every day over several decades, each dimension: stepping forward lands on
// the next period start, within the longest period length, and stepping
// back from there returns to the day's own period.
TEST(GridStepProperty, ForwardAndBackAreInverseOnEveryDay)
{
    // Unknown dimensions stay out: they return their input, which would break the strict increase
    // demanded below.
    const TLGridDimension dims[] = {TLGridDimensionDay, TLGridDimensionMonth, TLGridDimensionQuarter,
                                    TLGridDimensionYear};
    for (int64_t t = ymd(1965, 1, 1); t <= ymd(2052, 1, 1); t += kDay) {
        for (TLGridDimension dim : dims) {
            const int64_t start = UITLGridView::normalizeDate(t, dim);
            const int64_t next = UITLGridView::incrementPeriod(t, dim, true);
            ASSERT_GT(next, t) << t << " dim " << dim;
            // For months and t = 15 February 2016, start is 1 February and next 1 March, 29 days
            // apart and within 31. Months of 31 days reach the limit, so it is inclusive.
            ASSERT_LE(next - start, UITLGridView::multiplierForDimension(dim)) << t << " dim " << dim;
            ASSERT_EQ(UITLGridView::normalizeDate(next, dim), next) << t << " dim " << dim;
            ASSERT_EQ(UITLGridView::incrementPeriod(next, dim, false), start) << t << " dim " << dim;
            // The last second before next still belongs to the old period, so the boundary has
            // neither gap nor overlap.
            ASSERT_EQ(UITLGridView::normalizeDate(next - 1, dim), start) << t << " dim " << dim;
        }
    }
}

// At the int64_t extremes there is no room for another period, and plain addition or subtraction
// would be signed overflow, which is undefined behaviour.
TEST(GridStepProperty, EndsOfTheRangeSaturateWithoutOverflow)
{
    constexpr int64_t maxT = std::numeric_limits<int64_t>::max();
    constexpr int64_t minT = std::numeric_limits<int64_t>::min();
    for (TLGridDimension dim : {TLGridDimensionDay, TLGridDimensionMonth, TLGridDimensionQuarter,
                                TLGridDimensionYear}) {
        EXPECT_LE(UITLGridView::incrementPeriod(maxT, dim, true), maxT);
        EXPECT_GE(UITLGridView::incrementPeriod(minT, dim, false), minT);
        EXPECT_GE(UITLGridView::numberOfMinorPeriods(UITLGridView::normalizeDate(maxT, dim), dim,
                                                     TLGridDimensionDay),
                  0);
    }
}

}  // namespace
