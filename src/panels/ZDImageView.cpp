/*
 * Shows one pixmap at a sub-pixel position by splitting a fractional frame into whole-pixel widget
 * geometry, set in setFrameRect(), and the leftover fraction, which paintEvent() adds when it
 * draws.
 */
#include "panels/ZDImageView.h"

#include <cmath>

#include <QPainter>

ZDImageView::ZDImageView(QPixmap image, int tag, QWidget* parent)
    : QWidget(parent), m_image(std::move(image)), m_tag(tag)
{
    // The slider itself takes the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZDImageView::setImage(QPixmap image)
{
    m_image = std::move(image);
    update();
}

void ZDImageView::setFrameRect(const QRectF& frame)
{
    m_frame = frame;
    // Rounding goes outwards so that no edge is cut off: left 10.4 with width 16 gives a widget
    // from 10 to 27, and the picture starts 0.4 inside it.
    const int left = static_cast<int>(std::floor(frame.left()));
    const int top = static_cast<int>(std::floor(frame.top()));
    const int right = static_cast<int>(std::ceil(frame.right()));
    const int bottom = static_cast<int>(std::ceil(frame.bottom()));
    setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    update();
}

void ZDImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(m_frame.left() - std::floor(m_frame.left()), m_frame.top() - std::floor(m_frame.top()),
                        m_frame.width(), m_frame.height());
    painter.drawPixmap(target, m_image, QRectF(QPointF(0, 0), m_image.size()));
}
