/*
 * Joins a footnotes strip to a Qt widget: the strip's request for display schedules a repaint,
 * which has the strip draw the dirty rectangle.
 */
#include "canvas/qt/UITLFootenotesWidget.h"

#include <QPaintEvent>
#include <QPainter>

#include "canvas/UITLFootenotesView.h"
#include "platform/qt/TLQtSurface.h"

UITLFootenotesWidget::UITLFootenotesWidget(UITLFootenotesView* strip, const TLQtImageCatalogue* images,
                                           QWidget* parent)
    : QWidget(parent), m_strip(strip), m_images(images)
{
    // update() only schedules painting, so several requests before the next paint event are
    // merged.
    if (m_strip)
        m_strip->setNeedsDisplayHandler([this] { update(); });
}

void UITLFootenotesWidget::paintEvent(QPaintEvent* event)
{
    if (!m_strip)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TLQtSurface surface(painter, m_images);
    const QRect dirty = event->rect();
    m_strip->drawRect(surface, TLRect(dirty.x(), dirty.y(), dirty.width(), dirty.height()));
}
