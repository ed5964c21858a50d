/*
 * Runs one presentation from entering to leaving. enterFullScreen builds the window, whose
 * constructor sets up the view and its container, and the view then calls back through the host
 * methods to scroll, refresh its overlays and leave. An event filter on the canvas and the overlay
 * widgets passes mouse events to the view in canvas coordinates. Callbacks and events can arrive
 * while the container is missing, during construction or destruction, which is why the methods
 * test m_foundation or canvasWidget() first.
 */
#include "canvas/qt/UITLFullScreenWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "canvas/TLToolsView.h"
#include "canvas/UITLFullScreenDocumentView.h"
#include "canvas/qt/TLToolsButtonWidget.h"
#include "canvas/qt/TLToolsViewWidget.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "platform/qt/TLQtImageCatalogue.h"

// The window deletes itself after the presentation, so a caller that keeps the returned pointer
// must give it up when `leftFullScreen` runs.
UITLFullScreenWindow* UITLFullScreenWindow::enterFullScreen(const TLPlatformServices& services,
                                                           const TLQtImageCatalogue* images, TLDocument* document,
                                                           QWidget* parentWindow, std::function<void()> leftFullScreen)
{
    auto* window = new UITLFullScreenWindow(services, images, document, parentWindow, std::move(leftFullScreen));
    QScreen* screen = parentWindow && parentWindow->screen() ? parentWindow->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Screen and geometry are set before showing, so that the window goes full screen on the
        // chosen screen.
        window->setScreen(screen);
        window->setGeometry(screen->geometry());
    }
    window->showFullScreen();
    window->raise();
    window->activateWindow();
    window->makeFirstResponder();
    return window;
}

UITLFullScreenWindow::UITLFullScreenWindow(const TLPlatformServices& services, const TLQtImageCatalogue* images,
                                           TLDocument* document, QWidget* parentWindow,
                                           std::function<void()> leftFullScreen)
    : QWidget(parentWindow, Qt::Window | Qt::FramelessWindowHint), m_images(images),
      m_leftFullScreen(std::move(leftFullScreen)),
      m_cursorArea(images, [this](const QCursor& cursor) {
          // There is no canvas until the constructor has made the container; a cursor set before
          // that is dropped, and showEvent has the view refresh it.
          if (QWidget* canvas = canvasWidget())
              canvas->setCursor(cursor);
      })
{
    // Closing does not destroy the window; exitFullScreen does that through deleteLater().
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(parentWindow ? parentWindow->windowTitle() : QString());
    m_view = std::make_unique<UITLFullScreenDocumentView>(services, TLRect(0, 0, 500, 300));
    // The host is known to the view before the document is set. Calls to overlaysChanged return at
    // once until m_foundation exists.
    m_view->setFullScreenHost(this);
    m_view->setCursorArea(&m_cursorArea);
    m_view->setKernelDocument(document);
    m_foundation = new UITLDrawableFoundationWidget(m_view.get(), images, this);
    m_foundation->setGeometry(rect());
    // A first fit with the size known so far; resizeEvent queues another for when the viewport has
    // its width.
    m_view->fitDocument();
    m_view->prepareUI();
    canvasWidget()->installEventFilter(this);
    // Without tracking, Qt reports moves only while a button is down, and the view would get no
    // hover.
    canvasWidget()->setMouseTracking(true);
}

UITLFullScreenWindow::~UITLFullScreenWindow()
{
    // The widgets refer to the view; they go first.
    if (m_panelWidget)
        m_panelWidget->detach();
    delete m_panelWidget;
    delete m_restoreWidget;
    // Events sent while the container is taken apart no longer reach it.
    if (QWidget* canvas = canvasWidget())
        canvas->removeEventFilter(this);
    UITLDrawableFoundationWidget* foundation = m_foundation;
    // Cleared before the delete, so that host calls made while the container goes find no canvas.
    m_foundation = nullptr;
    delete foundation;
    // Members are destroyed in reverse order of declaration, which would end m_cursorArea before
    // the view that holds a pointer to it. Resetting the view here avoids that.
    m_view.reset();
}

TLToolsViewWidget* UITLFullScreenWindow::toolsWidget() const
{
    return m_panelWidget;
}

TLToolsButtonWidget* UITLFullScreenWindow::restoreWidget() const
{
    return m_restoreWidget;
}

QWidget* UITLFullScreenWindow::canvasWidget() const
{
    return m_foundation ? static_cast<QWidget*>(m_foundation->documentWidget()) : nullptr;
}

void UITLFullScreenWindow::closePresentation()
{
    if (m_view)
        m_view->close();
}

TLRect UITLFullScreenWindow::foundationBounds() const
{
    return m_foundation ? TLRect(0, 0, m_foundation->width(), m_foundation->height()) : TLRect();
}

void UITLFullScreenWindow::scrollPoint(TLPoint origin)
{
    if (!m_foundation)
        return;
    QScrollArea* scroll = m_foundation->documentScroll();
    scroll->horizontalScrollBar()->setValue(static_cast<int>(std::lround(origin.x)));
    scroll->verticalScrollBar()->setValue(static_cast<int>(std::lround(origin.y)));
}

std::optional<TLPoint> UITLFullScreenWindow::pointerLocation() const
{
    QWidget* canvas = canvasWidget();
    if (!canvas)
        return std::nullopt;
    const QPoint p = canvas->mapFromGlobal(QCursor::pos());
    return TLPoint{static_cast<double>(p.x()), static_cast<double>(p.y())};
}

// Brings the two overlay widgets in line with what the view offers now. Widgets are created, moved
// or dropped as needed, so it can be called again at any time.
void UITLFullScreenWindow::overlaysChanged()
{
    if (!m_view || !m_foundation)
        return;
    TLToolsView* panel = m_view->toolsPanel();
    if (m_panelWidget && m_panelWidget->panel() != panel) {
        // Possibly inside this widget's own click: let it go later.
        m_panelWidget->detach();
        m_panelWidget->hide();
        m_panelWidget->deleteLater();
        m_panelWidget = nullptr;
    }
    if (panel && !m_panelWidget) {
        m_panelWidget = new TLToolsViewWidget(panel, m_images, m_foundation);
        // The filter lets moves over the panel reach the view as well.
        m_panelWidget->installEventFilter(this);
        m_panelWidget->show();
    }
    if (m_panelWidget) {
        const TLRect f = panel->frame();
        m_panelWidget->setGeometry(QRectF(f.x, f.y, f.width, f.height).toRect());
        m_panelWidget->raise();
        m_panelWidget->update();
    }

    const TLToolsButton* restore = m_view->maximizeButton();
    if (!restore && m_restoreWidget) {
        m_restoreWidget->hide();
        // The button's own click may have led here, so the widget is deleted only after control
        // returns to the event loop.
        m_restoreWidget->deleteLater();
        m_restoreWidget = nullptr;
    }
    if (restore) {
        if (!m_restoreWidget) {
            m_restoreWidget = new TLToolsButtonWidget(m_images, m_foundation);
            m_restoreWidget->installEventFilter(this);
            UITLFullScreenDocumentView* view = m_view.get();
            m_restoreWidget->setAction([view] {
                // The button is looked up at the click, not when the action is set, so a button
                // replaced since then runs its current action. The action is copied first because
                // running it may remove the button that holds it.
                if (const TLToolsButton* button = view->maximizeButton()) {
                    auto action = button->action;
                    if (action)
                        action();
                }
            });
            m_restoreWidget->show();
        }
        m_restoreWidget->setImageName(restore->imageName);
        m_restoreWidget->setOpacity(m_view->maximizeButtonOpacity());
        m_restoreWidget->setGeometry(QRectF(restore->frame.x, restore->frame.y, restore->frame.width,
                                            restore->frame.height).toRect());
        m_restoreWidget->raise();
    }
}

void UITLFullScreenWindow::makeFirstResponder()
{
    if (m_foundation)
        m_foundation->setFocus(Qt::OtherFocusReason);
}

void UITLFullScreenWindow::exitFullScreen()
{
    // A second call does nothing, so the report and the deletion happen once.
    if (m_left)
        return;
    m_left = true;
    hide();
    if (m_leftFullScreen) {
        // Moved out before the call, so the callback is no longer stored in the window while it
        // runs. The window is already hidden by then.
        auto left = std::move(m_leftFullScreen);
        m_leftFullScreen = nullptr;
        left();
    }
    // The view is still in the middle of leaving.
    deleteLater();
}

bool UITLFullScreenWindow::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* canvas = canvasWidget();
    if (!m_view || !canvas)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* source = qobject_cast<QWidget*>(watched);
    // Positions are relative to the watched widget, so those from an overlay go through global
    // coordinates. For an overlay at (400, 20) in the container and a canvas scrolled down by 100,
    // a move at (10, 5) becomes (410, 125).
    const QPointF at =
        source && source != canvas ? canvas->mapFromGlobal(source->mapToGlobal(mouse->position())) : mouse->position();
    const TLPoint p{at.x(), at.y()};
    if (watched != canvas) {
        // Over the panel or the restore button the pointer still counts as
        // resting on the presentation; their clicks are their own.
        if (type == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton))
            m_view->mouseMoved(p);
        return QWidget::eventFilter(watched, event);
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
        m_view->mouseDown(p);
    else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        m_view->mouseUp(p);
    else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
        m_view->mouseDragged(p);
    else if (type == QEvent::MouseMove)
        m_view->mouseMoved(p);
    else
        return QWidget::eventFilter(watched, event);
    // Events handed to the view stop here; the canvas widget's own handlers do not see them.
    return true;
}

void UITLFullScreenWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_foundation)
        m_foundation->setGeometry(rect());
    // The screen's size arrives with the first resize, the scroll view's
    // after it: fit to it once that is known.
    if (!m_fitted)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Several resizes can queue this before the first one runs, so m_fitted is tested
                // again. With a viewport still without width, fitting is left to a later resize.
                if (m_fitted || !m_view || !m_foundation || m_foundation->documentScroll()->viewport()->width() <= 0)
                    return;
                m_fitted = true;
                m_view->fitDocument();
            },
            Qt::QueuedConnection);
    if (m_view)
        m_view->onUpdateFootnotes();
}

void UITLFullScreenWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_view->refreshCursor();
}
