/*
 * Checks the full-screen presentation of a document: zooming by click, by dragged rectangle and by
 * panel buttons, and the life of the tools panel that fades in and out over it. Tests send mouse
 * events to the view and read its zoom and state, while fake hosts record the scrolls, cursors and
 * exits it asks for. Time passes only through the scheduler: advance() runs fades and timers, and
 * runMainQueue() runs work the view has put off. A check made before these calls sees the state
 * before that work.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "canvas/ITLFullScreenHost.h"
#include "canvas/TLToolsView.h"
#include "canvas/UITLFullScreenDocumentView.h"
#include "platform/ICursorArea.h"
#include "platform/testing/TLRecordingSurface.h"

using namespace canvastest;
using Kind = TLRecordingSurface::Kind;

namespace {

// Records what the view asks of the full-screen window and carries nothing out. exitFullScreen in
// particular only counts, so a test can go on using the view after it has left. An empty pointer
// means that the position is unknown.
class FakeFullScreenHost : public ITLFullScreenHost {
public:
    TLRect bounds{0, 0, 1000, 700};
    std::vector<TLPoint> scrolls;
    std::optional<TLPoint> pointer;
    int overlays = 0;
    int firstResponder = 0;
    int exits = 0;

    TLRect foundationBounds() const override { return bounds; }
    void scrollPoint(TLPoint origin) override { scrolls.push_back(origin); }
    std::optional<TLPoint> pointerLocation() const override { return pointer; }
    void overlaysChanged() override { ++overlays; }
    void makeFirstResponder() override { ++firstResponder; }
    void exitFullScreen() override { ++exits; }
};

class FakeCursorArea : public ICursorArea {
public:
    std::vector<TLCursor> cursors;
    // The area is ignored; the last entry is the cursor now in force.
    void resetCursorRect(const TLRect&, const TLCursor& cursor) override { cursors.push_back(cursor); }
};

// A 90-day document in a view whose visible width is 1000 points: it fits
// at zoom (13500 + 173 - 173) / (1000 - 173), about 16.3.
struct Presentation : Fixture {
    FakeFullScreenHost screen;
    FakeCursorArea cursor;
    // Hides the Fixture's own member of this name. It is declared after the fakes it holds
    // pointers to, so it is destroyed before them.
    std::unique_ptr<UITLFullScreenDocumentView> view;
    TLItem* narrow = nullptr;

    explicit Presentation(bool withNarrowItem = false)
    {
        auto* p = addProject("Row");
        addItem(p, 1, 80, "Long");
        if (withNarrowItem)
            narrow = addItem(p, 85, 85, "Short");
        host.visible = TLRect(0, 0, 1000, 700);
        host.superview = TLRect(0, 0, 1000, 700);
        view = std::make_unique<UITLFullScreenDocumentView>(services(), TLRect(0, 0, 500, 300));
        view->setHost(&host);
        view->setFullScreenHost(&screen);
        view->setCursorArea(&cursor);
        for (const char* name : {"presentation_zoom_in", "presentation_zoom_out", "presentation_zoom_custom"})
            images.add(name, {24, 24});
        view->setKernelDocument(&document);
        view->fitDocument();
        view->prepareUI();
    }

    void click(TLPoint p)
    {
        view->mouseDown(p);
        view->mouseUp(p);
    }

    // Passes a halfway point first, as a real drag would, so the view sees the distance grow in
    // steps.
    void drag(TLPoint from, TLPoint to)
    {
        view->mouseDown(from);
        view->mouseDragged(TLPoint{(from.x + to.x) / 2, to.y});
        view->mouseDragged(to);
        view->mouseUp(to);
    }
};

TEST(PresentationZoom, ClicksAndRectanglesFollowTheStateTable)
{
    struct Case {
        const char* name;
        float zoom;
        TLFullScreenZoomState state;
        TLPoint from, to;
        float zoomAfter;  // 0: the fit zoom
        TLFullScreenZoomState stateAfter;
    };
    // A click halves the zoom but stops at 1, where the state turns to zoom out and the next click
    // fits the document. A rectangle scales the zoom by its share of the visible width: 10 * 200 /
    // 1000 = 2, while 4 * 200 / 1000 = 0.8 is raised to 1. Dragging leftwards gives the same
    // width. A drag of 8 points is too long for a click and too short for a rectangle.
    const Case cases[] = {
        {"click at 4 halves", 4, TLFullScreenZoomIn, {600, 100}, {600, 100}, 2, TLFullScreenZoomIn},
        {"click at 2 reaches full detail", 2, TLFullScreenZoomIn, {600, 100}, {600, 100}, 1, TLFullScreenZoomOut},
        {"click at 1.5 stops at 1", 1.5f, TLFullScreenZoomIn, {600, 100}, {600, 100}, 1, TLFullScreenZoomOut},
        {"click at full detail fits", 1, TLFullScreenZoomOut, {600, 100}, {600, 100}, 0, TLFullScreenZoomIn},
        {"8-point drag does nothing", 4, TLFullScreenZoomIn, {600, 100}, {608, 100}, 4, TLFullScreenZoomIn},
        {"200-point rectangle at 10", 10, TLFullScreenZoomIn, {300, 100}, {500, 150}, 2, TLFullScreenZoomIn},
        {"200-point rectangle at 4", 4, TLFullScreenZoomIn, {300, 100}, {500, 150}, 1, TLFullScreenZoomOut},
        {"rectangle dragged leftwards", 10, TLFullScreenZoomIn, {500, 100}, {300, 150}, 2, TLFullScreenZoomIn},
    };
    for (const Case& c : cases) {
        Presentation f;
        const float fit = f.view->zoomToFit();
        // The table uses zooms up to 10, which must stay below the fit for its results to hold.
        ASSERT_GT(fit, 16.0f);
        f.view->setZoom(c.zoom);
        f.view->setCurrentState(c.state);
        if (c.from.x == c.to.x && c.from.y == c.to.y)
            f.click(c.from);
        else
            f.drag(c.from, c.to);
        EXPECT_FLOAT_EQ(static_cast<float>(f.view->zoom()), c.zoomAfter == 0 ? fit : c.zoomAfter) << c.name;
        EXPECT_EQ(f.view->currentState(), c.stateAfter) << c.name;
        EXPECT_FALSE(f.view->operationIsInProgress()) << c.name;
    }
}

TEST(PresentationZoom, ScrollsKeepThePointedStretchInView)
{
    Presentation f;
    f.view->setZoom(4);
    f.click({600, 100});
    ASSERT_EQ(f.screen.scrolls.size(), 1u);
    // (old / new) * (x - half the visible width + TitleWidth)
    EXPECT_FLOAT_EQ(static_cast<float>(f.screen.scrolls[0].x), 2.0f * (600 - 500 + 153));

    f.screen.scrolls.clear();
    f.view->setZoom(10);
    f.drag({300, 100}, {500, 150});
    ASSERT_EQ(f.screen.scrolls.size(), 1u);
    // A rectangle scrolls to its left edge, not its middle: 10 / 2 * (300 - 153) = 735.
    EXPECT_FLOAT_EQ(static_cast<float>(f.screen.scrolls[0].x), 5.0f * (300 - 153));

    // A rectangle dragged out and back to its start has no width: full
    // detail, and a scroll that is a number.
    f.screen.scrolls.clear();
    f.view->setZoom(10);
    f.view->setCurrentState(TLFullScreenZoomIn);
    f.view->mouseDown({400, 100});
    f.view->mouseDragged({460, 100});
    EXPECT_EQ(f.view->currentState(), TLFullScreenZoomCustom);
    // Once the drag has become a rectangle it stays one, even back at its start. The width is then
    // 0, so the ratio must come from the zoom after its limit of 1: 10 / 1 * (400 - 153) = 2470.
    // Dividing by the width would give no finite number.
    f.view->mouseDragged({400, 100});
    f.view->mouseUp({400, 100});
    EXPECT_FLOAT_EQ(static_cast<float>(f.view->zoom()), 1.0f);
    EXPECT_EQ(f.view->currentState(), TLFullScreenZoomOut);
    ASSERT_EQ(f.screen.scrolls.size(), 1u);
    EXPECT_TRUE(std::isfinite(f.screen.scrolls[0].x));
    EXPECT_FLOAT_EQ(static_cast<float>(f.screen.scrolls[0].x), 10.0f * (400 - 153));
}

TEST(PresentationZoom, RectangleIsDrawnOnlyWhileDragged)
{
    Presentation f;
    f.view->setZoom(10);
    // Counts the rectangle's outline, told from the other strokes by its grey colour and line
    // width of 1.
    auto frames = [&f] {
        TLRecordingSurface s;
        f.view->drawRect(s, f.view->boundsRect());
        int n = 0;
        for (const auto& c : s.callsOf(Kind::StrokeRect))
            n += c.state.strokeColor == TLDrawColor::grey(0.5) && c.state.lineWidth == 1.0;
        return n;
    };
    f.view->mouseDown({300, 100});
    f.view->mouseDragged({308, 100});
    EXPECT_EQ(frames(), 0);
    f.host.marked.clear();
    f.view->mouseDragged({500, 160});
    EXPECT_EQ(f.view->currentState(), TLFullScreenZoomCustom);
    EXPECT_EQ(frames(), 1);
    ASSERT_FALSE(f.host.marked.empty());
    // The dragged area, 300 to 500 by 100 to 160, grown by 5 points on each side.
    EXPECT_EQ(f.host.marked.back(), TLRect(295, 95, 210, 70));
    EXPECT_EQ(f.view->lastZoomFrame(), TLRect(295, 95, 210, 70));
    f.view->mouseUp({500, 160});
    EXPECT_EQ(frames(), 0);
}

TEST(PresentationZoom, CursorFollowsTheState)
{
    Presentation f;
    f.view->setCurrentState(TLFullScreenZoomOut);
    // The hot spot is the middle of the 24-point image.
    EXPECT_EQ(f.cursor.cursors.back(), TLCursor::image("presentation_zoom_out", TLPoint{12, 12}));
    f.view->setCurrentState(TLFullScreenZoomCustom);
    EXPECT_EQ(f.cursor.cursors.back().imageName, "presentation_zoom_custom");
    f.view->setCurrentState(TLFullScreenZoomIn);
    EXPECT_EQ(f.cursor.cursors.back().imageName, "presentation_zoom_in");
    // Over the panel the arrow.
    f.view->mouseMoved({10, 10});
    ASSERT_NE(f.view->toolsPanel(), nullptr);
    const TLRect panel = f.view->toolsPanel()->frame();
    // refreshCursor takes the position from the full-screen host, not from the last mouse move, so
    // the fake has to report one over the panel.
    f.screen.pointer = TLPoint{panel.x + 50, panel.y + 20};
    f.view->refreshCursor();
    EXPECT_EQ(f.cursor.cursors.back(), TLCursor::arrow());
}

TEST(PresentationZoom, PanelButtonsZoomAndBoundZoomOutByTheFit)
{
    Presentation f;
    const float fit = f.view->zoomToFit();
    f.view->setZoom(8);
    f.view->zoomIn();
    EXPECT_FLOAT_EQ(static_cast<float>(f.view->zoom()), 4.0f);
    // A button has no click point, so the zoom keeps the middle of the view: the sum for a click,
    // with x at half the visible width.
    EXPECT_FLOAT_EQ(static_cast<float>(f.screen.scrolls.back().x), 2.0f * (0 + 153));
    f.view->setZoom(1.5f);
    f.view->zoomIn();
    EXPECT_FLOAT_EQ(static_cast<float>(f.view->zoom()), 1.0f);
    f.view->setZoom(6);
    f.view->zoomOut();
    EXPECT_FLOAT_EQ(static_cast<float>(f.view->zoom()), 12.0f);
    f.view->zoomOut();  // 24 would pass the fit
    // The fit is about 16.3, so doubling 12 stops there, and the state returns to zooming in.
    EXPECT_FLOAT_EQ(static_cast<float>(f.view->zoom()), fit);
    EXPECT_EQ(f.view->currentState(), TLFullScreenZoomIn);
}

TEST(PresentationZoom, PressOverThePanelNeitherZoomsNorDrags)
{
    Presentation f;
    f.view->setZoom(4);
    f.view->mouseMoved({10, 10});
    const TLRect panel = f.view->toolsPanel()->frame();
    const TLPoint inside{panel.x + 60, panel.y + 25};
    f.view->mouseDown(inside);
    // This origin lies outside the view and stands for no press, so the following mouseUp finds
    // nothing to finish.
    EXPECT_EQ(f.view->mouseDownOrigin(), (TLPoint{-100, -100}));
    EXPECT_FALSE(f.view->operationIsInProgress());
    f.view->mouseUp(inside);
    EXPECT_FLOAT_EQ(static_cast<float>(f.view->zoom()), 4.0f);
    EXPECT_TRUE(f.screen.scrolls.empty());
}

TEST(ToolsPanel, ZoomButtonsFollowTheZoom)
{
    Presentation f;
    f.view->mouseMoved({10, 10});
    TLToolsView& panel = *f.view->toolsPanel();
    // In the order zoom in, zoom out, fit.
    auto states = [&panel] {
        return std::vector<bool>{panel.zoomInButton().enabled, panel.zoomOutButton().enabled,
                                 panel.fitButton().enabled};
    };
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false})) << "at the fit";
    f.view->setZoom(1.0f);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true})) << "at full detail";
    f.view->setZoom(4.0f);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));

    // A document that fits at 1 or less has nothing to zoom.
    Presentation small;
    // The fit is now 13500 / (30000 - 173), about 0.45.
    small.host.visible = TLRect(0, 0, 30000, 700);
    small.view->fitDocument();
    small.view->mouseMoved({10, 10});
    ASSERT_LE(small.view->zoomToFit(), 1.0f);
    TLToolsView& p = *small.view->toolsPanel();
    EXPECT_FALSE(p.zoomInButton().enabled);
    EXPECT_FALSE(p.zoomOutButton().enabled);
    EXPECT_FALSE(p.fitButton().enabled);
    // A click on a disabled button does nothing.
    EXPECT_FALSE(p.click(TLPoint{p.zoomInButton().frame.x + 5, p.zoomInButton().frame.y + 5}));
}

TEST(ToolsPanel, FadesInStaysWhileMovedAndFadesThreeSecondsAfterTheLastMove)
{
    Presentation f;
    EXPECT_EQ(f.view->toolsPanel(), nullptr);
    f.view->mouseMoved({10, 10});
    TLToolsView* panel = f.view->toolsPanel();
    ASSERT_NE(panel, nullptr);
    // Centred at the bottom: x = 500 - 95 = 405 and y = 700 - 53 = 647.
    EXPECT_EQ(panel->frame(), TLRect(1000 * 0.5 - 95, 700 - 53, 190, 53));
    EXPECT_EQ(panel->opacity(), 0.0);
    f.scheduler.advance(0.5);
    // The fade takes one second and moves in steps, hence the tolerance.
    EXPECT_NEAR(panel->opacity(), 0.5, 0.04);
    f.scheduler.advance(0.55);
    EXPECT_EQ(panel->opacity(), 1.0);

    // Moves keep restarting the 3-second timer.
    f.scheduler.advance(1.5);
    f.view->mouseMoved({20, 10});
    // 2.9 seconds after the second move the panel is still whole, though 5.45 have passed since
    // the first.
    f.scheduler.advance(2.9);
    EXPECT_EQ(f.view->toolsPanel(), panel);
    EXPECT_EQ(panel->opacity(), 1.0);
    EXPECT_FALSE(panel->fadingOut());
    f.scheduler.advance(0.2);
    EXPECT_TRUE(panel->fadingOut());
    f.scheduler.advance(0.5);
    // The fade-out began 3 seconds after the last move and has run for 0.6, leaving 0.4.
    EXPECT_NEAR(panel->opacity(), 0.4, 0.04);
    f.scheduler.advance(0.6);
    f.scheduler.runMainQueue();
    EXPECT_EQ(f.view->toolsPanel(), nullptr) << "faded out, gone";

    // The next move makes a new one.
    f.view->mouseMoved({20, 10});
    ASSERT_NE(f.view->toolsPanel(), nullptr);
}

TEST(ToolsPanel, RestingOnThePanelKeepsItAndLeavingStartsOneCountdown)
{
    Presentation f;
    f.view->mouseMoved({10, 10});
    TLToolsView* panel = f.view->toolsPanel();
    const TLRect frame = panel->frame();
    const TLPoint inside{frame.x + 100, frame.y + 30};  // view and container agree unscrolled
    f.view->mouseMoved(inside);
    // With the pointer on the panel the timer is stopped, not just prolonged, so no length of
    // waiting hides it.
    EXPECT_FALSE(panel->hasTimer());
    f.scheduler.advance(10.0);
    EXPECT_EQ(f.view->toolsPanel(), panel);
    EXPECT_EQ(panel->opacity(), 1.0);

    // Shown again at full opacity: no new fade, the timer restarts.
    const std::size_t pending = f.scheduler.pendingCount();
    panel->show();
    EXPECT_TRUE(panel->hasTimer());
    EXPECT_EQ(f.scheduler.pendingCount(), pending + 1) << "only the timer";
    // Stops the timer that show() has just started, so that the next move outside has to start one
    // itself.
    panel->mouseMoved(inside);

    // Out of it: one countdown, not one per move.
    f.view->mouseMoved({10, 10});
    EXPECT_TRUE(panel->hasTimer());
    f.scheduler.advance(2.0);
    // Sent to the panel itself, because a move through the view restarts the countdown. If this
    // one did too, the panel would not be fading 3.05 seconds after leaving.
    panel->mouseMoved(TLPoint{5, 5});  // outside, timer pending: nothing
    f.scheduler.advance(1.05);
    EXPECT_TRUE(panel->fadingOut());
}

TEST(ToolsPanel, MoveDuringTheFadeOutBringsThePanelBack)
{
    Presentation f;
    f.view->mouseMoved({10, 10});
    TLToolsView* panel = f.view->toolsPanel();
    // Three seconds of waiting and half a second of fading.
    f.scheduler.advance(3.5);
    ASSERT_TRUE(panel->fadingOut());
    const double midway = panel->opacity();
    EXPECT_LT(midway, 1.0);
    f.view->mouseMoved({30, 10});
    EXPECT_FALSE(panel->fadingOut());
    f.scheduler.advance(1.2);
    f.scheduler.runMainQueue();
    // The same panel must survive: the interrupted fade may not remove it later, when the second
    // it would have taken is over.
    EXPECT_EQ(f.view->toolsPanel(), panel);
    EXPECT_EQ(panel->opacity(), 1.0);
}

TEST(ToolsPanel, FootnotesLiftThePanelAndTheRestoreButton)
{
    Presentation f(true);
    f.view->setZoom(10);  // the one-day bar becomes a footnote when drawn
    f.view->mouseMoved({10, 10});
    TLRecordingSurface s;
    f.view->drawRect(s, f.view->boundsRect());
    // Drawing is what registers the footnote, and the panel's move follows on the main queue. The
    // strip is 60 points high, so y = 700 - 53 - 60 = 587.
    f.scheduler.runMainQueue();
    ASSERT_FALSE(f.view->_itemsCache().footnotes().empty());
    EXPECT_EQ(f.view->toolsPanel()->frame().y, 700 - 53 - 60);

    f.view->minimizePanel();
    ASSERT_NE(f.view->maximizeButton(), nullptr);
    // The restore button takes the panel's left edge and sits on top of the footnote strip: 700 -
    // 60 - 18 = 622.
    EXPECT_EQ(f.view->maximizeButton()->frame, TLRect(405, 700 - 60 - 18, 18, 18));
    f.scheduler.advance(1.5);
    f.scheduler.runMainQueue();
    ASSERT_EQ(f.view->toolsPanel(), nullptr) << "hidden while minimized";

    // The last footnote goes while the panel is gone: the restore button
    // still moves down by the strip's height.
    f.view->_itemsCache().removeFootnote(f.narrow->getID());
    f.scheduler.runMainQueue();
    EXPECT_EQ(f.view->maximizeButton()->frame, TLRect(405, 700 - 18, 18, 18));
}

TEST(ToolsPanel, MinimizeAndRestore)
{
    Presentation f;
    f.view->mouseMoved({10, 10});
    f.scheduler.advance(1.1);
    TLToolsView* panel = f.view->toolsPanel();
    // The minimize button at the panel's upper left.
    const TLToolsButton& minimize = panel->buttons().back();
    EXPECT_EQ(minimize.imageName, "minimizeBlockIcon");
    EXPECT_EQ(minimize.frame, TLRect(1, 1, 18, 18));
    // The click is in the panel's own coordinates, within the button's frame.
    EXPECT_TRUE(panel->click(TLPoint{5, 5}));
    EXPECT_TRUE(f.view->minimizedTools());
    // The restore button exists at once but fades in while the panel fades out, so its opacity is
    // still 0.
    EXPECT_EQ(f.view->maximizeButtonOpacity(), 0.0);
    f.scheduler.advance(1.1);
    f.scheduler.runMainQueue();
    EXPECT_EQ(f.view->maximizeButtonOpacity(), 1.0);
    EXPECT_EQ(f.screen.firstResponder, 1);
    EXPECT_EQ(f.view->toolsPanel(), nullptr);
    // Moves bring no panel while minimized.
    f.view->mouseMoved({10, 10});
    EXPECT_EQ(f.view->toolsPanel(), nullptr);

    // Restoring makes a new panel at once, without waiting for a mouse move; the old pointer is no
    // longer valid.
    f.view->maximizeButton()->action();
    EXPECT_FALSE(f.view->minimizedTools());
    EXPECT_EQ(f.view->maximizeButton(), nullptr);
    ASSERT_NE(f.view->toolsPanel(), nullptr);
}

TEST(PresentationLifecycle, EscWhileMinimizedLeavesAndFreezesTheCursor)
{
    Presentation f;
    int changed = 0;
    auto token = f.notifications.addObserver("NOTIFICATION_SUPER_OPERATION_CHANGED", nullptr,
                                             [&](const TLNotification&) { ++changed; });
    f.view->mouseMoved({10, 10});
    f.view->minimizePanel();
    f.view->cancelOperation();
    EXPECT_TRUE(f.view->isCancelling());
    EXPECT_EQ(f.screen.exits, 1);
    EXPECT_EQ(f.view->toolsPanel(), nullptr);
    EXPECT_EQ(f.view->maximizeButton(), nullptr);
    EXPECT_EQ(changed, 0) << "posted later, on the main queue";
    // After leaving, neither a state change nor a mouse move may set a cursor again, so the count
    // has to stay as it is here.
    const std::size_t cursors = f.cursor.cursors.size();
    f.view->setCurrentState(TLFullScreenZoomOut);
    f.view->mouseMoved({40, 40});
    EXPECT_EQ(f.cursor.cursors.size(), cursors);
    f.view->close();  // a second leave does nothing more
    EXPECT_EQ(f.screen.exits, 1);
    // The view is destroyed before the queue runs. The waiting notification must still arrive, so
    // it cannot depend on the view being alive.
    f.view.reset();
    f.scheduler.runMainQueue();
    EXPECT_EQ(changed, 1);
}

TEST(ToolsPanel, DrawsThePillSeparatorsAndButtons)
{
    Presentation f;
    f.images.add("panel_zoom_in", {25, 25});
    f.images.add("panel_zoom_out", {25, 25});
    f.view->mouseMoved({10, 10});
    TLRecordingSurface s;
    f.view->toolsPanel()->drawRect(s);
    const auto strokes = s.callsOf(Kind::StrokePath);
    // The outline of the pill and three separators.
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_EQ(strokes[0].path.bounds(), TLRect(18, 9, 170, 40));
    EXPECT_EQ(strokes[0].path.lineWidth(), 2.0);
    EXPECT_EQ(strokes[0].state.shadow.blurRadius, 4.0);
    EXPECT_EQ(strokes[0].state.shadow.dyUp, -2.0);
    // A separator is a vertical line, so its bounds have no width.
    EXPECT_EQ(strokes[1].path.bounds(), TLRect(18 + 41, 21, 0, 17));
    const auto fills = s.callsOf(Kind::FillPath);
    ASSERT_EQ(fills.size(), 1u);
    // The shadow belongs to the outline; the fill must not cast a second one.
    EXPECT_FALSE(fills[0].state.shadow.isVisible());
    const auto images = s.callsOf(Kind::DrawImage);
    // Two images for the two button names added above. The value is the opacity, lower for a
    // disabled button.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].rect, TLRect(26, 16, 25, 25));
    EXPECT_EQ(images[0].value, 1.0);
    EXPECT_LT(images[1].value, 1.0) << "zoom out is disabled at the fit";
}

}  // namespace
