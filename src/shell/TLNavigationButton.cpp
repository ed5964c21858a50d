/*
 * Holds a tile's path, title and picture, and paints them through the cell with a border that
 * turns blue on focus.
 */
#include "shell/TLNavigationButton.h"

#include <QPainter>

TLNavigationButton::TLNavigationButton(std::string identifier, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_identifier(std::move(identifier))
{
    setText(title);
    setToolTip(title);
    // Only a starting size; the delegate's `placeButtons` sets the real frame.
    setGeometry(0, 0, 100, 100);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void TLNavigationButton::setImage(const QImage& image)
{
    m_image = image;
    // Set for a null image too, in which case the cell draws only the title.
    m_hasImage = true;
    update();
}

void TLNavigationButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    painter.fillRect(bounds, Qt::white);
    m_cell.drawWithFrame(painter, bounds, m_image, text());
    QPen pen(hasFocus() ? QColor(30, 175, 247) : QColor(237, 244, 247), 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A 2-point line centred on the bounds shows its inner half.
    painter.drawRect(bounds);
}
