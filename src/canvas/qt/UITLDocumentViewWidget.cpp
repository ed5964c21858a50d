/*
 * Connects a canvas view to Qt: paint requests, outside resizes and zoom gestures go to the view,
 * and the view's redraw and size requests come back through the host interface. The two sizes must
 * agree without echoing each other, which m_applyingSize and the comparison in resizeEvent() see
 * to. The view is not owned, and calls that need it are skipped when it is null.
 */
#include "canvas/qt/UITLDocumentViewWidget.h"

#include <cmath>

#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "canvas/UITLDrawableDocumentView.h"
#include "platform/qt/TLQtSurface.h"

UITLDocumentViewWidget::UITLDocumentViewWidget(UITLDrawableDocumentView* view, const TLQtImageCatalogue* images,
                                               QWidget* parent)
    : QWidget(parent), m_view(view), m_images(images)
{
    // Qt won't erase the background before painting, so the view's drawing has to cover the whole
    // dirty area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    if (m_view) {
        m_view->setHost(this);
        const TLRect frame = m_view->frame();
        // Rounded up so that a fractional frame fits: 800.2 needs 801 pixels.
        resize(static_cast<int>(std::ceil(frame.width)), static_cast<int>(std::ceil(frame.height)));
    }
}

UITLDocumentViewWidget::~UITLDocumentViewWidget()
{
    // Another widget may have become the host since; its registration is left alone.
    if (m_view && m_view->host() == this)
        m_view->setHost(nullptr);
}

TLRect UITLDocumentViewWidget::visibleRect() const
{
    // What the clip view shows, in the canvas's coordinates, also where the
    // canvas is narrower than the clip view or not painted yet.
    if (!parentWidget())
        return TLRect(0, 0, width(), height());
    // Scrolling moves this widget the opposite way inside its parent: scrolled down by 120, its y
    // is -120 and the visible area starts at 120.
    const QPoint origin = -pos();
    return TLRect(origin.x(), origin.y(), parentWidget()->width(), parentWidget()->height());
}

TLRect UITLDocumentViewWidget::superviewFrame() const
{
    if (!parentWidget())
        return TLRect();
    const QRect r = parentWidget()->geometry();
    return TLRect(r.x(), r.y(), r.width(), r.height());
}

void UITLDocumentViewWidget::setNeedsDisplay(const TLRect& rect)
{
    const QRectF r(rect.x, rect.y, rect.width, rect.height);
    // Rounds outwards, so pixels only partly covered are repainted too.
    update(r.toAlignedRect());
}

void UITLDocumentViewWidget::frameSizeChanged(const TLSize& size)
{
    // resize() can call resizeEvent() at once; the flag stops the view's own size from being sent
    // back to it.
    m_applyingSize = true;
    resize(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
    m_applyingSize = false;
}

void UITLDocumentViewWidget::paintEvent(QPaintEvent* event)
{
    if (!m_view)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect dirty = event->rect();
    painter.setClipRect(dirty);
    TLQtSurface surface(painter, m_images);
    m_view->drawRect(surface, TLRect(dirty.x(), dirty.y(), dirty.width(), dirty.height()));
}

void UITLDocumentViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_view || m_applyingSize)
        return;
    const TLRect frame = m_view->frame();
    // Compared after rounding up, so a frame 800.2 wide matches an 801-pixel widget and keeps its
    // fraction. This also covers a resize event that Qt delivers later, when the flag is already
    // down.
    if (std::ceil(frame.width) != width() || std::ceil(frame.height) != height())
        m_view->setFrameSize(TLSize(width(), height()));
}

bool UITLDocumentViewWidget::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && m_view) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_view->magnifyWithEvent(gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

void UITLDocumentViewWidget::wheelEvent(QWheelEvent* event)
{
    // Without Ctrl the scroll view scrolls.
    if (!m_view || !(event->modifiers() & Qt::ControlModifier)) {
        // Ignoring the event lets Qt pass it to the parent.
        event->ignore();
        return;
    }
    // One notch (120 units) is a tenth of the zoom, as a small pinch would be.
    const QPoint delta = event->angleDelta();
    // Vertical movement wins; the horizontal value is used only when there is none.
    const int units = delta.y() != 0 ? delta.y() : delta.x();
    if (units != 0)
        m_view->magnifyWithEvent(units / 120.0 * 0.1);
    event->accept();
}
