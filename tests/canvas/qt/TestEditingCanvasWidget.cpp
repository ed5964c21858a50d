// The editing canvas in its widgets, offscreen: mouse, Esc and hover reach
// the canvas in its own coordinates, the cursor follows connecting mode and
// the canvas scrolls its scroll view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "../EditingTestSupport.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "canvas/qt/UITLEditingDocumentViewWidget.h"
#include "platform/qt/TLQtCursorArea.h"
#include "platform/qt/TLQtImageCatalogue.h"

using namespace canvastest;

namespace {

// EditingWindow places a document view with one item in its foundation widget and gives it a
// RecordingDnD that keeps both the call names and the events. The tests drive the canvas widget
// with Qt events, with a posted notification or by scrolling, and check the controller's record,
// the widget's cursor or the scroll bar. The controller's connecting flag is set by hand to put
// the canvas in connecting mode.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-editing-widget";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Records the events with their positions.
class RecordingDnD : public FakeDnD {
public:
    using FakeDnD::FakeDnD;
    // Filled only by the handlers overridden below. A right release is not among them, so it
    // appears in calls but has no entry here, and indexes into the two lists drift apart after it.
    std::vector<TLMouseEvent> events;
    // Calling the base first keeps its list of call names filled alongside events.
    void mouseDown(const TLMouseEvent& e) override { FakeDnD::mouseDown(e); events.push_back(e); }
    void mouseDragged(const TLMouseEvent& e) override { FakeDnD::mouseDragged(e); events.push_back(e); }
    void mouseUp(const TLMouseEvent& e) override { FakeDnD::mouseUp(e); events.push_back(e); }
    void rightMouseDown(const TLMouseEvent& e) override { FakeDnD::rightMouseDown(e); events.push_back(e); }
    void mouseMoved(const TLMouseEvent& e) override { FakeDnD::mouseMoved(e); events.push_back(e); }
};

struct EditingWindow {
    EditingFixture f;
    TLQtImageCatalogue images;
    std::unique_ptr<UITLDocumentView> view;
    RecordingDnD* dnd = nullptr;
    std::unique_ptr<UITLDrawableFoundationWidget> window;

    EditingWindow()
    {
        ensureApplication();
        TLProject* p = f.addProject();
        f.addItem(p, 2, 5);
        TLPlatformServices services = f.services();
        view = std::make_unique<UITLDocumentView>(services, TLRect(0, 0, 900, 500));
        auto controller = std::make_unique<RecordingDnD>(view.get());
        // Taken before the move; the view owns the controller from then on.
        dnd = controller.get();
        view->setDnDController(std::move(controller));
        view->setKernelDocument(&f.document);
        window = std::make_unique<UITLDrawableFoundationWidget>(view.get(), &images);
        window->resize(900, 500);
        view->prepareUI();
        window->show();
        view->setZoom(1.0f);
        QApplication::processEvents();
    }
    ~EditingWindow()
    {
        // The window holds a raw pointer to the view, so it is destroyed before it.
        window.reset();
        view.reset();
    }
    UITLEditingDocumentViewWidget* canvas() { return dynamic_cast<UITLEditingDocumentViewWidget*>(window->documentWidget()); }
};

// No timestamp is set, so all events carry the same time and only distance and button can separate
// one click from the next.
void send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(EditingCanvasWidget, MouseAndEscReachTheCanvasInItsCoordinates)
{
    EditingWindow w;
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    ASSERT_NE(canvas, nullptr);
    // Drops whatever building and showing the window may have recorded.
    w.dnd->calls.clear();

    send(canvas, QEvent::MouseButtonPress, {120, 80}, Qt::LeftButton, Qt::LeftButton);
    send(canvas, QEvent::MouseMove, {130, 85}, Qt::NoButton, Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, {130, 85}, Qt::LeftButton, Qt::NoButton);
    // Near the first press, as a double click is.
    send(canvas, QEvent::MouseButtonDblClick, {122, 82}, Qt::LeftButton, Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, {122, 82}, Qt::LeftButton, Qt::NoButton);
    send(canvas, QEvent::MouseButtonPress, {140, 90}, Qt::RightButton, Qt::RightButton);
    send(canvas, QEvent::MouseButtonRelease, {140, 90}, Qt::RightButton, Qt::NoButton);
    send(canvas, QEvent::MouseMove, {150, 95}, Qt::NoButton, Qt::NoButton);

    EXPECT_EQ(w.dnd->calls, (std::vector<std::string>{"down", "dragged", "up", "down", "up", "rightDown", "rightUp", "moved"}));
    // Eight calls but seven events, as the right release is only in calls; the final hover is
    // therefore events[6].
    ASSERT_EQ(w.dnd->events.size(), 7u);
    EXPECT_EQ(w.dnd->events[0].location, TLPoint(120, 80));
    EXPECT_EQ(w.dnd->events[0].clickCount, 1);
    EXPECT_EQ(w.dnd->events[1].location, TLPoint(130, 85));
    // The second press lies 2 pixels from the first in each direction, near enough to count as a
    // double click.
    EXPECT_EQ(w.dnd->events[3].clickCount, 2);
    EXPECT_EQ(w.dnd->events[6].location, TLPoint(150, 95));

    w.dnd->connecting = true;
    w.dnd->calls.clear();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the canvas itself, so the test does not depend on which widget has the keyboard
    // focus.
    QApplication::sendEvent(canvas, &esc);
    EXPECT_EQ(w.dnd->calls, (std::vector<std::string>{"cancel"}));
}

TEST(EditingCanvasWidget, CursorFollowsConnectingMode)
{
    EditingWindow w;
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);

    w.dnd->connecting = true;
    // The flag is set before the post, so whoever handles the notification already finds the new
    // mode.
    w.f.notifications.post(kNotificationSuperOperationChanged);
    // The cursor is checked twice: by name in the cursor area, then as the bitmap that Qt really
    // shows.
    EXPECT_EQ(canvas->cursorArea()->current(), TLCursor::image("connection_cursor"));
    EXPECT_EQ(canvas->cursor().shape(), Qt::BitmapCursor);
    // The hot spot is the top left corner of the picture.
    EXPECT_EQ(canvas->cursor().hotSpot(), QPoint(0, 0));
    EXPECT_FALSE(canvas->cursor().pixmap().isNull());

    w.dnd->connecting = false;
    w.f.notifications.post(kNotificationSuperOperationChanged);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
}

TEST(EditingCanvasWidget, ScrollsItsScrollView)
{
    EditingWindow w;
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    ASSERT_NE(canvas, nullptr);
    // Makes sure 700 can be reached: over 2000 wide in a window of 900, the canvas can scroll by
    // more than 1100.
    ASSERT_GT(w.view->frame().width, 2000.0);
    canvas->scrollToPoint(TLPoint(700, 0));
    EXPECT_EQ(w.window->documentScroll()->horizontalScrollBar()->value(), 700);
    // The visible part must start where the scroll bar stands, so the two agree on the offset.
    EXPECT_DOUBLE_EQ(canvas->visibleRect().x, 700.0);
    // Beyond the canvas the scroll bar stops at its end.
    canvas->scrollToPoint(TLPoint(1e7, 0));
    const QScrollBar* bar = w.window->documentScroll()->horizontalScrollBar();
    // QScrollBar clamps its value to its range, so a target far outside ends at the maximum.
    EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
