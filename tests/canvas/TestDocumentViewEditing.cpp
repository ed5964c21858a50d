// The editing canvas on a real document: the predecessor rules, pushing
// dependants, adding and deleting, moving rows, event forwarding.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "canvas/UITLActionButton.h"
#include "Serialization/TLImage.h"
#include "canvas/ITLPictureRenderer.h"
#include "kernel/ITLUndoCommand.h"
#include "platform/testing/TLRecordingSurface.h"

using namespace canvastest;

namespace {

// Gives the left edge of day n in document units, free of zoom and margins, so it can be compared
// with bar frames but not with view points. At 150 a day, day 6 begins at 900.
double dayX(const UITLDocumentView& view, int64_t n)
{
    return view.metrics().itemPeriodWidth * static_cast<double>(n);
}

TEST(EditingCanvas, DateAndScreenRulesOfferTheDayAfterThePredecessor)
{
    // The rules work in document units, so a different zoom must not change any of the results.
    for (const float zoom : {1.0f, 3.0f}) {
        SCOPED_TRACE(zoom);
        EditingFixture f;
        TLProject* p = f.addProject();
        TLItem* a = f.addItem(p, 1, 5);
        TLItem* b = f.addItem(p, 8, 10);
        UITLDocumentView& view = f.makeView();
        view.setZoom(zoom);
        ASSERT_TRUE(f.connect(a, b));
        const auto barB = f.bar(b);

        int64_t allowed = 0;
        // The predecessor occupies its finish day, 5, so the first free day is 6. A refusal writes
        // that day to the last argument, however far before it the request lies.
        EXPECT_FALSE(view.canMoveItemToDate(barB.get(), day(5), &allowed));
        EXPECT_EQ(allowed, day(6));
        EXPECT_FALSE(view.canMoveItemToDate(barB.get(), day(2), &allowed));
        EXPECT_EQ(allowed, day(6));
        EXPECT_TRUE(view.canMoveItemToDate(barB.get(), day(6), &allowed));

        TLPoint offered;
        // The same rule in positions: the offer is the left edge of day 6, compared loosely
        // because widths are stored as floats.
        EXPECT_FALSE(view.canMoveItemToPoint(barB.get(), TLPoint(dayX(view, 5), 0), &offered));
        EXPECT_NEAR(offered.x, dayX(view, 6), 1e-3);
        EXPECT_TRUE(view.canMoveItemToPoint(barB.get(), TLPoint(dayX(view, 6), 0), &offered));

        // Dragged onto the predecessor, the bar stops on the same day the
        // date rule gives, keeping its length.
        {
            TLUndoTransactionProxy step(f.document.getUndoManager());
            TLRect frame = barB->frameRect();
            frame.x = dayX(view, 3);
            f.dnd->moveItemTo(barB.get(), frame);
        }
        // The bar covered days 8 to 10, so with three days kept it now ends on day 8.
        EXPECT_EQ(f.startDay(b), 6);
        EXPECT_EQ(f.finishDay(b), 8);
    }
}

TEST(EditingCanvas, ConnectingOverlappingBarsMovesTheDestinationAfterTheSource)
{
    EditingFixture f;
    TLItem* a = f.addItem(f.addProject("One"), 1, 5);
    TLItem* b = f.addItem(f.addProject("Two"), 3, 4);
    TLItem* c = f.addItem(f.addProject("Three"), 9, 12);
    f.makeView();

    ASSERT_TRUE(f.connect(a, b));
    // The source ends on day 5, so the destination's two days move from 3-4 to 6-7.
    EXPECT_EQ(f.startDay(b), 6);
    EXPECT_EQ(f.finishDay(b), 7);
    // A successful connection clears the picked bars, so the next one starts from nothing.
    EXPECT_TRUE(f.builder().processingItems().empty());

    // A destination already after the source stays where it is.
    ASSERT_TRUE(f.connect(a, c));
    EXPECT_EQ(f.startDay(c), 9);
    EXPECT_EQ(f.finishDay(c), 12);
}

TEST(EditingCanvas, TheLatestConflictingPredecessorDecides)
{
    EditingFixture f;
    TLItem* early = f.addItem(f.addProject("One"), 1, 5);
    TLItem* late = f.addItem(f.addProject("Two"), 1, 8);
    TLItem* b = f.addItem(f.addProject("Three"), 20, 22);
    UITLDocumentView& view = f.makeView();
    ASSERT_TRUE(f.connect(early, b));
    ASSERT_TRUE(f.connect(late, b));
    const auto barB = f.bar(b);

    // Day 4 conflicts with both predecessors, day 7 just with the one that ends on day 8. Both
    // must offer day 9; stopping at the first conflict would offer day 6 for the former, which is
    // still not allowed.
    for (const int64_t proposed : {4, 7}) {
        int64_t allowed = 0;
        EXPECT_FALSE(view.canMoveItemToDate(barB.get(), day(proposed), &allowed));
        EXPECT_EQ(allowed, day(9)) << proposed;
        TLPoint offered;
        EXPECT_FALSE(view.canMoveItemToPoint(barB.get(), TLPoint(dayX(view, proposed), 0), &offered));
        EXPECT_NEAR(offered.x, dayX(view, 9), 1e-3) << proposed;
    }
    // The place for the offered day may be null when the caller wants just the answer.
    EXPECT_TRUE(view.canMoveItemToDate(barB.get(), day(9), nullptr));
}

TEST(EditingCanvas, MovingAnItemPushesItsChainAndKeepsLengths)
{
    EditingFixture f;
    TLItem* a = f.addItem(f.addProject("One"), 1, 3);
    TLItem* b = f.addItem(f.addProject("Two"), 4, 6);
    TLItem* c = f.addItem(f.addProject("Three"), 7, 8);
    TLItem* after = f.addItem(f.addProject("Four"), 20, 21);
    UITLDocumentView& view = f.makeView();
    ASSERT_TRUE(f.connect(a, b));
    ASSERT_TRUE(f.connect(b, c));
    ASSERT_TRUE(f.connect(a, after));
    // Counted after the connections, so that just the move adds to it.
    const int32_t steps = f.history().getStepCount();

    {
        TLUndoTransactionProxy step(f.document.getUndoManager());
        const auto barA = f.bar(a);
        TLRect frame = barA->frameRect();
        frame.x += dayX(view, 2);
        // Setting the frame is what starts the chain: the item takes its dates from the new place
        // and its dependants are pushed in turn.
        barA->setFrameRect(frame);
    }
    EXPECT_EQ(f.startDay(a), 3);
    EXPECT_EQ(f.finishDay(a), 5);
    // Item a now ends on day 5, so b moves from 4-6 to 6-8, and that pushes c from 7-8 to 9-10.
    // The item on day 20 is also a dependant but still starts late enough, so it stays.
    EXPECT_EQ(f.startDay(b), 6);
    EXPECT_EQ(f.finishDay(b), 8);
    EXPECT_EQ(f.startDay(c), 9);
    EXPECT_EQ(f.finishDay(c), 10);
    EXPECT_EQ(f.startDay(after), 20);
    EXPECT_EQ(f.finishDay(after), 21);

    // The move and its pushes are one step and go back together.
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    f.history().undo();
    EXPECT_EQ(f.startDay(a), 1);
    EXPECT_EQ(f.startDay(b), 4);
    EXPECT_EQ(f.startDay(c), 7);
}

TEST(EditingCanvas, PushedBarThatMeetsABarOfItsLineMovesToAFreeLine)
{
    EditingFixture f;
    TLItem* a = f.addItem(f.addProject("One"), 1, 3);
    TLProject* two = f.addProject("Two");
    TLItem* b = f.addItem(two, 4, 5);
    TLItem* neighbour = f.addItem(two, 7, 9);
    f.makeView();
    ASSERT_TRUE(f.connect(a, b));
    // If the two bars did not start on one line, the check for different lines at the end would
    // prove nothing.
    ASSERT_EQ(f.bar(b)->parent(), f.bar(neighbour)->parent());

    {
        TLUndoTransactionProxy step(f.document.getUndoManager());
        const auto barA = f.bar(a);
        TLRect frame = barA->frameRect();
        // Four days on, a covers 5 to 7, which pushes b to 8-9, right onto the neighbour's days 7
        // to 9.
        frame.x += dayX(*f.view, 4);
        barA->setFrameRect(frame);
    }
    EXPECT_EQ(f.startDay(b), 8);
    EXPECT_NE(f.bar(b)->parent(), f.bar(neighbour)->parent());
    // The row had no free line for the pushed bar, so it gained a second one.
    EXPECT_EQ(f.row(1).linesNumber(), 2);
}

TEST(EditingCanvas, NewItemByTarget)
{
    EditingFixture f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 2, 4);
    UITLDocumentView& view = f.makeView();
    UITLProjectView& row = f.row();
    const auto barA = f.bar(a);
    TLUndoTransactionProxy step(f.document.getUndoManager());

    // A bar: right of the bar, on its line.
    const auto right = view.onNewItem(barA.get());
    ASSERT_TRUE(right);
    // Item a ends on day 4, so the new bar takes the next day.
    EXPECT_EQ(right->kernelItem()->getStartDate(), day(5));
    EXPECT_EQ(right->parent(), barA->parent());

    // A row: its first line, at the point.
    const TLPoint at = row.lines().front()->Local2GlobalP(TLPoint(dayX(view, 30) + 1, 5));
    const auto onRow = view.onNewItem(&row, &at, true);
    ASSERT_TRUE(onRow);
    EXPECT_EQ(onRow->kernelItem()->getStartDate(), day(30));

    // A bar given with a point, and the canvas itself, make nothing.
    EXPECT_FALSE(view.onNewItem(barA.get(), &at, true));
    EXPECT_FALSE(view.onNewItem(&view, &at, true));
    EXPECT_FALSE(view.onNewItem(nullptr));
    // The refused calls must not leave items in the project: one from the start plus the two that
    // were made.
    EXPECT_EQ(p->getItems().size(), 3u);
    EXPECT_GT(f.editor->closed, 0);
}

TEST(EditingCanvas, MoveProjectKeepsItsBounds)
{
    EditingFixture f;
    TLProject* p0 = f.addProject("Zero");
    TLProject* p1 = f.addProject("One");
    TLProject* p2 = f.addProject("Two");
    UITLDocumentView& view = f.makeView();
    UITLProjectView* first = &f.row(0);
    TLUndoTransactionProxy step(f.document.getUndoManager());

    // With three rows the valid places are 0 to 2, so 3, one past the end, is refused as well as
    // -1.
    for (const int32_t refused : {-1, 3, 7}) {
        view.moveProject(first, refused);
        EXPECT_EQ(&f.row(0), first) << refused;
        EXPECT_EQ(f.document.getProjects().front(), p0) << refused;
    }
    // This row shows a project of the document but is not one of the canvas's own rows, so moving
    // it must do nothing.
    UITLProjectView stranger(&view, p1);
    view.moveProject(&stranger, 0);
    EXPECT_EQ(f.document.getProjects().front(), p0);

    // The number is the row's place after the move: the other two close up and the moved one ends
    // last, in the view and in the document alike.
    view.moveProject(first, 2);
    EXPECT_EQ(&f.row(2), first);
    EXPECT_EQ(f.document.getProjects(), (std::vector<TLProject*>{p1, p2, p0}));
    // Rows are laid out in their new order.
    EXPECT_LT(f.row(0).frameRect().y, f.row(2).frameRect().y);
}

TEST(EditingCanvas, EventsGoToTheGestureControllerAndEscOnlyStopsConnecting)
{
    EditingFixture f;
    f.addItem(f.addProject(), 2, 4);
    UITLDocumentView& view = f.makeView();
    // Calls recorded while the view was being set up are dropped, since the whole list is compared
    // below.
    f.dnd->calls.clear();
    const TLMouseEvent e{TLPoint(300, 100), 1};
    view.mouseDown(e);
    view.mouseDragged(e);
    view.mouseUp(e);
    view.rightMouseDown(e);
    view.rightMouseUp(e);
    view.mouseMoved(e);
    EXPECT_EQ(f.dnd->calls, (std::vector<std::string>{"down", "dragged", "up", "rightDown", "rightUp", "moved"}));

    f.dnd->calls.clear();
    // Outside of connecting, cancelling does not reach the controller at all.
    view.cancelOperation();
    EXPECT_TRUE(f.dnd->calls.empty());
    f.dnd->connecting = true;
    // Leaving the view while connecting asks for the area of the live line, which has to
    // disappear, and it does not end the connecting; that takes the explicit cancel.
    view.mouseExited(e);
    view.cancelOperation();
    EXPECT_EQ(f.dnd->calls, (std::vector<std::string>{"connectionRect", "cancel"}));
    EXPECT_FALSE(view.mouseIsInside());
}

TEST(EditingCanvas, HitTestsAndHoverReachConnectors)
{
    EditingFixture f;
    TLItem* a = f.addItem(f.addProject("One"), 1, 3);
    TLItem* b = f.addItem(f.addProject("Two"), 6, 8);
    UITLDocumentView& view = f.makeView();
    ASSERT_TRUE(f.connect(a, b));
    UITLDependencyView* connector = f.builder().connectors().front().get();
    TLPoint from;
    TLPoint to;
    ASSERT_TRUE(connector->reparefromPoint(from, to));
    // Two points to the right of the start is still on the first straight piece, before any
    // corner.
    const TLPoint onLine(from.x + 2, from.y);

    EXPECT_EQ(view.findTouchableAtPoint(onLine), connector);
    // Where nothing else is hit, the canvas itself is the answer, never null.
    EXPECT_EQ(view.findTouchableAtPoint(TLPoint(5, 895)), &view);
    view.mouseMoved(TLMouseEvent{onLine, 0});
    EXPECT_TRUE(connector->destroyConnectionVisible());
    // Moving to an empty place must also reach the connector that was hovered before, or its
    // delete dot would stay on screen.
    view.mouseMoved(TLMouseEvent{TLPoint(5, 895), 0});
    EXPECT_FALSE(connector->destroyConnectionVisible());
}

TEST(EditingCanvas, WhileConnectingABarWinsOverTheConnectorReachingIntoIt)
{
    EditingFixture f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 1, 3);
    TLItem* b = f.addItem(p, 4, 5);
    UITLDocumentView& view = f.makeView();
    ASSERT_TRUE(f.connect(a, b));
    UITLDependencyView* connector = f.builder().connectors().front().get();
    TLPoint from;
    TLPoint to;
    ASSERT_TRUE(connector->reparefromPoint(from, to));
    // Bars on one line close together: the segment reaches into both.
    const TLPoint inBar(from.x - 6, from.y);
    EXPECT_EQ(view.findTouchableAtPoint(inBar), connector);
    // Normally the connector wins, so it can be hovered inside a bar. While a connection is being
    // made the bar has to win, or it could not be picked there.
    f.dnd->connecting = true;
    EXPECT_EQ(view.findTouchableAtPoint(inBar), f.bar(a).get());
}

// Runs the drawing callback on a recording surface, so the preview's calls can be examined. No
// image is made and the requested sizes are ignored; the surface is mutable because the overridden
// method is const.
class RecordingRenderer : public ITLPictureRenderer {
public:
    mutable TLRecordingSurface surface;
    std::unique_ptr<TLImage> renderPicture(TLSize, TLSize, double,
                                           const std::function<void(IDrawingSurface&)>& draw) const override
    {
        draw(surface);
        return nullptr;
    }
};

// What only the screen shows: the selection of a row and the live line of a
// connection being made.
struct Overlays {
    std::size_t selectionFills = 0;
    std::size_t liveLines = 0;
};

// The overlays are recognised by how they look: the selection by its quarter-opaque blue fill, the
// live line by a stroke of two elements, a start and one line, that begins at the connection's
// start point.
Overlays overlaysIn(const TLRecordingSurface& surface, TLPoint lineStart)
{
    Overlays o;
    for (const auto& call : surface.calls()) {
        if (call.kind == TLRecordingSurface::Kind::FillRect && call.state.fillColor == TLDrawColor::rgb(0, 0, 1, 0.25))
            ++o.selectionFills;
        if (call.kind == TLRecordingSurface::Kind::StrokePath && call.path.firstPoint() == lineStart &&
            call.path.elements().size() == 2)
            ++o.liveLines;
    }
    return o;
}

TEST(EditingCanvas, ScreenOverlaysStayOutOfThePreview)
{
    EditingFixture f;
    TLItem* a = f.addItem(f.addProject(), 2, 5);
    UITLDocumentView& view = f.makeView();
    RecordingRenderer renderer;
    view.setPictureRenderer(&renderer);
    // This sets up both overlays: a row being operated on for the selection, and for the live line
    // the connecting state, a picked bar as its start and a mouse position inside the view as its
    // end.
    f.dnd->operating = &f.row();
    f.dnd->connecting = true;
    f.builder().addItem(f.bar(a));
    view.mouseMoved(TLMouseEvent{TLPoint(600, 300), 0});
    const TLPoint start = f.builder().connectionStartPoint();

    TLRecordingSurface screen;
    view.drawRect(screen, view.boundsRect());
    const Overlays onScreen = overlaysIn(screen, start);
    EXPECT_EQ(onScreen.selectionFills, 2u);
    EXPECT_EQ(onScreen.liveLines, 1u);

    // The state is the same as for the screen drawing just above, so a difference can come just
    // from drawing for the preview.
    view.generatePreview();
    const Overlays inPreview = overlaysIn(renderer.surface, start);
    EXPECT_EQ(inPreview.selectionFills, 0u);
    EXPECT_EQ(inPreview.liveLines, 0u);

    // Outside the view the live line is not drawn.
    view.mouseExited(TLMouseEvent{TLPoint(-5, 300), 0});
    // A new surface is needed because the first one still holds the live line recorded earlier.
    // Connecting is still on, so the mouse having left is what hides the line.
    TLRecordingSurface outside;
    view.drawRect(outside, view.boundsRect());
    EXPECT_EQ(overlaysIn(outside, start).liveLines, 0u);
}

}  // namespace
