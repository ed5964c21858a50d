// The Qt mouse adapter of the editing canvas, offscreen: click counts are
// counted from the presses, drags and hovers are told apart, the right
// button never turns into a context-menu event, and a right click on a bar
// runs the item menu as a QMenu.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>

#include "../GestureTestSupport.h"
#include "canvas/qt/TLQtTextFieldHost.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "canvas/qt/UITLEditingDocumentViewWidget.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtMenuPresenter.h"

using namespace canvastest;

namespace {

// Each test sends hand-made QMouseEvents straight to the canvas widget and then looks at what came
// out on the far side of the document view. MouseWindow builds the fixture, the view and its
// window. Built with false, it puts a RecordingDnD in as the view's controller, and the tests
// compare its log of names, positions and click counts. Built with true, it leaves the view's own
// controller in place, and the tests look at the menu, the document or the title field instead.
// Events are delivered synchronously, so results can be read right after sending.
void ensureApplication()
{
    // QApplication keeps references to argc and argv for its whole life, so they are static, and
    // the application is created once for all tests in the process.
    static int argc = 1;
    static char name[] = "tavrel-editing-mouse";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// The overrides do not call FakeDnD, so these events show up in log and nowhere else.
class RecordingDnD : public FakeDnD {
public:
    using FakeDnD::FakeDnD;
    struct Call {
        std::string name;
        TLMouseEvent event;
    };
    std::vector<Call> log;
    void mouseDown(const TLMouseEvent& e) override { log.push_back({"down", e}); }
    void mouseDragged(const TLMouseEvent& e) override { log.push_back({"dragged", e}); }
    void mouseUp(const TLMouseEvent& e) override { log.push_back({"up", e}); }
    void rightMouseDown(const TLMouseEvent& e) override { log.push_back({"rightDown", e}); }
    void rightMouseUp(const TLMouseEvent& e) override { log.push_back({"rightUp", e}); }
    void mouseMoved(const TLMouseEvent& e) override { log.push_back({"moved", e}); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& c : log)
            n.push_back(c.name);
        return n;
    }
    std::vector<int32_t> counts() const
    {
        std::vector<int32_t> n;
        for (const auto& c : log)
            n.push_back(c.event.clickCount);
        return n;
    }
};

// Records what reaches the widget's parent.
class Parent : public QWidget {
public:
    // Qt hands an ignored context-menu event on to the parent widget, so a count above zero would
    // mean that the canvas let one through.
    int contextMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
};

struct MouseWindow {
    GestureFixture f;
    TLQtImageCatalogue images;
    // Owned by the view. It stays null when the window is built with the real controller, so such
    // tests must not touch it.
    RecordingDnD* dnd = nullptr;
    std::unique_ptr<UITLDrawableFoundationWidget> window;
    TLItem* item = nullptr;

    explicit MouseWindow(bool realController)
    {
        // No QWidget may be created before the application exists.
        ensureApplication();
        item = f.addItem(f.addProject(), 2, 5, "Bar");
        f.view = std::make_unique<UITLDocumentView>(f.services(), TLRect(0, 0, 900, 500));
        if (!realController) {
            auto controller = std::make_unique<RecordingDnD>(f.view.get());
            // The raw pointer is taken before the move below, which leaves controller empty.
            dnd = controller.get();
            f.view->setDnDController(std::move(controller));
        }
        // Keys come back untranslated, so menu texts can be compared as keys such as S_DELETE.
        f.view->setLocalizer([](const std::string& key) { return key; });
        f.view->setKernelDocument(&f.document);
        window = std::make_unique<UITLDrawableFoundationWidget>(f.view.get(), &images);
        window->resize(900, 500);
        f.view->prepareUI();
        window->show();
        f.view->setZoom(1.0f);
        // Lets the pending show and layout events run before a test sends positions to the canvas.
        QApplication::processEvents();
    }
    ~MouseWindow()
    {
        // The window was built on a raw pointer to the view, so it has to go first.
        window.reset();
        f.view.reset();
    }
    UITLEditingDocumentViewWidget* canvas() { return dynamic_cast<UITLEditingDocumentViewWidget*>(window->documentWidget()); }
};

// As in Qt, buttons is the state after the event: a press includes its own button, a release no
// longer does. The position is in the widget's coordinates, and time is in milliseconds.
void send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons, ulong time = 0)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
}

// The release follows 40 ms after the press, so a click at 1000 ends at 1040. With qtDouble the
// press arrives as MouseButtonDblClick, which Qt sends in place of the second press.
void clickAt(QWidget* w, QPointF at, ulong time, Qt::MouseButton button = Qt::LeftButton, bool qtDouble = false)
{
    send(w, qtDouble ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, button, button, time);
    send(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, time + 40);
}

TEST(EditingCanvasMouse, ClickCountsComeFromThePressesAndTheReleasesCarryThem)
{
    MouseWindow w(false);
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    ASSERT_NE(canvas, nullptr);
    // Read from the platform, so the "too late" click is late whatever the setting is.
    const int interval = QApplication::styleHints()->mouseDoubleClickInterval();

    // As Qt delivers a triple click: press, release, double-click, release, press, release.
    clickAt(canvas, {100, 80}, 1000);
    clickAt(canvas, {101, 80}, 1150, Qt::LeftButton, true);
    // Qt sends the third press as an ordinary one, yet a count of 3 is expected: the count has to
    // come from time and place, not from the event type.
    clickAt(canvas, {101, 81}, 1300);
    // Too late, too far, another button: each starts again.
    clickAt(canvas, {101, 81}, 1340 + static_cast<ulong>(interval) + 10);
    // Only 90 ms after the press before it, but 59 pixels to the right, so distance alone restarts
    // the count.
    clickAt(canvas, {160, 81}, 1340 + static_cast<ulong>(interval) + 100);
    // Same place and 100 ms later, so only the change of button can restart the count.
    clickAt(canvas, {160, 81}, 1340 + static_cast<ulong>(interval) + 200, Qt::RightButton);

    EXPECT_EQ(w.dnd->names(), (std::vector<std::string>{"down", "up", "down", "up", "down", "up", "down", "up", "down",
                                                        "up", "rightDown", "rightUp"}));
    // The counts come in pairs, since a release repeats its press: 1, 2, 3 for the triple click,
    // then 1 for each of the three restarts.
    EXPECT_EQ(w.dnd->counts(), (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(w.dnd->log[2].event.location, TLPoint(101, 80));
}

TEST(EditingCanvasMouse, MovesAreDragsWhileTheLeftButtonIsDownAndHoversWithNoButton)
{
    MouseWindow w(false);
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    ASSERT_NE(canvas, nullptr);

    send(canvas, QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::NoButton);
    send(canvas, QEvent::MouseButtonPress, {60, 50}, Qt::LeftButton, Qt::LeftButton, 10);
    send(canvas, QEvent::MouseMove, {70, 52}, Qt::NoButton, Qt::LeftButton);
    // A right press in the middle of the drag starts nothing.
    send(canvas, QEvent::MouseButtonPress, {75, 52}, Qt::RightButton, Qt::LeftButton | Qt::RightButton, 20);
    // The left button is still down, so this move remains a drag although the right one is held
    // too.
    send(canvas, QEvent::MouseMove, {80, 54}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    send(canvas, QEvent::MouseButtonRelease, {80, 54}, Qt::RightButton, Qt::LeftButton, 30);
    send(canvas, QEvent::MouseButtonRelease, {85, 54}, Qt::LeftButton, Qt::NoButton, 40);
    send(canvas, QEvent::MouseMove, {90, 55}, Qt::NoButton, Qt::NoButton);
    // With the right button held a move is neither.
    send(canvas, QEvent::MouseButtonPress, {90, 55}, Qt::RightButton, Qt::RightButton, 5000);
    send(canvas, QEvent::MouseMove, {95, 55}, Qt::NoButton, Qt::RightButton);
    send(canvas, QEvent::MouseButtonRelease, {95, 55}, Qt::RightButton, Qt::NoButton, 5040);

    // Eleven events go in and eight come out: the right press and release inside the drag, and the
    // move with only the right button held, are dropped.
    EXPECT_EQ(w.dnd->names(), (std::vector<std::string>{"moved", "down", "dragged", "dragged", "up", "moved",
                                                        "rightDown", "rightUp"}));
    EXPECT_EQ(w.dnd->log[3].event.location, TLPoint(80, 54));
}

TEST(EditingCanvasMouse, ALostReleaseEndsTheDragBeforeTheNextHover)
{
    MouseWindow w(false);
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    send(canvas, QEvent::MouseButtonPress, {60, 50}, Qt::LeftButton, Qt::LeftButton, 10);
    send(canvas, QEvent::MouseMove, {70, 50}, Qt::NoButton, Qt::LeftButton);
    // No button is down although no release arrived. This one event has to produce both the
    // missing "up" and the "moved", in that order.
    send(canvas, QEvent::MouseMove, {80, 50}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w.dnd->names(), (std::vector<std::string>{"down", "dragged", "up", "moved"}));
}

TEST(EditingCanvasMouse, TheRightButtonNeverBecomesAContextMenuEvent)
{
    MouseWindow w(false);
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    Parent parent;
    canvas->setParent(&parent);
    EXPECT_EQ(canvas->contextMenuPolicy(), Qt::PreventContextMenu);
    // Sent directly, as a platform would after a right click; neither the parent nor the
    // controller may notice it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(40, 40), canvas->mapToGlobal(QPoint(40, 40)));
    QApplication::sendEvent(canvas, &menu);
    EXPECT_EQ(parent.contextMenus, 0);
    EXPECT_TRUE(w.dnd->log.empty());
    // A QWidget deletes its children, and parent goes out of scope before w does, so the canvas is
    // detached first.
    canvas->setParent(nullptr);
}

TEST(EditingCanvasMouse, TheCanvasReadsThePointerFromItsWidget)
{
    MouseWindow w(false);
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    // Moves the pointer without any mouse event, so the position can only come from asking the
    // widget.
    QCursor::setPos(canvas->mapToGlobal(QPoint(123, 45)));
    const auto p = canvas->pointerLocation();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(w.f.view->currentMouseLocation(), *p);
    EXPECT_EQ(*p, TLPoint(123, 45));
}

TEST(EditingCanvasMouse, ARightClickOnABarRunsTheItemMenu)
{
    MouseWindow w(true);
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    ASSERT_NE(canvas, nullptr);
    // The cast turns the pointer into the interface type first, so both sides compare as the same
    // base.
    ASSERT_EQ(w.f.view->menuPresenter(), static_cast<IMenuPresenter*>(canvas->menuPresenter()));
    QStringList shown;
    QString title;
    // The callback lists the entries, triggers the delete and closes the menu itself, since no
    // user is there to do it. The checks below count on all this being over when clickAt returns.
    canvas->menuPresenter()->setOnShown([&](QMenu& menu) {
        title = menu.title();
        for (QAction* action : menu.actions())
            shown << (action->isSeparator() ? QString("-") : action->text());
        for (QAction* action : menu.actions())
            if (action->text() == "S_DELETE")
                action->trigger();
        menu.close();
    });
    const auto bar = w.f.bar(w.item);
    const TLRect r = GestureDriver::frameOf(*bar);
    const QPointF at(r.midX(), r.midY());
    send(canvas, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    clickAt(canvas, at, 100, Qt::RightButton);

    EXPECT_EQ(title, "S_ITEM_ACTIONS");
    EXPECT_EQ(shown, (QStringList{"S_SHOW_PROPERTIES", "S_ADD_ITEM", "-", "S_COPY", "S_PASTE", "S_DELETE"}));
    // Triggering S_DELETE really removed the bar's item, the only one in the project.
    EXPECT_TRUE(w.f.document.getProjects().front()->getItems().empty());
    // The controller must not hold on to the item that was just deleted.
    EXPECT_EQ(w.f.view->dndController()->operatingObject(), nullptr);
}

TEST(EditingCanvasMouse, ADoubleClickOnABarOpensItsTitleField)
{
    MouseWindow w(true);
    UITLEditingDocumentViewWidget* canvas = w.canvas();
    const TLRect r = GestureDriver::frameOf(*w.f.bar(w.item));
    const QPointF at(r.midX(), r.midY());
    clickAt(canvas, at, 100);
    // The second press comes 100 ms after the first at the same point, as the Qt double-click
    // event.
    clickAt(canvas, at, 200, Qt::LeftButton, true);
    auto* editor = dynamic_cast<TLEditController*>(w.f.view->editController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->fieldHost(), static_cast<ITLTextFieldHost*>(canvas->fieldHost()));
    ASSERT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->editableField()->stringValue(), u"Bar");
}

}  // namespace
