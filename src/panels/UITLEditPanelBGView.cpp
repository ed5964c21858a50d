#include "panels/UITLEditPanelBGView.h"

#include <QPaintEvent>
#include <QPainter>

UITLEditPanelBGView::UITLEditPanelBGView(QWidget* parent) : QWidget(parent) {}

void UITLEditPanelBGView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(241, 241, 241));
    const qreal w = width();
    const qreal h = height();
    // Strokes sit on the pixel grid, so a 1-point line stays one crisp pixel.
    painter.setPen(QPen(QColor(206, 206, 206), 1.0));
    painter.drawRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0));
    painter.setPen(QPen(QColor(233, 233, 233), 1.0));
    painter.drawLine(QPointF(w / 2.0 - 0.5, 0.0), QPointF(w / 2.0 - 0.5, h));
}
