/*
 * Passes the window's Qt events on to its controller. An event filter on the whole application
 * sees presses, releases and keys bound for this window's widgets before they arrive, ends
 * connection mode where needed, schedules a re-check of the commands and lets the event go on.
 * Closing asks the controller first and tells it afterwards; moves, resizes and activation are
 * reported once QMainWindow has handled them. The event handlers use the controller without a null
 * test, so it must live as long as events can arrive.
 */
#include "shell/UITLWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScrollArea>

#include "canvas/ITLDnDController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "shell/AppDelegate.h"
#include "shell/UITLWindowController.h"

UITLWindow::UITLWindow(UITLWindowController* controller) : m_controller(controller)
{
    // Presses reach the widget under the pointer, never the window, so the
    // window looks at them on their way.
    qApp->installEventFilter(this);
}

UITLWindow::~UITLWindow()
{
    qApp->removeEventFilter(this);
}

bool UITLWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt also sends these events to the native window object, which is no QWidget, and dialogs are
    // windows of their own; both pass through untouched.
    if (!widget || widget->window() != this)
        return false;
    sendEvent(widget, event);
    // False lets the widget still receive the event, even after it has ended connection mode.
    return false;
}

void UITLWindow::sendEvent(QWidget* /*target*/, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* press = static_cast<QMouseEvent*>(event);
        ITLDnDController* gestures = documentView ? documentView->dndController() : nullptr;
        UITLDrawableFoundationWidget* container = m_controller->documentScroll();
        if ((press->button() == Qt::LeftButton || press->button() == Qt::RightButton) && gestures
            && gestures->isConnectingMode() && container) {
            QWidget* viewport = container->documentScroll()->viewport();
            // The press may have hit a widget outside the canvas, so its position goes through
            // global coordinates to be compared with the viewport.
            const QPoint inViewport = viewport->mapFromGlobal(press->globalPosition().toPoint());
            if (!viewport->rect().contains(inViewport))
                gestures->cancelOperation();
        }
    }
    m_controller->scheduleValidation();
}

void UITLWindow::setRepresentedURL(const QString& path)
{
    setWindowFilePath(path);
    // The title bar's document icon, where the desktop shows one.
    QIcon icon;
    if (const TLQtImageCatalogue* images = m_controller ? m_controller->imageCatalogue() : nullptr) {
        for (const double ratio : {1.0, 2.0}) {
            const QImage pixels = images->image("32", ratio);
            if (!pixels.isNull())
                icon.addPixmap(QPixmap::fromImage(pixels));
        }
    }
    setWindowIcon(path.isEmpty() ? QIcon() : icon);
}

void UITLWindow::closeEvent(QCloseEvent* event)
{
    if (!m_controller->windowShouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    m_controller->windowWillClose();
}

void UITLWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    m_controller->windowFrameChanged();
}

void UITLWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_controller->windowFrameChanged();
}

void UITLWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_controller->windowDidBecomeKey();
}
