/*
 * Translates Qt input into calls on the canvas view and lends that view three Qt helpers for as
 * long as the widget lives. Both kinds of press event go through press(), which takes a click
 * count from the counter and records the button in m_pressedButton. Moves and releases are judged
 * against that recorded button, so it decides whether the view sees a drag, a hover, the end of a
 * gesture or nothing. Without a view the input handlers send nothing.
 */
#include "canvas/qt/UITLEditingDocumentViewWidget.h"

#include <cmath>

#include <QContextMenuEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>

#include "canvas/ITLEditController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/qt/TLQtTextFieldHost.h"
#include "platform/qt/TLQtCursorArea.h"
#include "platform/qt/TLQtMenuPresenter.h"

namespace {
// Moves, entering and leaving pass a count of 0; presses and releases pass the count from
// m_clicks.
TLMouseEvent toEvent(const QPointF& position, int32_t clickCount)
{
    return TLMouseEvent{TLPoint(position.x(), position.y()), clickCount};
}
}  // namespace

UITLEditingDocumentViewWidget::UITLEditingDocumentViewWidget(UITLDocumentView* view, const TLQtImageCatalogue* images,
                                                             QWidget* parent)
    : UITLDocumentViewWidget(view, images, parent),
      m_editing(view),
      m_clicks(QGuiApplication::styleHints()->mouseDoubleClickInterval(),
               QGuiApplication::styleHints()->mouseDoubleClickDistance())
{
    setFocusPolicy(Qt::ClickFocus);
    // Right presses and releases come as mouse events, none is turned into
    // a context-menu event for this widget or its parents.
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_cursorArea = std::make_unique<TLQtCursorArea>(images, [this](const QCursor& cursor) { setCursor(cursor); });
    m_menus = std::make_unique<TLQtMenuPresenter>(this);
    m_textFields = std::make_unique<TLQtTextFieldHost>(this);
    // The view receives plain pointers while this widget keeps ownership, so the destructor has to
    // take them back. The field host is set only if the edit controller already exists here.
    if (m_editing) {
        m_editing->setCursorArea(m_cursorArea.get());
        m_editing->setMenuPresenter(m_menus.get());
        if (m_editing->editController())
            m_editing->editController()->setFieldHost(m_textFields.get());
    }
}

// This body runs before the members are destroyed, so the view drops its pointers while the
// helpers still exist. The view itself must outlive the widget, since it is called here.
UITLEditingDocumentViewWidget::~UITLEditingDocumentViewWidget()
{
    if (!m_editing)
        return;
    m_editing->setCursorArea(nullptr);
    // A presenter that someone else has installed since then stays in place.
    if (m_editing->menuPresenter() == m_menus.get())
        m_editing->setMenuPresenter(nullptr);
    if (m_editing->editController())
        m_editing->editController()->setFieldHost(nullptr);
}

void UITLEditingDocumentViewWidget::scrollToPoint(TLPoint origin)
{
    QScrollArea* scroll = nullptr;
    // The direct parent inside a QScrollArea is its viewport, so the search climbs until it meets
    // the nearest scroll area.
    for (QWidget* w = parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    if (!scroll)
        return;
    // Scroll bars clamp what lies beyond the canvas.
    scroll->horizontalScrollBar()->setValue(static_cast<int>(std::lround(origin.x)));
    // Rounded to the nearest pixel: 99.6 becomes 100, where the cast alone would give 99.
    scroll->verticalScrollBar()->setValue(static_cast<int>(std::lround(origin.y)));
}

std::optional<TLPoint> UITLEditingDocumentViewWidget::pointerLocation() const
{
    // The result is not limited to the widget: a pointer left of it or above it gives negative
    // coordinates.
    const QPointF p = mapFromGlobal(QCursor::pos().toPointF());
    return TLPoint(p.x(), p.y());
}

void UITLEditingDocumentViewWidget::press(QMouseEvent* event)
{
    if (!m_editing)
        return;
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    // A second button pressed during a gesture does not start another.
    if (m_pressedButton != Qt::NoButton && m_pressedButton != button)
        return;
    const QPointF at = event->position();
    // The counter is asked only after the tests above, so an ignored press does not affect the
    // count.
    const int32_t count = m_clicks.press(static_cast<int32_t>(button), static_cast<int64_t>(event->timestamp()),
                                         TLPoint(at.x(), at.y()));
    // Recorded before the view is called, so that an event delivered during that call already
    // finds its gesture.
    m_pressedButton = button;
    const TLMouseEvent e = toEvent(at, count);
    if (button == Qt::LeftButton)
        m_editing->mouseDown(e);
    else
        m_editing->rightMouseDown(e);
}

void UITLEditingDocumentViewWidget::mousePressEvent(QMouseEvent* event)
{
    press(event);
}

void UITLEditingDocumentViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only another press: the count is ours.
    press(event);
}

void UITLEditingDocumentViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_editing)
        return;
    const TLMouseEvent e = toEvent(event->position(), 0);
    if (m_pressedButton != Qt::NoButton && !(event->buttons() & m_pressedButton)) {
        // The release went elsewhere (a grab was lost): a left gesture
        // ends here, so that its transaction commits; a lost right release
        // opens no menu.
        const Qt::MouseButton lost = m_pressedButton;
        // Cleared before mouseUp, so the gesture cannot end twice. With no button held any more,
        // this same event then goes on below as a hover.
        m_pressedButton = Qt::NoButton;
        if (lost == Qt::LeftButton)
            m_editing->mouseUp(toEvent(event->position(), m_clicks.current()));
    }
    if (m_pressedButton == Qt::LeftButton)
        m_editing->mouseDragged(e);
    else if (m_pressedButton == Qt::NoButton && event->buttons() == Qt::NoButton)
        m_editing->mouseMoved(e);
}

void UITLEditingDocumentViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the button that owns the gesture ends it. With left held, pressing and releasing right
    // changes nothing here; a release arriving after a move has already ended the gesture is
    // dropped as well.
    if (!m_editing || event->button() != m_pressedButton)
        return;
    m_pressedButton = Qt::NoButton;
    const TLMouseEvent e = toEvent(event->position(), m_clicks.current());
    if (event->button() == Qt::LeftButton)
        m_editing->mouseUp(e);
    else
        m_editing->rightMouseUp(e);
}

void UITLEditingDocumentViewWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The canvas opens its menu from the right release itself.
    event->accept();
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
    // A leave event carries no position, so the pointer is asked for its own.
    if (m_editing)
        m_editing->mouseExited(toEvent(mapFromGlobal(QCursor::pos()).toPointF(), 0));
}

void UITLEditingDocumentViewWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_editing) {
        // Returning without the base call leaves the event accepted, so Esc does not travel on to
        // the parent widgets.
        m_editing->cancelOperation();
        return;
    }
    UITLDocumentViewWidget::keyPressEvent(event);
}
