// The gesture controller on a real document, driven as a user drives it:
// transactions per gesture, selection and side-panel posts, connecting mode
// with the toolbar and with a connect button, double clicks and the state
// a press leaves in force.

#include <gtest/gtest.h>

#include "GestureTestSupport.h"
#include "canvas/TLTouchableRef.h"
#include "canvas/UITLProjectTitleView.h"
#include "kernel/TLItemsGraph.h"

using namespace canvastest;

namespace {

// Width of one day at zoom 1.0, the zoom these tests set. Drags are given in multiples of it: 3 *
// 150 = 450 points to the right moves a bar three days later.
constexpr double kDayWidth = 150.0;

// Three bars of one project on touching days: A on 1 to 2, B on 3 to 4, C on 5 to 6. Nothing links
// them yet; a test that needs the chain connects them itself, and then any move of A to a later
// day has to push the others.
struct ThreeInAChain : GestureFixture {
    TLProject* project = nullptr;
    TLItem* a = nullptr;
    TLItem* b = nullptr;
    TLItem* c = nullptr;
    std::unique_ptr<GestureDriver> mouse;

    ThreeInAChain()
    {
        project = addProject("Chain");
        a = addItem(project, 1, 2, "A");
        b = addItem(project, 3, 4, "B");
        c = addItem(project, 5, 6, "C");
        makeLiveView();
        view->setZoom(1.0f);
        mouse = std::make_unique<GestureDriver>(*view);
    }
    // The pointer that bar() returns is gone when this line ends, so the reference holds only as
    // long as the canvas keeps the bar.
    UITLItemView& barOf(const TLItem* item) { return *bar(item); }
    // A point of the canvas where nothing is drawn.
    TLPoint empty() const { return TLPoint(1200, 850); }
};

TEST(GestureController, AWholeDragIsOneUndoStepAndItsUndoRestoresPushedSuccessors)
{
    ThreeInAChain f;
    ASSERT_TRUE(f.connect(f.a, f.b));
    ASSERT_TRUE(f.connect(f.b, f.c));
    // Counted after the two links are made, so that only the drag is measured.
    const int32_t steps = f.history().getStepCount();
    const TLPoint from = GestureDriver::centreOf(f.barOf(f.a));

    // The press opens the transaction before anything has moved, and the controller holds it until
    // the release. All moves in between record into that one step.
    f.mouse->press(from);
    EXPECT_TRUE(f.dnd().holdsTransaction());
    EXPECT_TRUE(f.history().hasOpenTransaction());
    // Moves by half a day, from 75 to 450 points, so the pointer also stops between two days. The
    // release then repeats the last point.
    for (int i = 1; i <= 6; ++i)
        f.mouse->dragTo(TLPoint(from.x + i * kDayWidth / 2.0, from.y));
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::MovingItem);
    f.mouse->release(TLPoint(from.x + 3 * kDayWidth, from.y));
    EXPECT_FALSE(f.dnd().holdsTransaction());
    EXPECT_FALSE(f.history().hasOpenTransaction());

    // A now covers days 4 to 5, which pushes B from 3 to 6 and so C from 5 to 8. Pushed bars keep
    // their length, so C finishes on 9.
    EXPECT_EQ(f.startDay(f.a), 4);
    EXPECT_EQ(f.startDay(f.b), 6);
    EXPECT_EQ(f.startDay(f.c), 8);
    EXPECT_EQ(f.finishDay(f.c), 9);
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    // A bar that was not selected before the drag is not selected after it.
    EXPECT_EQ(f.dnd().operatingObject(), nullptr);

    // Only A was dragged by hand, yet the same undo has to bring back B and C, because their
    // pushes were recorded in the drag's transaction.
    f.history().undo();
    EXPECT_EQ(f.startDay(f.a), 1);
    EXPECT_EQ(f.startDay(f.b), 3);
    EXPECT_EQ(f.startDay(f.c), 5);
    EXPECT_EQ(f.finishDay(f.c), 6);
}

TEST(GestureController, DraggingTheSelectedBarKeepsItSelected)
{
    ThreeInAChain f;
    const TLPoint from = GestureDriver::centreOf(f.barOf(f.c));
    // This click is what differs from the drag in the test above: there the bar was not selected
    // beforehand and ended unselected.
    f.mouse->click(from);
    ASSERT_EQ(f.dnd().operatingObject(), f.bar(f.c).get());
    f.mouse->drag(from, TLPoint(from.x + kDayWidth, from.y));
    EXPECT_EQ(f.startDay(f.c), 6);
    EXPECT_EQ(f.dnd().operatingObject(), f.bar(f.c).get());
}

TEST(GestureController, APressInsideAnOpenTransactionRecordsIntoIt)
{
    ThreeInAChain f;
    const int32_t steps = f.history().getStepCount();
    const TLPoint from = GestureDriver::centreOf(f.barOf(f.c));
    {
        // Stands for a transaction that is already open around the gesture. The press finds it and
        // takes none of its own, so the controller has nothing to commit on release, and the step
        // appears only when this proxy goes out of scope.
        TLUndoTransactionProxy backlogDrag(f.document.getUndoManager());
        f.mouse->press(from);
        EXPECT_FALSE(f.dnd().holdsTransaction());
        f.mouse->dragTo(TLPoint(from.x + 2 * kDayWidth, from.y));
        f.mouse->release(TLPoint(from.x + 2 * kDayWidth, from.y));
        // The release's dropping of its empty guard committed nothing.
        EXPECT_TRUE(f.history().hasOpenTransaction());
        EXPECT_EQ(f.history().getStepCount(), steps);
    }
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    // Day 5 plus the two days dragged.
    EXPECT_EQ(f.startDay(f.c), 7);
}

// The press lands on a connector, which changes neither the state nor the selection, so
// ItemSelected with B stays in force. The drag that follows must not take this leftover state for
// a grip on B.
TEST(GestureController, ADragAfterAPressThatKeptTheOldStateMovesNothing)
{
    GestureFixture f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 1, 2, "A");
    // Days 3 to 5 stay free between the bars, which leaves the connector a line long enough to be
    // pressed 30 points from its left end.
    TLItem* b = f.addItem(p, 6, 7, "B");
    UITLDocumentView& view = f.makeLiveView();
    view.setZoom(1.0f);
    GestureDriver mouse(view);
    ASSERT_TRUE(f.connect(a, b));
    UITLDependencyView& connector = *f.builder().connectors().front();

    mouse.click(GestureDriver::centreOf(*f.bar(b)));
    ASSERT_EQ(f.dnd().handlingOperation(), TLDnDOperation::ItemSelected);
    // Made after the click that selects B, so that it holds only what the drag posts.
    NotificationLog log(f.notifications, {kNotificationShowItemEditPanel});
    // On the line of the connector, away from its delete dot.
    const TLRect line = connector.globalFrame();
    const TLPoint onLine(line.x + 30.0, line.midY());
    // Both lookups are checked first, because a point on a dot or a bar would start another
    // gesture and the test would prove nothing.
    ASSERT_EQ(view.findTouchableServiceAtPoint(onLine), nullptr);
    ASSERT_EQ(view.findTouchableAtPoint(onLine), &connector);

    const int32_t steps = f.history().getStepCount();
    mouse.drag(onLine, TLPoint(onLine.x + 3 * kDayWidth, onLine.y));
    EXPECT_EQ(f.startDay(b), 6);
    EXPECT_EQ(f.history().getStepCount(), steps);
    // The release repeated the step of the state still in force.
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::ItemSelected);
    ASSERT_EQ(log.count(kNotificationShowItemEditPanel), 1u);
    EXPECT_EQ(log.last(kNotificationShowItemEditPanel)->userInfoValue<ITouchable*>(kUserInfoItemEditObject),
              f.bar(b).get());
}

TEST(GestureController, PressesSelectAndReleasesShowTheSelectionInTheSidePanel)
{
    ThreeInAChain f;
    NotificationLog log(f.notifications, {kNotificationShowItemEditPanel});
    UITLProjectView& row = f.row();

    f.mouse->click(GestureDriver::centreOf(f.barOf(f.b)));
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::ItemSelected);
    EXPECT_EQ(f.dnd().operatingObject(), f.bar(f.b).get());
    const TLNotification* shown = log.last(kNotificationShowItemEditPanel);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->object, static_cast<const void*>(f.view.get()));
    EXPECT_EQ(shown->userInfoValue<ITouchable*>(kUserInfoItemEditObject), f.bar(f.b).get());

    // The title cell and an empty spot of a line both select the row.
    for (const TLPoint p : {GestureDriver::centre(row.titleView()->globalFrame()),
                            TLPoint(GestureDriver::frameOf(f.barOf(f.c)).maxX() + 2 * kDayWidth,
                                    GestureDriver::centreOf(f.barOf(f.c)).y)}) {
        // Clears the selection left by the click before, so that each of the two spots has to
        // select the row by itself.
        f.dnd().cleanOperation();
        f.mouse->click(p);
        EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::ProjectSelected);
        EXPECT_EQ(f.dnd().operatingObject(), static_cast<ITouchable*>(&row));
        EXPECT_EQ(log.last(kNotificationShowItemEditPanel)->userInfoValue<ITouchable*>(kUserInfoItemEditObject),
                  static_cast<ITouchable*>(&row));
    }

    log.clear();
    f.mouse->click(f.empty());
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::None);
    EXPECT_EQ(f.dnd().operatingObject(), nullptr);
    ASSERT_EQ(log.count(kNotificationShowItemEditPanel), 1u);
    // An empty selection is posted too, but without the object's key. A listener therefore has to
    // ask whether the key is there before it reads the value.
    EXPECT_FALSE(log.last(kNotificationShowItemEditPanel)->hasUserInfo(kUserInfoItemEditObject));
}

TEST(GestureController, WhileABacklogCardIsDraggedOnlyTheEmptyPanelIsPosted)
{
    ThreeInAChain f;
    NotificationLog log(f.notifications, {kNotificationShowItemEditPanel});
    // Selecting goes on as usual under this flag. Only the post that would show the bar is held
    // back, while the one for an empty selection still goes out.
    f.view->setBacklogDragging(true);
    f.mouse->click(GestureDriver::centreOf(f.barOf(f.a)));
    EXPECT_EQ(f.dnd().operatingObject(), f.bar(f.a).get());
    EXPECT_EQ(log.count(kNotificationShowItemEditPanel), 0u);
    f.mouse->click(f.empty());
    ASSERT_EQ(log.count(kNotificationShowItemEditPanel), 1u);
    EXPECT_FALSE(log.last(kNotificationShowItemEditPanel)->hasUserInfo(kUserInfoItemEditObject));
}

TEST(GestureController, ToolbarConnectingBuildsOnTheSecondBarAndGoesIdle)
{
    ThreeInAChain f;
    NotificationLog log(f.notifications, {kNotificationSuperOperationChanged});
    f.dnd().dependencyBuildMode();
    EXPECT_TRUE(f.dnd().isConnectingMode());
    // Just one more post may come from the three clicks below, which makes the two checked at the
    // end.
    EXPECT_EQ(log.count(kNotificationSuperOperationChanged), 1u);

    const TLPoint onA = GestureDriver::centreOf(f.barOf(f.a));
    f.mouse->click(onA);
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::Connecting);
    // The builder keeps the first bar until a second one is clicked, so a single entry means a
    // link is half made.
    ASSERT_EQ(f.builder().processingItems().size(), 1u);
    EXPECT_EQ(f.builder().processingItems().front(), f.bar(f.a));
    // A again keeps A picked and connecting mode on.
    f.mouse->click(onA);
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::Connecting);
    EXPECT_EQ(f.builder().processingItems().size(), 1u);
    EXPECT_EQ(f.connectionCount(), 0u);

    // Both clicks on A lie before this count, so the step added below belongs to the click on C
    // and its link.
    const int32_t steps = f.history().getStepCount();
    f.mouse->click(GestureDriver::centreOf(f.barOf(f.c)));
    EXPECT_EQ(f.connectionCount(), 1u);
    // Asked from A to C, since the bar clicked first is where the link starts.
    EXPECT_TRUE(f.document.getItemsGraph()->isReachable(f.a->getID(), f.c->getID()));
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::None);
    EXPECT_TRUE(f.builder().processingItems().empty());
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    EXPECT_EQ(log.count(kNotificationSuperOperationChanged), 2u);
}

TEST(GestureController, ARefusedLinkEndsConnecting)
{
    ThreeInAChain f;
    ASSERT_TRUE(f.connect(f.a, f.b));
    f.dnd().dependencyBuildMode();
    f.mouse->click(GestureDriver::centreOf(f.barOf(f.b)));
    // B to A would close a cycle.
    f.mouse->click(GestureDriver::centreOf(f.barOf(f.a)));
    // The one connection is the A to B link made at the start. A refusal still leaves the mode and
    // empties the builder, so no half-made link waits for the next click.
    EXPECT_EQ(f.connectionCount(), 1u);
    EXPECT_FALSE(f.dnd().isConnectingMode());
    EXPECT_TRUE(f.builder().processingItems().empty());
}

TEST(GestureController, AConnectButtonDragBuildsOnlyWhenItEndsOnAnotherBar)
{
    struct Case {
        const char* name;
        int target;  // 0 empty canvas, 1 the bar itself, 2 another bar
        std::size_t connections;
    };
    for (const Case& c : {Case{"empty canvas", 0, 0}, Case{"own bar", 1, 0}, Case{"other bar", 2, 1}}) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that no link, selection or post carries over to the
        // next.
        ThreeInAChain f;
        NotificationLog log(f.notifications, {kNotificationSuperOperationChanged});
        const TLPoint from = f.mouse->connectButton(f.barOf(f.a));
        const TLPoint to = c.target == 0   ? f.empty()
                           : c.target == 1 ? GestureDriver::centreOf(f.barOf(f.a))
                                           : GestureDriver::centreOf(f.barOf(f.c));
        f.mouse->press(from);
        EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::Connecting);
        // Set once by the build mode and once more by the press.
        EXPECT_EQ(log.count(kNotificationSuperOperationChanged), 2u);
        EXPECT_EQ(f.builder().processingItems().size(), 1u);
        // The first move is enough to turn Connecting into ConnectingDragging, wherever the
        // pointer is by then.
        f.mouse->dragTo(TLPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::ConnectingDragging);
        f.mouse->dragTo(to);
        f.mouse->release(to);
        // Where the release lands decides whether a link is made. The mode ends and the picked bar
        // is dropped in all three cases.
        EXPECT_EQ(f.connectionCount(), c.connections);
        EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::None);
        EXPECT_TRUE(f.builder().processingItems().empty());
    }
}

TEST(GestureController, APressOnAConnectButtonWhileConnectingPostsThreeTimes)
{
    ThreeInAChain f;
    f.dnd().dependencyBuildMode();
    // Starts after the mode was entered, so that post is not counted. The same press from idle
    // posts twice, as the test above shows; being in connecting mode already adds the third.
    NotificationLog log(f.notifications, {kNotificationSuperOperationChanged});
    f.mouse->press(f.mouse->connectButton(f.barOf(f.b)));
    EXPECT_EQ(log.count(kNotificationSuperOperationChanged), 3u);
}

TEST(GestureController, TheLiveLineAreaFollowsThePointerWhileConnecting)
{
    ThreeInAChain f;
    const TLPoint from = f.mouse->connectButton(f.barOf(f.a));
    f.mouse->press(from);
    // Forgets the areas marked by the press, so that a filled list below can only come from the
    // drag.
    f.host.marked.clear();
    const TLPoint to(900, 400);
    f.mouse->dragTo(to);
    const TLPoint start = f.builder().connectionStartPoint();
    // The pointer may be on any side of the start, so the rectangle is normalized first; the
    // negative inset then widens it by 5 points on each side. A start at (100, 50) would give an
    // origin of (95, 45) and a size of 810 by 360.
    const TLRect expected = UITLDependencyView::normalizeRectBetween(start, to).insetBy(-5.0, -5.0);
    EXPECT_EQ(f.dnd().dirtyConnectionRect(), expected);
    ASSERT_FALSE(f.host.marked.empty());
    // Hovering follows it too, and Esc ends connecting.
    f.mouse->release(to);
    // Starts over the toolbar's way, with a clicked bar as the start, so that the pointer moves
    // next with no button held.
    f.dnd().dependencyBuildMode();
    f.mouse->click(GestureDriver::centreOf(f.barOf(f.a)));
    f.view->mouseMoved(TLMouseEvent{TLPoint(1000, 500), 0});
    EXPECT_EQ(f.dnd().dirtyConnectionRect(),
              UITLDependencyView::normalizeRectBetween(f.builder().connectionStartPoint(), TLPoint(1000, 500)).insetBy(-5.0, -5.0));
    f.view->cancelOperation();
    EXPECT_FALSE(f.dnd().isConnectingMode());
    EXPECT_TRUE(f.builder().processingItems().empty());
}

TEST(GestureController, DoubleClicksOpenTheTitleEditorAndEndIdle)
{
    ThreeInAChain f;
    f.mouse->doubleClick(GestureDriver::centreOf(f.barOf(f.b)));
    ASSERT_TRUE(f.editor().isEditing());
    EXPECT_EQ(f.editor().operatingObject(), f.bar(f.b).get());
    EXPECT_EQ(f.fields.field()->stringValue(), u"B");
    // A single click would leave the bar selected. After a double click the editor has the bar and
    // the controller holds nothing.
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::None);
    EXPECT_EQ(f.dnd().operatingObject(), nullptr);

    // Retyped, then committed by the next press, inside that gesture's step.
    f.fields.field()->type(u"Renamed");
    UITLProjectTitleView& title = *f.row().titleView();
    const int32_t steps = f.history().getStepCount();
    f.mouse->doubleClick(GestureDriver::centre(title.globalFrame()));
    EXPECT_EQ(f.b->getTitle(), "Renamed");
    // The one step is B's rename; opening the editor on the row's title adds none.
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    EXPECT_EQ(f.editor().operatingObject(), static_cast<ITouchable*>(&title));
    EXPECT_EQ(f.fields.field()->stringValue(), u"Chain");
}

TEST(GestureController, PressesOfThreeOrMoreClicksChangeNothing)
{
    ThreeInAChain f;
    f.mouse->click(GestureDriver::centreOf(f.barOf(f.a)));
    // Three clicks on empty canvas must neither add nor remove an item, nor clear the selection
    // made above, as a single click there would.
    const auto items = f.project->getItems().size();
    f.mouse->click(f.empty(), 3);
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::ItemSelected);
    EXPECT_EQ(f.dnd().operatingObject(), f.bar(f.a).get());
    EXPECT_EQ(f.project->getItems().size(), items);
}

// A reference is made from an object and its canvas, and get() gives null once that object is
// gone. Code that keeps one across redraws has to call get() each time and not store the raw
// pointer.
TEST(GestureController, ReferencesToDrawnObjectsReadAsNoneOnceTheyAreGone)
{
    ThreeInAChain f;
    UITLItemView& b = f.barOf(f.b);
    // The handles exist only while the bar shows its controls, so they have to be brought up
    // before one can be referred to.
    f.mouse->showControls(b);
    ASSERT_NE(b.resizeDot_right(), nullptr);
    const TLTouchableRef handle(b.resizeDot_right(), f.view.get());
    const TLTouchableRef bar(&b, f.view.get());
    const TLTouchableRef canvas(f.view.get(), f.view.get());
    EXPECT_EQ(handle.get(), b.resizeDot_right());

    // The pointer leaves: the next redraw drops the handles.
    f.mouse->hover(f.empty());
    EXPECT_EQ(b.resizeDot_right(), nullptr);
    // Only the handle's reference goes null; the bar it sat on is still there.
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(bar.get(), &b);

    // Once nothing holds the bar any more.
    auto line = f.row().lines().front();
    // The cache and the line both have to let go of the bar. After the second call b refers to a
    // destroyed object, so from there on only the reference may be asked.
    f.view->_itemsCache().cacheItemRemove(f.b->getID());
    line->removeItem(&b);
    EXPECT_EQ(bar.get(), nullptr);
    // The canvas can be the target of a reference to itself, and losing a bar leaves that one
    // intact.
    EXPECT_EQ(canvas.get(), static_cast<ITouchable*>(f.view.get()));
}

}  // namespace
