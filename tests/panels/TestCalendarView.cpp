/*
 * Checks the month calendar: where days land in the grid, how locale shapes labels and titles, how
 * months step, and which day an instant belongs to. The Calendar fixture sets the default locale,
 * then builds the view on a fixed clock, so today never depends on the real date. Instants given
 * to the view are reduced to the local day and handed back as UTC midnight of that day. Locale and
 * time zone are process-wide state, so the helpers reset them when a test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include "PanelsTestSupport.h"
#include "panels/KWCalendarCell.h"
#include "panels/KWCalendarView.h"
#include "panels/KWCalendarViewDelegate.h"
#include "platform/TLFixedClock.h"

using panelstest::ensureApplication;

namespace {

// Seconds since the epoch. Many tests pass hour 12 because noon UTC falls on the same calendar day
// in zones from UTC-12 to just short of UTC+12, which keeps them independent of the machine's
// zone.
int64_t utc(int y, int m, int d, int hour = 0)
{
    return KWCalendarView::utcMidnight(QDate(y, m, d)) + hour * 3600;
}

// Runs with the process's local time zone set, and restores it.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        // The value is copied into a string at once, because the pointer from getenv may become
        // invalid after setenv.
        const char* old = std::getenv("TZ");
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; the destructor needs the same call after restoring
        // the variable.
        tzset();
    }
    ~TimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty means that TZ was not set at all, in which case the destructor removes it rather than
    // setting it to an empty text.
    std::optional<std::string> m_old;
};

// Keeps the reported days in order, so a test can check both how many clicks were reported and
// which days they carried.
struct Recorder : KWCalendarViewDelegate {
    std::vector<int64_t> days;
    void didSelectDate(int64_t date) override { days.push_back(date); }
};

struct Calendar {
    // Declared before the view, which gets a pointer to it, so the clock is destroyed after the
    // view.
    TLFixedClock clock;
    std::unique_ptr<KWCalendarView> view;
    explicit Calendar(const char* locale = "en_US", int64_t now = utc(2026, 3, 18, 12)) : clock(now)
    {
        ensureApplication();
        // The view takes no locale argument and follows the default one, so this must come before
        // its construction.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        view = std::make_unique<KWCalendarView>(&clock);
    }
    // Goes back to en_US rather than to whatever default was set before.
    ~Calendar() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    KWCalendarCell* cell(int r, int c) const { return view->dayCells()[r][c]; }
    // Empty for a blank button outside the month.
    std::optional<int64_t> dateAt(int r, int c) const { return cell(r, c)->representedDate(); }
    QString title() const { return view->calendarTitle()->text(); }
    // Row and column of the selected button, or (-1, -1).
    std::pair<int, int> selected() const
    {
        for (int r = 0; r < KWCalendarView::kRows; ++r)
            for (int c = 0; c < KWCalendarView::kColumns; ++c)
                if (cell(r, c)->selected())
                    return {r, c};
        return {-1, -1};
    }
};

TEST(CalendarView, GridOfMonthsStartingOnEveryWeekday)
{
    // 2026: Feb, Mar start on Sunday, Jun Monday, Sep Tuesday, Apr Wednesday,
    // Jan Thursday, May Friday, Aug Saturday.
    struct Case {
        const char* locale;
        int month;
        // Weekday of the 1st, counted from the locale's first day. Weeks start on Sunday for en_US
        // and on Monday for de_DE, so a German column is the American one less 1, wrapping from 0
        // to 6 as in February.
        int firstColumn;
        // Follows from firstColumn + days - 1, split by 7. For May in en_US that is 5 + 30 = 35,
        // so row 5, column 0.
        int lastRow, lastColumn;
    } cases[] = {
        {"en_US", 2, 0, 3, 6}, {"en_US", 3, 0, 4, 2}, {"en_US", 6, 1, 4, 2}, {"en_US", 9, 2, 4, 3},
        {"en_US", 4, 3, 4, 4}, {"en_US", 1, 4, 4, 6}, {"en_US", 5, 5, 5, 0}, {"en_US", 8, 6, 5, 1},
        {"de_DE", 2, 6, 4, 5}, {"de_DE", 3, 6, 5, 1}, {"de_DE", 6, 0, 4, 1}, {"de_DE", 9, 1, 4, 2},
        {"de_DE", 4, 2, 4, 3}, {"de_DE", 1, 3, 4, 5}, {"de_DE", 5, 4, 4, 6}, {"de_DE", 8, 5, 5, 0},
    };
    for (const Case& c : cases) {
        Calendar cal(c.locale);
        // Midnight UTC is the 14th or the 15th in local time, well inside the month, so the
        // machine's zone cannot change the month shown.
        cal.view->setDate(utc(2026, c.month, 15));
        const std::string what = std::string(c.locale) + " month " + std::to_string(c.month);
        int filled = 0;
        for (int r = 0; r < KWCalendarView::kRows; ++r)
            for (int col = 0; col < KWCalendarView::kColumns; ++col)
                if (cal.dateAt(r, col))
                    ++filled;
        EXPECT_EQ(filled, QDate(2026, c.month, 1).daysInMonth()) << what;
        EXPECT_EQ(cal.dateAt(0, c.firstColumn), utc(2026, c.month, 1)) << what;
        if (c.firstColumn > 0) {
            EXPECT_FALSE(cal.dateAt(0, c.firstColumn - 1)) << what;
        }
        EXPECT_EQ(cal.dateAt(c.lastRow, c.lastColumn), utc(2026, c.month, QDate(2026, c.month, 1).daysInMonth()))
            << what;
        EXPECT_EQ(cal.cell(c.lastRow, c.lastColumn)->text(),
                  QString::number(QDate(2026, c.month, 1).daysInMonth()));
        // A month that ends in column 6 has no neighbour to the right in its row, so the blank
        // after the last day is checked only when there is one.
        if (c.lastColumn < 6) {
            EXPECT_FALSE(cal.dateAt(c.lastRow, c.lastColumn + 1)) << what;
        }
        // The last day's index is at most 6 + 30 = 36 and this cell is number 41, so it is blank
        // in every month and must carry no text.
        EXPECT_EQ(cal.cell(KWCalendarView::kRows - 1, 6)->text().isEmpty(), !cal.dateAt(5, 6)) << what;
    }
}

TEST(CalendarView, WeekdayLabelsFollowTheLocalesFirstDay)
{
    struct Case {
        const char* locale;
        const char* column0;
        const char* column6;
    } cases[] = {
        {"en_US", "SUN", "SAT"},
        {"de_DE", "MO", "SO"},
        {"es_ES", "LUN", "DOM"},
    };
    for (const Case& c : cases) {
        Calendar cal(c.locale);
        // Compares the beginning only, so a period after the short day name in the locale data
        // does not matter.
        EXPECT_TRUE(cal.view->dayLabels()[0]->text().startsWith(QString::fromUtf8(c.column0)))
            << c.locale << ": " << cal.view->dayLabels()[0]->text().toStdString();
        EXPECT_TRUE(cal.view->dayLabels()[6]->text().startsWith(QString::fromUtf8(c.column6)))
            << c.locale << ": " << cal.view->dayLabels()[6]->text().toStdString();
    }
}

TEST(CalendarView, TitleCapitalisesTheMonthName)
{
    // Spanish locale data writes month names in lower case, so those cases need the view to raise
    // the first letter; English and German names already have it.
    struct Case {
        const char* locale;
        int month;
        const char* title;
    } cases[] = {
        {"es_ES", 1, "Enero, 2026"},
        {"es_ES", 9, "Septiembre, 2026"},
        {"en_US", 3, "March, 2026"},
        {"de_DE", 3, "März, 2026"},
    };
    for (const Case& c : cases) {
        Calendar cal(c.locale);
        cal.view->setDate(utc(2026, c.month, 10, 12));
        EXPECT_EQ(cal.title().toStdString(), c.title);
    }
}

TEST(CalendarView, SteppingMovesByWholeMonths)
{
    // The 31sts are there because February has no such day: a step must land in February and not
    // spill over into March or stay there. The other two cases cross a year's end.
    struct Case {
        int y, m, d, delta;
        const char* title;
    } cases[] = {
        {2026, 1, 31, 1, "February, 2026"},
        {2026, 3, 31, -1, "February, 2026"},
        {2026, 12, 5, 1, "January, 2027"},
        {2026, 1, 5, -1, "December, 2025"},
    };
    for (const Case& c : cases) {
        Calendar cal;
        cal.view->setDate(utc(c.y, c.m, c.d, 12));
        cal.view->stepMonth(c.delta);
        EXPECT_EQ(cal.title().toStdString(), c.title);
    }
}

TEST(CalendarView, SelectionShowsOnlyInItsMonthAndClicksReachTheDelegate)
{
    Calendar cal;
    Recorder recorder;
    cal.view->setDelegate(&recorder);
    cal.view->setDate(utc(2026, 3, 10, 12));
    // The selection lies in April while March is shown, so no button may be marked until the view
    // moves on.
    cal.view->setSelectedDate(utc(2026, 4, 2, 12));
    EXPECT_EQ(cal.selected(), std::make_pair(-1, -1));
    cal.view->nextMonth();
    // 1 April 2026 is a Wednesday: the 2nd is in row 0, column 4.
    EXPECT_EQ(cal.selected(), std::make_pair(0, 4));

    // A blank button changes nothing; a day button selects and reports.
    cal.view->cellClicked(cal.cell(0, 0));
    EXPECT_TRUE(recorder.days.empty());
    EXPECT_EQ(cal.selected(), std::make_pair(0, 4));
    cal.view->show();
    // Cell (2, 3) has index 2 * 7 + 3 = 17, and 1 April has index 3, so this is the 15th.
    QTest::mouseClick(cal.cell(2, 3), Qt::LeftButton);
    ASSERT_EQ(recorder.days.size(), 1u);
    EXPECT_EQ(recorder.days[0], utc(2026, 4, 15));
    EXPECT_EQ(cal.view->selectedDate(), utc(2026, 4, 15));
    EXPECT_EQ(cal.selected(), std::make_pair(2, 3));
    // The recorder is declared after the calendar and so destroyed first; the view must not keep a
    // pointer to it.
    cal.view->setDelegate(nullptr);
}

TEST(CalendarView, DatesAreReducedToTheLocalDay)
{
    struct Case {
        const char* zone;
        int64_t given;
        int64_t selectedDay;
        const char* title;
    } cases[] = {
        // 00:00 UTC of 1 March is 28 February, 19:00 in New York.
        {"America/New_York", utc(2026, 3, 1), utc(2026, 2, 28), "February, 2026"},
        // Local midnight of 1 March is 05:00 UTC.
        {"America/New_York", utc(2026, 3, 1, 5), utc(2026, 3, 1), "March, 2026"},
        // 1 March, 09:00 in Tokyo.
        {"Asia/Tokyo", utc(2026, 3, 1), utc(2026, 3, 1), "March, 2026"},
        // 28 February, 20:00 UTC is already 1 March in Tokyo.
        {"Asia/Tokyo", utc(2026, 2, 28, 20), utc(2026, 3, 1), "March, 2026"},
    };
    for (const Case& c : cases) {
        // Set before the calendar is built and, being declared first, restored after it is gone.
        TimeZone zone(c.zone);
        Calendar cal;
        cal.view->setDate(c.given);
        cal.view->setSelectedDate(c.given);
        EXPECT_EQ(cal.view->selectedDate(), c.selectedDay) << c.zone;
        EXPECT_EQ(cal.title().toStdString(), c.title) << c.zone;
        EXPECT_NE(cal.selected(), std::make_pair(-1, -1)) << c.zone;
    }
}

TEST(CalendarView, StepsAndTodayMarkerKeepToUtcDaysInEveryZone)
{
    for (const char* name : {"America/New_York", "Asia/Tokyo"}) {
        TimeZone zone(name);
        // 1 March, 02:00 UTC: still 28 February in New York, already 11:00
        // on 1 March in Tokyo; the marker is on the UTC day either way.
        Calendar cal("en_US", utc(2026, 3, 1, 2));
        cal.view->setDate(utc(2026, 1, 15, 12));
        // 1 February 00:00 UTC is still 31 January in New York, so a step that read its own result
        // as local time would get stuck in January.
        cal.view->nextMonth();
        EXPECT_EQ(cal.title().toStdString(), "February, 2026") << name;
        cal.view->nextMonth();
        EXPECT_EQ(cal.title().toStdString(), "March, 2026") << name;
        int todays = 0;
        for (int r = 0; r < KWCalendarView::kRows; ++r)
            for (int c = 0; c < KWCalendarView::kColumns; ++c)
                if (cal.cell(r, c)->isToday()) {
                    ++todays;
                    EXPECT_EQ(cal.dateAt(r, c), utc(2026, 3, 1)) << name;
                }
        // Counting catches a missing marker as well as a second one, which the check inside the
        // loop alone would not.
        EXPECT_EQ(todays, 1) << name;
    }
}

TEST(CalendarView, PictureOfAMonth)
{
    Calendar cal("en_US", utc(2026, 3, 18, 12));
    cal.view->setDate(utc(2026, 3, 18, 12));
    // The selected day differs from the clock's today, so the two marks can be sampled in separate
    // cells.
    cal.view->setSelectedDate(utc(2026, 3, 9, 12));
    const QImage shot = cal.view->grab().toImage();
    ASSERT_TRUE(shot.save(QDir::temp().filePath("tavrel-month-calendar.png")));
    // The selection's red oval in the cell of the 9th (row 1, column 1).
    const QRect ninth = cal.cell(1, 1)->geometry();
    // Cell geometry is used directly as image coordinates, which requires the buttons to be direct
    // children of the view and a device pixel ratio of 1.
    const QColor inOval = shot.pixelColor(ninth.left() + 6, ninth.center().y() - 1);
    EXPECT_GT(inOval.red(), 200);
    EXPECT_LT(inOval.green(), 60);
    // Today's green line along the bottom of the 18th (row 2, column 3).
    const QRect today = cal.cell(2, 3)->geometry();
    const QColor marker = shot.pixelColor(today.center().x(), today.bottom());
    EXPECT_GT(marker.green(), 100);
    EXPECT_LT(marker.red(), 60);
}

}  // namespace
