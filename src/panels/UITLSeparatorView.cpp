/*
 * Paints its whole area in one settable colour, a light grey until another is set.
 */
#include "panels/UITLSeparatorView.h"

#include <QPainter>

UITLSeparatorView::UITLSeparatorView(QWidget* parent) : QWidget(parent), m_fillColor(210, 210, 210)
{
}

void UITLSeparatorView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), m_fillColor);
}
