/*
 * Paints a text link and computes its size hint from the same font, so that the two agree.
 */
#include "shell/TLLinkButton.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/qt/TLQtFonts.h"

namespace {

QFont linkFont()
{
    QFont font = TLQtFonts::fontFor(TLFont("HelveticaNeue", 14));
    font.setUnderline(true);
    return font;
}

} // namespace

TLLinkButton::TLLinkButton(const QString& title, Qt::Alignment alignment, QWidget* parent)
    : QAbstractButton(parent), m_alignment(alignment)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize TLLinkButton::sizeHint() const
{
    const QFontMetrics metrics(linkFont());
    // Four pixels are added each way: a title 80 wide and 17 high asks for 84 by 21.
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
}

void TLLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(linkFont());
    painter.setPen(isDown() ? QColor(0, 0, 160) : QColor(0, 0, 255));
    painter.drawText(rect(), m_alignment | Qt::AlignVCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(QColor(30, 175, 247), 1, Qt::DotLine));
        // A one-pixel outline reaches one pixel beyond the rectangle's size, so without the
        // reduction its right and lower sides would be cut off.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
