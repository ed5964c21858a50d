/*
 * Draws a small button by hand, a grey rounded box with red text. sizeHint and paintEvent use the
 * same font, so the measured width suits the drawn text.
 */
#include "shell/UITLEditButton.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/qt/TLQtFonts.h"

UITLEditButton::UITLEditButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
}

QSize UITLEditButton::sizeHint() const
{
    const QFontMetrics metrics(TLQtFonts::fontFor(TLFont("HelveticaNeue", 12)));
    // Text 40 wide gives a button 60 wide; paintEvent insets its text box by 5 on each side,
    // leaving 50.
    return {metrics.horizontalAdvance(text()) + 20, 19};
}

void UITLEditButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving in by half a unit keeps the outline, 1 wide, wholly inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(201, 201, 201), 1));
    painter.setBrush(QColor(227, 227, 227));
    painter.drawRoundedRect(bounds, 4, 4);
    painter.setFont(TLQtFonts::fontFor(TLFont("HelveticaNeue", 12)));
    painter.setPen(Qt::red);
    // One point above the lower edge, as in a frame that grows upwards.
    painter.drawText(QRectF(5, height() - 1 - 17, width() - 10, 17), Qt::AlignCenter, text());
}
