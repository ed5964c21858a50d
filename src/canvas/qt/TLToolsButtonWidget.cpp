/*
 * Paints a named catalogue image at an opacity and runs an action on a completed left click.
 * Changing the name or opacity schedules a repaint, and the image is looked up by name at each
 * paint.
 */
#include "canvas/qt/TLToolsButtonWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/TLQtImageCatalogue.h"

TLToolsButtonWidget::TLToolsButtonWidget(const TLQtImageCatalogue* images, QWidget* parent)
    : QWidget(parent), m_images(images)
{
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
}

void TLToolsButtonWidget::setImageName(const std::string& name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    update();
}

void TLToolsButtonWidget::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void TLToolsButtonWidget::paintEvent(QPaintEvent*)
{
    if (!m_images || m_opacity <= 0.0)
        return;
    const QImage image = m_images->image(m_imageName);
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);
    // The image is stretched to the widget's size, without keeping its proportions.
    painter.drawImage(QRectF(rect()), image);
}

void TLToolsButtonWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TLToolsButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool pressed = m_pressed;
    m_pressed = false;
    // A click counts only if the left button went down here and comes up inside; dragging out
    // before release cancels it.
    if (pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action) {
        // The action may take this button away; run a copy.
        auto action = m_action;
        action();
    }
}
