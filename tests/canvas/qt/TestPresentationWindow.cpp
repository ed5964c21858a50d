/*
 * Drives the full-screen presentation window with synthetic mouse and key events, and checks its
 * geometry, its zoom, the floating tools panel and the ways out of it. Each test builds a
 * Presentation, which enters full screen over a small parent window with a document of one project
 * and one item. Events go straight to a chosen widget, so no real pointer is needed, and the fades
 * are moved on by advancing the manual scheduler by hand. A closed window is deleted later, so
 * tests flush the deferred deletes before they look for it to be gone.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "canvas/TLToolsView.h"
#include "canvas/UITLFullScreenDocumentView.h"
#include "canvas/qt/TLToolsButtonWidget.h"
#include "canvas/qt/TLToolsViewWidget.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "canvas/qt/UITLFullScreenWindow.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kD0 = 1893456000;  // 2030-01-01

// QApplication keeps references to argc and argv for its whole life, so both are static here. The
// instance check lets every fixture call this, though only one application may exist in a process.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-presentation-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    // Qt describes a move as caused by no button, while a press or release names the one that
    // changed. The buttons argument is the state after the event, which is why click passes the
    // left button for the press and none for the release.
    const Qt::MouseButton button =
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void click(QWidget* target, QPoint at)
{
    send(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A base class is constructed before the members of the class derived from it. Presentation holds
// a QWidget by value, and a QWidget can't be created before the QApplication exists.
struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

struct Presentation : ApplicationFirst {
    TLFixedClock clock{kD0 + 10 * kDay};
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;
    TLDocument document;
    QWidget parent;
    // Becomes null by itself when the window is deleted, so a test can check that the window has
    // gone and the destructor can't delete it twice.
    QPointer<UITLFullScreenWindow> window;
    int left = 0;

    Presentation()
    {
        document.setStartDate(kD0);
        // Day 89 counted from 1 January is 31 March, so the document covers the first quarter of
        // 2030.
        document.setFinishDate(kD0 + 89 * kDay);
        auto* project = new TLProject(&document);
        document.addChild(project);
        project->setTitle("Row");
        project->setColor(TLColor(0.2f, 0.4f, 0.85f, 1.0f));
        auto* item = new TLItem(project);
        item->setTitle("Long");
        item->setStartDate(kD0 + kDay);
        item->setFinishDate(kD0 + 60 * kDay);
        project->addChild(item);
        parent.resize(800, 600);
        parent.show();
        TLPlatformServices services;
        services.textMeasurer = &measurer;
        services.images = &images;
        services.notifications = &notifications;
        services.scheduler = &scheduler;
        services.clock = &clock;
        window = UITLFullScreenWindow::enterFullScreen(services, &images, &document, &parent, [this] { ++left; });
        QApplication::processEvents();
    }

    // The body runs before any member is destroyed, so the window goes while the document, the
    // services and the parent it was given are still there. If a test has already closed the
    // window, the pointer is null and the delete does nothing.
    ~Presentation()
    {
        delete window.data();
    }

    UITLFullScreenDocumentView& view() { return *window->documentView(); }
    QWidget* canvas() { return window->foundationWidget()->documentWidget(); }
};

TEST(PresentationWindow, FillsTheParentsScreenAndFitsTheDocument)
{
    Presentation p;
    ASSERT_TRUE(p.window);
    EXPECT_TRUE(p.window->isFullScreen());
    EXPECT_EQ(p.window->geometry(), p.parent.screen()->geometry());
    EXPECT_EQ(p.window->foundationWidget()->geometry(), p.window->rect());
    EXPECT_FLOAT_EQ(static_cast<float>(p.view().zoom()), p.view().zoomToFit());
    EXPECT_GT(p.view().zoom(), 1.0);
    // The pointer shows what a click does.
    EXPECT_EQ(p.canvas()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(p.canvas()->cursor().pixmap().width(), 24);
}

TEST(PresentationWindow, MouseZoomsAndThePanelComesWithAMove)
{
    Presentation p;
    EXPECT_EQ(p.window->toolsWidget(), nullptr);
    send(p.canvas(), QEvent::MouseMove, QPoint(300, 200));
    ASSERT_NE(p.window->toolsWidget(), nullptr);
    const QRect panel = p.window->toolsWidget()->geometry();
    const QSize screen = p.window->size();
    // The panel is 190 by 53, centred on the bottom edge, and 95 is half its width. On a screen of
    // 1920 by 1080 its corner is at 865, 1027.
    EXPECT_EQ(panel, QRect(screen.width() / 2 - 95, screen.height() - 53, 190, 53));
    p.scheduler.advance(1.1);
    EXPECT_EQ(p.view().toolsPanel()->opacity(), 1.0);

    // A click at zoom 4 zooms to 2 and scrolls the clicked stretch into view.
    p.view().setZoom(4.0f);
    QApplication::processEvents();
    click(p.canvas(), QPoint(600, 200));
    EXPECT_FLOAT_EQ(static_cast<float>(p.view().zoom()), 2.0f);
    EXPECT_GT(p.window->foundationWidget()->documentScroll()->horizontalScrollBar()->value(), 0);

    // The panel's zoom-out button: twice the zoom.
    const TLRect zoomOut = p.view().toolsPanel()->zoomOutButton().frame;
    click(p.window->toolsWidget(), QPoint(static_cast<int>(zoomOut.midX()), static_cast<int>(zoomOut.midY())));
    EXPECT_FLOAT_EQ(static_cast<float>(p.view().zoom()), 4.0f);
}

TEST(PresentationWindow, MinimizeRestoreAndEscape)
{
    Presentation p;
    send(p.canvas(), QEvent::MouseMove, QPoint(300, 200));
    p.scheduler.advance(1.1);
    click(p.window->toolsWidget(), QPoint(9, 9));  // the minimize button
    EXPECT_TRUE(p.view().minimizedTools());
    ASSERT_NE(p.window->restoreWidget(), nullptr);
    // Three steps take the panel away: the advance finishes the fade, the main queue runs what the
    // fade left there, and processEvents lets Qt handle its own events.
    p.scheduler.advance(1.2);
    p.scheduler.runMainQueue();
    QApplication::processEvents();
    EXPECT_EQ(p.window->toolsWidget(), nullptr) << "faded out";
    EXPECT_EQ(p.window->restoreWidget()->opacity(), 1.0);
    // A widget has the focus only while its window is active. Where the platform activates no
    // window, focusWindow is null and the second half lets the check pass.
    EXPECT_TRUE(p.window->foundationWidget()->hasFocus() || !QApplication::focusWindow());
    const QRect restore = p.window->restoreWidget()->geometry();
    EXPECT_EQ(restore.size(), QSize(18, 18));
    click(p.window->restoreWidget(), QPoint(9, 9));
    EXPECT_FALSE(p.view().minimizedTools());
    ASSERT_NE(p.window->toolsWidget(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(p.window->restoreWidget(), nullptr);

    // Esc leaves: the callback runs once and the window goes.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(p.window->foundationWidget(), &esc);
    EXPECT_EQ(p.left, 1);
    EXPECT_FALSE(p.window->isVisible());
    // Deferred deletes normally wait for control to return to the event loop, which doesn't happen
    // inside a test, so they are sent by hand here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.window.isNull());
}

TEST(PresentationWindow, CloseButtonLeavesToo)
{
    Presentation p;
    int changed = 0;
    auto token = p.notifications.addObserver("NOTIFICATION_SUPER_OPERATION_CHANGED", nullptr,
                                             [&](const TLNotification&) { ++changed; });
    send(p.canvas(), QEvent::MouseMove, QPoint(300, 200));
    p.scheduler.advance(1.1);
    const TLRect close = p.view().toolsPanel()->buttons()[3].frame;
    click(p.window->toolsWidget(), QPoint(static_cast<int>(close.midX()), static_cast<int>(close.midY())));
    EXPECT_EQ(p.left, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.window.isNull());
    // The notification is counted only after the main queue has run, by which time the window is
    // already deleted.
    p.scheduler.runMainQueue();
    EXPECT_EQ(changed, 1);
}

}  // namespace
