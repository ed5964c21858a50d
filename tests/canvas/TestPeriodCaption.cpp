/*
 * Checks the text of a period's caption for days, months, quarters and years, and that it stays
 * English whatever locale the process uses. One table of dates and expected strings is run through
 * captionForDate twice, first under the default locale and then with both the C and the C++ locale
 * switched to German. The last test covers a date that the calendar cannot hold.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <locale>
#include <string>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "canvas/UITLPeriodView.h"
#include "kernel/TLDateUtils.h"

namespace {

int64_t ymd(int y, int m, int d, int hours = 0)
{
    return ptimeToTime(boost::gregorian::date(y, m, d)) + hours * 3600;
}

struct CaptionCase {
    int64_t date;
    TLGridDimension dimension;
    const char* expected;
};

// Quarters are tried at their edges: 31 March is still Q1 and 1 April is Q2. May 2038 no longer
// fits a 32-bit count of seconds, and 31 December 1969 is a negative one. A dimension of 0 is no
// known period and gives an empty caption.
const CaptionCase kCaptions[] = {
    {ymd(2015, 12, 17), TLGridDimensionDay, "Thu, 17.12.2015"},
    {ymd(2015, 12, 17), TLGridDimensionMonth, "Dec 2015"},
    {ymd(2015, 12, 17), TLGridDimensionQuarter, "Q4 2015"},
    {ymd(2015, 12, 17), TLGridDimensionYear, "2015"},
    {ymd(2016, 2, 29, 23), TLGridDimensionDay, "Mon, 29.02.2016"},
    {ymd(2016, 3, 10), TLGridDimensionMonth, "Mar 2016"},
    {ymd(2016, 1, 1), TLGridDimensionQuarter, "Q1 2016"},
    {ymd(2016, 3, 10), TLGridDimensionQuarter, "Q1 2016"},
    {ymd(2016, 3, 31), TLGridDimensionQuarter, "Q1 2016"},
    {ymd(2016, 4, 1), TLGridDimensionQuarter, "Q2 2016"},
    {ymd(2015, 10, 1), TLGridDimensionQuarter, "Q4 2015"},
    {ymd(2015, 12, 31), TLGridDimensionQuarter, "Q4 2015"},
    {ymd(2038, 5, 3), TLGridDimensionDay, "Mon, 03.05.2038"},
    {ymd(2049, 10, 31), TLGridDimensionMonth, "Oct 2049"},
    {ymd(1969, 12, 31), TLGridDimensionDay, "Wed, 31.12.1969"},
    {ymd(2016, 3, 10), static_cast<TLGridDimension>(0), ""},
};

void expectAllCaptions()
{
    for (const CaptionCase& c : kCaptions)
        EXPECT_EQ(UITLPeriodView::captionForDate(c.date, c.dimension), c.expected)
            << "date " << c.date << " dimension " << c.dimension;
}

TEST(PeriodCaption, FormatsByDimension)
{
    expectAllCaptions();
}

// The application object switches the C library and the global C++ locale
// to the user's; captions must not follow.
TEST(PeriodCaption, StaysEnglishUnderAGermanLocale)
{
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returns.
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    const std::locale oldGlobal;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    std::locale::global(std::locale("de_DE.UTF-8"));

    // The switch really took effect for the C library's own formatting.
    std::tm thursday{};
    thursday.tm_year = 115;
    thursday.tm_mon = 11;
    thursday.tm_mday = 17;
    thursday.tm_wday = 4;
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%a %b", &thursday);
    EXPECT_STREQ(buffer, "Do Dez");

    expectAllCaptions();

    // The C++ locale goes first: setting a named global locale also sets the C one, so the saved C
    // name must be put back last.
    std::locale::global(oldGlobal);
    std::setlocale(LC_ALL, oldC.c_str());
}

TEST(PeriodCaption, DateBeyondTheCalendarGivesNoCaption)
{
    // The largest 64-bit time has no calendar date; the result must be an empty string, not an
    // exception.
    EXPECT_EQ(UITLPeriodView::captionForDate(std::numeric_limits<int64_t>::max(), TLGridDimensionDay), "");
}

}  // namespace
