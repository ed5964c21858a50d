/*
 * Paints a tab button according to its selected flag and focus. A click does not change the flag,
 * so whoever handles the click must call `setSelected` on both tabs.
 */
#include "shell/TLNavigationSelectorButton.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/qt/TLQtFonts.h"

TLNavigationSelectorButton::TLNavigationSelectorButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void TLNavigationSelectorButton::setSelected(bool selected)
{
    _selected = selected;
    update();
}

void TLNavigationSelectorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    if (_selected) {
        QPainterPath arrow;
        // A rectangle with a pointed right side: at 150 by 32 the shoulders lie at x 142 and the
        // tip at (150, 16).
        arrow.moveTo(0, 0);
        arrow.lineTo(0, h);
        arrow.lineTo(w - 8, h);
        arrow.lineTo(w, h / 2);
        arrow.lineTo(w - 8, 0);
        arrow.closeSubpath();
        painter.fillPath(arrow, QColor(30, 175, 247));
    }
    painter.setPen(_selected ? Qt::white : Qt::black);
    painter.setFont(TLQtFonts::fontFor(TLFont("HelveticaNeue", 14)));
    // 6 points above the lower edge, as the title sits in a flipped-up frame.
    const QRectF titleRect(16, h - 6 - 20, 126, 20);
    // At a height of 32 the title's box runs from y 6 to 26.
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(QColor(30, 175, 247), 1, Qt::DotLine));
        // Inset by half a pixel, so the dotted line falls inside the button.
        painter.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    }
}
