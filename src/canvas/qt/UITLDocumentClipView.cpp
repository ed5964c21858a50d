/*
 * Fills the whole widget with white on every paint, whichever part was asked for, as the
 * background behind the canvas.
 */
#include "canvas/qt/UITLDocumentClipView.h"

#include <QPaintEvent>
#include <QPainter>

UITLDocumentClipView::UITLDocumentClipView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void UITLDocumentClipView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
