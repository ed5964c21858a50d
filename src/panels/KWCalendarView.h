#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QColor>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class IClock;
class KWCalendarCell;
class KWCalendarViewDelegate;


// A month calendar: the month's name and year, seven weekday labels in the
// order the user's locale starts its week with, six weeks of day buttons,
// and buttons to the previous and next month. Dates are seconds since 1970
// at 00:00 UTC of their day; the arithmetic is on whole UTC days.
class KWCalendarView : public QWidget {
public:
    static constexpr int kRows = 6;
    static constexpr int kColumns = 7;

    // Without a clock, the system's.
    explicit KWCalendarView(const IClock* clock = nullptr, QWidget* parent = nullptr);
    ~KWCalendarView() override;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& color) { m_selectionColor = color; }
    QColor todayMarkerColor() const { return m_todayMarkerColor; }
    void setTodayMarkerColor(const QColor& color) { m_todayMarkerColor = color; }
    QColor dayMarkerColor() const { return m_dayMarkerColor; }
    void setDayMarkerColor(const QColor& color) { m_dayMarkerColor = color; }

    // Not owned; the delegate clears itself before it goes.
    KWCalendarViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(KWCalendarViewDelegate* delegate) { m_delegate = delegate; }

    int64_t date() const { return m_date; }
    // Shows the month of the date's day in the local time zone.
    void setDate(int64_t date);
    std::optional<int64_t> selectedDate() const { return m_selectedDate; }
    // Selects the date's day in the local time zone; the shown month stays.
    void setSelectedDate(int64_t date);

    QLabel* calendarTitle() const { return m_calendarTitle.data(); }
    const std::array<QLabel*, kColumns>& dayLabels() const { return m_dayLabels; }
    const std::array<std::array<KWCalendarCell*, kColumns>, kRows>& dayCells() const { return m_dayCells; }
    // The first direct child with the object name, or none.
    QWidget* viewByID(const QString& identifier) const;

    void cellClicked(KWCalendarCell* cell);
    void nextMonth() { stepMonth(1); }
    void prevMonth() { stepMonth(-1); }
    void stepMonth(int delta);
    void layoutCalendar();
    // Day n of the shown month at 00:00 UTC.
    int64_t monthDay(int n) const;
    int lastDayOfTheMonth() const;
    // The column of a weekday (1 Sunday .. 7 Saturday) by the locale's first
    // day of the week.
    int colForDay(int weekday) const;
    // The locale's first day of the week, 1 Sunday .. 7 Saturday.
    int firstWeekday() const;
    // The date's day in the local time zone, as that day at 00:00 UTC.
    static int64_t toUTC(int64_t date);
    static bool isSameDate(std::optional<int64_t> a, std::optional<int64_t> b);
    // The UTC day of a date, and a day's 00:00 UTC.
    static QDate utcDay(int64_t date);
    static int64_t utcMidnight(const QDate& day);

    int64_t now() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildView();
    void viewDidLoad();
    void labelWeekdays();
    // Shows the month of a date that is already a UTC day.
    void showMonth(int64_t utcDate);
    void updateTitle();

    const IClock* m_clock;
    QColor m_backgroundColor = Qt::white;
    QColor m_textColor = Qt::black;
    QColor m_selectionColor = Qt::red;
    QColor m_todayMarkerColor = Qt::green;
    QColor m_dayMarkerColor = Qt::darkGray;
    KWCalendarViewDelegate* m_delegate = nullptr;
    int64_t m_date = 0;
    std::optional<int64_t> m_selectedDate;
    QPointer<QLabel> m_calendarTitle;
    std::array<QLabel*, kColumns> m_dayLabels{};
    std::array<std::array<KWCalendarCell*, kColumns>, kRows> m_dayCells{};
};
