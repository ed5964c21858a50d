#include "canvas/qt/UITLEditingDocumentViewWidget.h"

#include <cmath>

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "canvas/UITLDocumentView.h"
#include "platform/qt/TLQtCursorArea.h"

namespace {
TLMouseEvent toEvent(const QPointF& position, int32_t clickCount)
{
    return TLMouseEvent{TLPoint(position.x(), position.y()), clickCount};
}
}  // namespace

UITLEditingDocumentViewWidget::UITLEditingDocumentViewWidget(UITLDocumentView* view, const TLQtImageCatalogue* images,
                                                             QWidget* parent)
    : UITLDocumentViewWidget(view, images, parent), m_editing(view)
{
    setFocusPolicy(Qt::ClickFocus);
    m_cursorArea = std::make_unique<TLQtCursorArea>(images, [this](const QCursor& cursor) { setCursor(cursor); });
    if (m_editing)
        m_editing->setCursorArea(m_cursorArea.get());
}

UITLEditingDocumentViewWidget::~UITLEditingDocumentViewWidget()
{
    if (m_editing)
        m_editing->setCursorArea(nullptr);
}

void UITLEditingDocumentViewWidget::scrollToPoint(TLPoint origin)
{
    QScrollArea* scroll = nullptr;
    for (QWidget* w = parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    if (!scroll)
        return;
    // Scroll bars clamp what lies beyond the canvas.
    scroll->horizontalScrollBar()->setValue(static_cast<int>(std::lround(origin.x)));
    scroll->verticalScrollBar()->setValue(static_cast<int>(std::lround(origin.y)));
}

void UITLEditingDocumentViewWidget::press(QMouseEvent* event, int32_t clickCount)
{
    if (!m_editing)
        return;
    const TLMouseEvent e = toEvent(event->position(), clickCount);
    if (event->button() == Qt::LeftButton)
        m_editing->mouseDown(e);
    else if (event->button() == Qt::RightButton)
        m_editing->rightMouseDown(e);
}

void UITLEditingDocumentViewWidget::mousePressEvent(QMouseEvent* event)
{
    press(event, 1);
}

void UITLEditingDocumentViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click, as a press with its count.
    press(event, 2);
}

void UITLEditingDocumentViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_editing)
        return;
    const TLMouseEvent e = toEvent(event->position(), 0);
    if (event->buttons() & Qt::LeftButton)
        m_editing->mouseDragged(e);
    else
        m_editing->mouseMoved(e);
}

void UITLEditingDocumentViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_editing)
        return;
    const TLMouseEvent e = toEvent(event->position(), 0);
    if (event->button() == Qt::LeftButton)
        m_editing->mouseUp(e);
    else if (event->button() == Qt::RightButton)
        m_editing->rightMouseUp(e);
}

void UITLEditingDocumentViewWidget::enterEvent(QEnterEvent* event)
{
    UITLDocumentViewWidget::enterEvent(event);
    if (m_editing)
        m_editing->mouseEntered(toEvent(event->position(), 0));
}

void UITLEditingDocumentViewWidget::leaveEvent(QEvent* event)
{
    UITLDocumentViewWidget::leaveEvent(event);
    if (m_editing)
        m_editing->mouseExited(toEvent(mapFromGlobal(QCursor::pos()).toPointF(), 0));
}

void UITLEditingDocumentViewWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_editing) {
        m_editing->cancelOperation();
        return;
    }
    UITLDocumentViewWidget::keyPressEvent(event);
}
