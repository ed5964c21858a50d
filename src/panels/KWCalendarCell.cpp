/*
 * Shows one day of a month grid, taking its colours and current time from the owning view. The
 * selection is a flag of this class, separate from the checked state of QAbstractButton.
 */
#include "panels/KWCalendarCell.h"

#include <QPainter>
#include <QDateTime>

#include "panels/KWCalendarView.h"

KWCalendarCell::KWCalendarCell(QWidget* parent) : QAbstractButton(parent)
{
    // Clicking a day leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void KWCalendarCell::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void KWCalendarCell::setRepresentedDate(std::optional<int64_t> date)
{
    m_representedDate = date;
    // A cell without a date gets an empty text.
    setText(date ? QString::number(KWCalendarView::utcDay(*date).day()) : QString());
}

bool KWCalendarCell::isToday() const
{
    if (!m_representedDate)
        return false;
    // Without an owner the system clock is used.
    const int64_t now = m_owner ? m_owner->now() : QDateTime::currentSecsSinceEpoch();
    return KWCalendarView::isSameDate(m_representedDate, now);
}

QSize KWCalendarCell::sizeHint() const
{
    return QSize(30, 24);
}

void KWCalendarCell::paintEvent(QPaintEvent*)
{
    if (!m_owner)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.save();
    painter.fillRect(bounds, m_owner->backgroundColor());
    if (m_representedDate) {
        if (m_selected) {
            // A 30 by 24 cell gives an oval of 23 by 17 at (3.5, 2.5), drawn before the text so
            // that the number stays on top.
            QRectF oval = bounds.adjusted(3.5, 3.5, -3.5, -3.5);
            oval.translate(0, -1);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_owner->selectionColor());
            painter.drawEllipse(oval);
        }
        const QFontMetricsF metrics(font());
        const double textHeight = metrics.height();
        // Centres one line of text, then lifts it by 1: a 14 high text in a 24 high cell starts at
        // 4.
        const QRectF textRect(bounds.x(), bounds.y() + (bounds.height() - textHeight) / 2.0 - 1.0, bounds.width(),
                              textHeight);
        painter.setFont(font());
        painter.setPen(m_owner->textColor());
        painter.drawText(textRect, Qt::AlignHCenter | Qt::TextWordWrap, text());

        painter.setPen(QPen(m_owner->dayMarkerColor(), 0.3));
        painter.drawLine(QPointF(bounds.left(), bounds.top()), QPointF(bounds.right() + 1, bounds.top()));
        if (isToday()) {
            painter.setPen(QPen(m_owner->todayMarkerColor(), 4.0, Qt::SolidLine, Qt::FlatCap));
            // In a 24 high cell the 4 wide pen is centred on y 25 and covers 23 to 27, so clipping
            // to the widget leaves only its upper edge.
            painter.drawLine(QPointF(bounds.left(), bounds.bottom() + 1), QPointF(bounds.right() + 1, bounds.bottom() + 1));
        }
    }
    painter.restore();
}
