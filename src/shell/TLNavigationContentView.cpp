/*
 * Paints the ground behind the tiles and passes resizes on to the delegate.
 */
#include "shell/TLNavigationContentView.h"

#include <QPainter>

#include "shell/TLNavigationTableDelegate.h"

TLNavigationContentView::TLNavigationContentView(QWidget* parent) : QWidget(parent)
{
}

void TLNavigationContentView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(250, 250, 250));
    QWidget::paintEvent(event);
}

void TLNavigationContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Null until `setNavigationDelegate` is called, and a resize can come before that.
    if (_navigationDelegate)
        _navigationDelegate->contentFrameChanged();
}
