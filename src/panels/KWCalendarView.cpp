/*
 * Shows one month as a fixed grid of child widgets that are created under object names and then
 * looked up by them. setDate and stepMonth both go through showMonth, which stores the date, deals
 * the month's days out to the cells again and rewrites the title. Dates given to setDate and
 * setSelectedDate are first reduced to their local day by toUTC; the grid then counts in whole UTC
 * days, so a daylight saving change can't shift a cell. A click travels from the cell to
 * cellClicked, which records the day and then tells the delegate.
 */
#include "panels/KWCalendarView.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

#include "panels/KWCalendarBackground.h"
#include "panels/KWCalendarCell.h"
#include "panels/KWCalendarViewDelegate.h"
#include "platform/IClock.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr qint64 kJulianDayOf1970 = 2440588;

constexpr int kMargin = 8;
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 24;
constexpr int kTitleHeight = 24;
constexpr int kLabelHeight = 16;
constexpr int kLabelsTop = kMargin + kTitleHeight + 4;
constexpr int kGridTop = kLabelsTop + kLabelHeight + 2;
constexpr int kWidth = 2 * kMargin + KWCalendarView::kColumns * kCellWidth;
constexpr int kHeight = kGridTop + KWCalendarView::kRows * kCellHeight + kMargin;

// Rounds toward minus infinity, where C++ division rounds toward zero. Plain division would merge
// the last day before 1970 with the first day of 1970: -1 / 86400 is 0 with remainder -1, so the
// signs differ and the result becomes -1.
int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// 1 Sunday .. 7 Saturday, from Qt's 1 Monday .. 7 Sunday.
int weekdayNumber(int qtDay)
{
    return qtDay % 7 + 1;
}

}  // namespace

KWCalendarView::KWCalendarView(const IClock* clock, QWidget* parent) : QWidget(parent), m_clock(clock)
{
    // viewDidLoad looks the children up by name and lays out the month of m_date, so both have to
    // be in place before it runs.
    m_date = now();
    buildView();
    viewDidLoad();
}

KWCalendarView::~KWCalendarView() = default;

int64_t KWCalendarView::now() const
{
    return m_clock ? m_clock->now() : QDateTime::currentSecsSinceEpoch();
}

QDate KWCalendarView::utcDay(int64_t date)
{
    return QDate::fromJulianDay(kJulianDayOf1970 + floorDiv(date, kSecondsPerDay));
}

int64_t KWCalendarView::utcMidnight(const QDate& day)
{
    return (day.toJulianDay() - kJulianDayOf1970) * kSecondsPerDay;
}

void KWCalendarView::buildView()
{
    // The control's fixed arrangement; the wiring below finds its parts by
    // their identifiers.
    setFixedSize(kWidth, kHeight);
    // Created first, because later siblings stack above earlier ones and the background spans the
    // whole control.
    auto* background = new KWCalendarBackground(this);
    background->setObjectName(QStringLiteral("background"));
    background->setGeometry(0, 0, kWidth, kHeight);

    auto* prev = new QToolButton(this);
    prev->setObjectName(QStringLiteral("prev"));
    prev->setArrowType(Qt::LeftArrow);
    prev->setAutoRaise(true);
    prev->setGeometry(kMargin, kMargin, kTitleHeight, kTitleHeight);
    connect(prev, &QToolButton::clicked, this, [this] { prevMonth(); });
    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("next"));
    next->setArrowType(Qt::RightArrow);
    next->setAutoRaise(true);
    next->setGeometry(kWidth - kMargin - kTitleHeight, kMargin, kTitleHeight, kTitleHeight);
    connect(next, &QToolButton::clicked, this, [this] { nextMonth(); });

    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setGeometry(kMargin + kTitleHeight, kMargin, kWidth - 2 * (kMargin + kTitleHeight), kTitleHeight);
    m_calendarTitle = title;

    for (int k = 1; k <= kColumns; ++k) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("day%1").arg(k));
        label->setAlignment(Qt::AlignCenter);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        label->setFont(small);
        label->setGeometry(kMargin + (k - 1) * kCellWidth, kLabelsTop, kCellWidth, kLabelHeight);
    }
    for (int n = 1; n <= kRows * kColumns; ++n) {
        auto* cell = new KWCalendarCell(this);
        cell->setObjectName(QStringLiteral("c%1").arg(n));
        // Cells are numbered from 1 along the rows: n = 10 gives row 1, column 2. viewDidLoad
        // turns this round with kColumns * r + c + 1, so the two must change together.
        const int r = (n - 1) / kColumns;
        const int c = (n - 1) % kColumns;
        cell->setGeometry(kMargin + c * kCellWidth, kGridTop + r * kCellHeight, kCellWidth, kCellHeight);
    }
}

QWidget* KWCalendarView::viewByID(const QString& identifier) const
{
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->objectName() == identifier)
            return widget;
    }
    return nullptr;
}

void KWCalendarView::viewDidLoad()
{
    for (int k = 1; k <= kColumns; ++k)
        m_dayLabels[k - 1] = qobject_cast<QLabel*>(viewByID(QStringLiteral("day%1").arg(k)));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            auto* cell = dynamic_cast<KWCalendarCell*>(viewByID(QStringLiteral("c%1").arg(kColumns * r + c + 1)));
            m_dayCells[r][c] = cell;
            // A cell that isn't found stays null in the table, which is why the loops over
            // m_dayCells test each pointer.
            if (!cell)
                continue;
            cell->setOwner(this);
            connect(cell, &QAbstractButton::clicked, this, [this, cell] { cellClicked(cell); });
        }
    }
    labelWeekdays();
    if (auto* background = dynamic_cast<KWCalendarBackground*>(viewByID(QStringLiteral("background"))))
        background->setBackgroundColor(m_backgroundColor);
    layoutCalendar();
}

int KWCalendarView::firstWeekday() const
{
    return weekdayNumber(locale().firstDayOfWeek());
}

int KWCalendarView::colForDay(int weekday) const
{
    // The remainder is negative when the weekday comes before the first day of the week, so a week
    // is added and reduced again. With Monday first (2), Sunday (1) gives -1, then 6, the last
    // column.
    return (((weekday - firstWeekday()) % kColumns) + kColumns) % kColumns;
}

void KWCalendarView::labelWeekdays()
{
    const QLocale loc = locale();
    // Names listed from Sunday, the calendar's weekday 1.
    for (int i = 0; i < kColumns; ++i) {
        const int qtDay = i == 0 ? 7 : i;
        // The label is chosen by the same mapping that layoutCalendar uses for the first of the
        // month, which keeps the headings above their days.
        QLabel* label = m_dayLabels[colForDay(i + 1)];
        if (label)
            label->setText(loc.toUpper(loc.standaloneDayName(qtDay, QLocale::ShortFormat)));
    }
}

// The calendar day is read in local time and then written as a UTC midnight. At two hours east of
// UTC, 82800 (23:00 on 1 January 1970) is already 2 January, so the result is 86400. Applying it
// to its own result isn't harmless: west of UTC that midnight still belongs to the previous local
// day.
int64_t KWCalendarView::toUTC(int64_t date)
{
    const QDate local = QDateTime::fromSecsSinceEpoch(date, Qt::LocalTime).date();
    return utcMidnight(local);
}

bool KWCalendarView::isSameDate(std::optional<int64_t> a, std::optional<int64_t> b)
{
    // A missing date equals nothing, not even another missing one, so blank cells don't become
    // selected while there is no selection.
    if (!a || !b)
        return false;
    return floorDiv(*a, kSecondsPerDay) == floorDiv(*b, kSecondsPerDay);
}

int64_t KWCalendarView::monthDay(int n) const
{
    const QDate shown = utcDay(m_date);
    return utcMidnight(QDate(shown.year(), shown.month(), n));
}

int KWCalendarView::lastDayOfTheMonth() const
{
    return utcDay(m_date).daysInMonth();
}

void KWCalendarView::setDate(int64_t date)
{
    showMonth(toUTC(date));
}

void KWCalendarView::showMonth(int64_t utcDate)
{
    m_date = utcDate;
    layoutCalendar();
    updateTitle();
}

void KWCalendarView::updateTitle()
{
    if (!m_calendarTitle)
        return;
    const QLocale loc = locale();
    const QDate shown = utcDay(m_date);
    QString name = loc.standaloneMonthName(shown.month(), QLocale::LongFormat);
    // Only the first letter is raised, since some locales write month names in lower case.
    if (!name.isEmpty())
        name = loc.toUpper(name.left(1)) + name.mid(1);
    m_calendarTitle->setText(QStringLiteral("%1, %2").arg(name).arg(shown.year()));
}

void KWCalendarView::layoutCalendar()
{
    for (auto& row : m_dayCells) {
        for (KWCalendarCell* cell : row) {
            if (!cell)
                continue;
            // Cells outside the month keep this empty state, and cellClicked uses the missing date
            // to ignore them.
            cell->setRepresentedDate(std::nullopt);
            cell->setSelected(false);
        }
    }
    const QDate first = utcDay(monthDay(1));
    int c = colForDay(weekdayNumber(first.dayOfWeek()));
    int n = 1;
    const int last = lastDayOfTheMonth();
    // Six rows are enough for the worst case: 31 days starting in the last column take 1 + 28 + 2.
    // The starting column applies to the first row alone, as c is set back to 0 after each row.
    for (int r = 0; r < kRows; ++r) {
        for (; c < kColumns && n <= last; ++c, ++n) {
            KWCalendarCell* cell = m_dayCells[r][c];
            if (!cell)
                continue;
            const int64_t day = monthDay(n);
            cell->setRepresentedDate(day);
            cell->setSelected(isSameDate(day, m_selectedDate));
        }
        c = 0;
    }
}

void KWCalendarView::setSelectedDate(int64_t date)
{
    m_selectedDate = toUTC(date);
    for (auto& row : m_dayCells)
        for (KWCalendarCell* cell : row)
            if (cell)
                cell->setSelected(isSameDate(cell->representedDate(), m_selectedDate));
}

void KWCalendarView::cellClicked(KWCalendarCell* cell)
{
    if (!cell || !cell->representedDate())
        return;
    for (auto& row : m_dayCells)
        for (KWCalendarCell* other : row)
            if (other)
                other->setSelected(false);
    cell->setSelected(true);
    // The cell's date is already a UTC midnight, so it is stored without toUTC. The marks and
    // m_selectedDate are settled before the delegate is called, so it can read the new selection.
    m_selectedDate = cell->representedDate();
    if (m_delegate)
        m_delegate->didSelectDate(*m_selectedDate);
}

void KWCalendarView::stepMonth(int delta)
{
    const QDate shown = utcDay(m_date);
    // Counting from the first of the month keeps the day valid in every target month; the
    // selection isn't touched.
    const QDate target = QDate(shown.year(), shown.month(), 1).addMonths(delta);
    // The adjacent month's first day is already a UTC day: reducing it to
    // the local day again would land on the month before, west of UTC.
    showMonth(utcMidnight(target));
}

void KWCalendarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The locale decides the first column of the week as well as the names, so labels and days
    // have to be placed again together.
    if (event->type() == QEvent::LocaleChange) {
        labelWeekdays();
        layoutCalendar();
        updateTitle();
    }
}
