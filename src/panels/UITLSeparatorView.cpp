#include "panels/UITLSeparatorView.h"

#include <QPainter>

UITLSeparatorView::UITLSeparatorView(QWidget* parent) : QWidget(parent) {}

void UITLSeparatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fillColor);
}
