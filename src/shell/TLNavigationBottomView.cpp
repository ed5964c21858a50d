/*
 * Paints the bar's background, a gradient that darkens downwards, and a one-pixel edge around it.
 */
#include "shell/TLNavigationBottomView.h"

#include <QLinearGradient>
#include <QPainter>

void TLNavigationBottomView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0.0, QColor(228, 228, 228));
    gradient.setColorAt(1.0, QColor(217, 217, 217));
    painter.fillRect(bounds, gradient);
    painter.setPen(QPen(QColor(194, 194, 194), 1));
    // The half-pixel inset keeps the full width of the line inside the widget.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.end();
    QWidget::paintEvent(event);
}
