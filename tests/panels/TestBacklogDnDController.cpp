/*
 * Drags backlog cards from the project page to the canvas and checks that a drop schedules the
 * entry as one undoable step, while other releases leave the document as it was. Most tests call
 * the controller's mouse methods directly with points in page coordinates, and one sends Qt mouse
 * events to a card. The first move of a drag shows a clone of the card. Reaching the canvas hides
 * the clone and adds a real item to the project, and the release then either keeps that item and
 * removes the entry or takes the item back. The setup itself leaves steps in the history, so the
 * tests compare against counts read at their start.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "BacklogTestSupport.h"
#include "canvas/TLDnDController.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLItem.h"
#include "panels/TLBacklogAdapter.h"
#include "platform/testing/TLFakeTextField.h"
#include "platform/testing/TLFakeTextFieldHost.h"

using namespace canvastest;
using namespace panelstest;

namespace {

struct DragPage : ProjectPage {
    TLBacklogItem entry;
    TLBacklogDnDController* drag = nullptr;

    DragPage()
    {
        // The tests rely on this entry being card 0 and on "Second" being card 1.
        entry = addEntry(project, "Scheduled", 4, "from the backlog");
        addEntry(project, "Second", 1);
        show(0);
        drag = page->dndController();
        // Replaces the local copy with the stored record, whose date the drop test compares after
        // an undo.
        entry = *store().find(entry.getItemID());
    }
    std::size_t itemsOf(const TLProject* p) const { return p->getItems().size(); }
    // Relies on new items being appended, and must not be called for a project without items.
    TLItem* newest(const TLProject* p) const { return p->getItems().back(); }
    // Over the first project's row on the canvas stand-in.
    QPointF canvasPoint(double x = 300) const
    {
        // The row's frame is given in its parent's coordinates and is converted first. The point
        // then lies at half the row's height, at the x the caller asks for.
        const TLRect r = view->projectViews().front()->Parent2Global(view->projectViews().front()->frameRect());
        return onCanvas(QPointF(x, r.y + r.height / 2));
    }
};

}  // namespace

TEST(BacklogDnDController, DropOnTheCanvasIsOneStepThatSchedulesTheEntry)
{
    DragPage f;
    const int32_t steps = f.steps();
    const std::size_t items = f.itemsOf(f.project);
    const QPointF press = f.onCard(0);
    f.drag->mouseDown(press);
    // Thirty points down is well beyond the range of a click, so the clone has to appear.
    f.drag->mouseDragged(press + QPointF(5, 30));
    ASSERT_NE(f.drag->draggableRecordClone(), nullptr);
    EXPECT_TRUE(f.page->records().front()->isInvisible());
    // The grab point stays under the pointer.
    EXPECT_EQ(f.drag->draggableRecordClone()->mapTo(f.page, QPointF(60, 20)), press + QPointF(5, 30));
    f.drag->mouseDragged(f.canvasPoint());
    EXPECT_TRUE(f.view->backlogDragging());
    ASSERT_NE(f.drag->draggableItem(), nullptr);
    EXPECT_FALSE(f.drag->draggableRecordClone()->isVisible());
    UITLItemView* bar = f.drag->draggableItem();
    // Centred on the pointer, in the shown project, titled like the entry.
    const TLRect g = bar->Parent2Global(bar->frameRect());
    // Within the day the bar's dates snap to.
    const TLItem* made = bar->kernelItem();
    // Width of one day on the canvas: the bar's width divided by its length in days, with dates
    // counted in seconds. A bar 100 wide that lasts 5 days gives 20, and its centre may then be up
    // to 20 away from x = 300.
    const double dayWidth = g.width / (static_cast<double>(made->getFinishDate() - made->getStartDate()) / 86400.0);
    EXPECT_LT(std::abs(g.x + g.width / 2 - 300), dayWidth);
    // The item is already in the project during the drag, before the release decides whether it
    // stays.
    EXPECT_EQ(f.itemsOf(f.project), items + 1);
    EXPECT_EQ(f.newest(f.project)->getTitle(), "Scheduled");
    EXPECT_EQ(f.newest(f.project)->getNotes(), "from the backlog");
    f.drag->mouseDragged(f.canvasPoint(320));
    f.drag->mouseUp(f.canvasPoint(320));

    EXPECT_FALSE(f.view->backlogDragging());
    std::vector<std::string> gestures;
    // Cancel calls are left out, as only the order of the actual gesture matters here.
    for (const std::string& call : f.dnd->calls)
        if (call != "cancel")
            gestures.push_back(call);
    EXPECT_EQ(gestures, (std::vector<std::string>{"down", "dragged", "up"}));
    EXPECT_EQ(f.dnd->operating, bar);
    EXPECT_EQ(f.store().find(f.entry.getItemID()), nullptr);
    EXPECT_EQ(f.listedTitles(), (std::vector<std::string>{"Second"}));
    // Adding the item and removing the entry must share one step, so that a single undo reverses
    // both.
    EXPECT_EQ(f.steps(), steps + 1);
    // The clone is removed by a deferred delete, which has to be delivered before its pointer
    // reads null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.drag->draggableRecordClone(), nullptr);

    f.history().undo();
    EXPECT_EQ(f.itemsOf(f.project), items);
    const TLBacklogItem* back = f.store().find(f.entry.getItemID());
    ASSERT_NE(back, nullptr);
    // The undo restores the whole record and not just its presence: priority and date must match
    // as well.
    EXPECT_EQ(back->getPriority(), 4);
    EXPECT_EQ(back->getDate(), f.entry.getDate());
    f.history().redo();
    EXPECT_EQ(f.itemsOf(f.project), items + 1);
    EXPECT_EQ(f.store().find(f.entry.getItemID()), nullptr);
}

// Each case ends without a drop. Item count, entry count, history and the card's appearance must
// then match the state before the press, whether or not a bar had been created on the way.
TEST(BacklogDnDController, ReleasesAwayFromTheCanvasLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        bool viaCanvas;     // drag over the canvas first
        bool leaveCanvas;   // then back onto the page before the release
        bool pressOnCard;
        bool releaseOnCanvas;
    };
    const std::vector<Case> cases = {
        {"canvas and back, released on the page", true, true, true, false},
        {"page only", false, false, true, false},
        // The bar is still there when the release arrives off the canvas.
        {"released off the canvas with the bar alive", true, false, true, false},
        // No card pressed: no bar was made, so nothing is dropped.
        {"press on empty list space, released on the canvas", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragPage f;
        // An earlier click on a card must not make it the pressed card again.
        f.drag->mouseDown(f.onCard(1));
        f.drag->mouseUp(f.onCard(1));
        // The click opened a sheet. It is closed before the starting values are read.
        ProjectPage::closeSheets();
        const int32_t steps = f.steps();
        // The index is compared along with the count, because an undone step would lower the index
        // and leave the count alone.
        const int32_t current = f.history().getCurrentIndex();
        const std::size_t items = f.itemsOf(f.project);
        const std::size_t entries = f.store().records().size();

        // The point 400 down in the list lies below the two cards, so that press hits no card.
        const QPointF press = c.pressOnCard ? f.onCard(0) : f.page->backlogScroll()->mapTo(f.page, QPointF(40, 400));
        f.drag->mouseDown(press);
        f.drag->mouseDragged(press + QPointF(0, 20));
        if (c.viaCanvas)
            f.drag->mouseDragged(f.canvasPoint());
        if (c.leaveCanvas)
            f.drag->mouseDragged(press + QPointF(0, 10));
        // Without a return to the page the release is 1010 below the press, which is outside the
        // window of height 600 and so away from the canvas.
        f.drag->mouseUp(c.releaseOnCanvas ? f.canvasPoint() : press + QPointF(0, 10) + QPointF(0, c.leaveCanvas ? 0 : 1000));

        EXPECT_EQ(f.itemsOf(f.project), items);
        EXPECT_EQ(f.store().records().size(), entries);
        EXPECT_EQ(f.steps(), steps);
        EXPECT_EQ(f.history().getCurrentIndex(), current);
        // An abandoned drag must not leave its transaction open, or later changes would join it.
        EXPECT_FALSE(f.history().hasOpenTransaction());
        EXPECT_EQ(f.drag->draggableItem(), nullptr);
        EXPECT_FALSE(f.page->records().front()->isInvisible());
    }
}

// Each axis is compared on its own and must stay strictly below 2. The offset (1.9, -1.9) still
// counts as a click although its length is about 2.7, while (2, 0) does not.
TEST(BacklogDnDController, AClickWithinTwoPointsOpensTheSheetOnTheEntry)
{
    struct Case {
        double dx, dy;
        bool opens;
    };
    for (const Case c : {Case{1.9, -1.9, true}, Case{2, 0, false}, Case{0, -2, false}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        DragPage f;
        const int32_t steps = f.steps();
        f.drag->mouseDown(f.onCard(0));
        f.drag->mouseUp(f.onCard(0) + QPointF(c.dx, c.dy));
        // The page of the previous case closed its sheets when it was destroyed, so only sheets
        // from this click are found.
        const auto sheets = ProjectPage::sheets();
        ASSERT_EQ(sheets.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(f.steps(), steps);
        // Without a sheet, front() on the empty list below would be undefined.
        if (!c.opens)
            continue;
        EXPECT_EQ(sheets.front()->createButton()->text(), QStringLiteral("Update"));
        EXPECT_EQ(sheets.front()->titleField()->text(), QStringLiteral("Scheduled"));
        // The sheet carries the entry's ID, so it edits the existing entry instead of creating
        // one.
        EXPECT_EQ(sheets.front()->adapter()->editItem(), f.entry.getItemID());
    }
}

TEST(BacklogDnDController, HoverHighlightsOnlyCardsInSight)
{
    DragPage f;
    // Twelve more cards make the list taller than its visible part, so that it can be scrolled
    // further down.
    for (int i = 0; i < 12; ++i)
        f.addEntry(f.project, "more " + std::to_string(i), 0);
    f.page->applyBacklog();
    QApplication::processEvents();
    f.drag->mouseMoved(f.onCard(1));
    EXPECT_TRUE(f.page->records().at(1)->highlighted());
    f.drag->mouseMoved(f.onCard(0));
    EXPECT_FALSE(f.page->records().at(1)->highlighted());
    EXPECT_TRUE(f.page->records().at(0)->highlighted());
    f.drag->mouseExited();
    EXPECT_FALSE(f.page->records().at(0)->highlighted());

    // Scrolled out of sight, the first card lies under the page's buttons.
    f.page->backlogScroll()->verticalScrollBar()->setValue(300);
    QApplication::processEvents();
    // Still a point inside the first card by its geometry, but above the top edge of the scroll
    // area. Testing the card's rectangle alone would wrongly find it.
    const QPointF hidden = f.onCard(0, QPointF(60, 80));
    // The scroll bar limits the value to its range, so this confirms that the card really moved
    // far enough before the actual checks run.
    ASSERT_LT(hidden.y(), f.page->backlogScroll()->geometry().top());
    f.drag->mouseMoved(hidden);
    EXPECT_FALSE(f.page->records().at(0)->highlighted());
    // A press must follow the same rule as hovering: no card is picked up, and the release at the
    // same point opens no sheet.
    f.drag->mouseDown(hidden);
    EXPECT_EQ(f.drag->draggableRecord(), nullptr);
    f.drag->mouseUp(hidden);
    EXPECT_TRUE(ProjectPage::sheets().empty());
}

TEST(BacklogDnDController, ThePressCommitsAnOpenTitleFieldAsItsOwnStep)
{
    DragPage f;
    TLFakeTextFieldHost fields;
    f.view->editController()->setFieldHost(&fields);
    f.view->editController()->editProjectTitle(f.row(1).titleView());
    ASSERT_TRUE(f.view->editController()->isEditing());
    fields.field()->type(u"Retitled");
    // Read while the typed text is still uncommitted, so the commit caused by the press shows as
    // one more step.
    const int32_t steps = f.steps();
    // The title has to be committed before the drag starts. If it became part of the drag, giving
    // up the drag would discard the new title as well.
    f.drag->mouseDown(f.onCard(0));
    EXPECT_FALSE(f.view->editController()->isEditing());
    EXPECT_EQ(f.second->getTitle(), "Retitled");
    EXPECT_EQ(f.steps(), steps + 1);
    f.drag->mouseDragged(f.onCard(0) + QPointF(0, 30));
    f.drag->mouseUp(f.onCard(0) + QPointF(0, 30));
    // This drag ends on the page and adds no step, and the new title must survive it.
    EXPECT_EQ(f.steps(), steps + 1);
    EXPECT_EQ(f.second->getTitle(), "Retitled");
}

TEST(BacklogDnDController, TheMouseOverACardReachesThePage)
{
    DragPage f;
    UITLBacklogRecord* card = f.page->records().front();
    // Mouse events need a window that is really on screen, so the test stops here if it does not
    // appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    QTest::mouseMove(card, QPoint(60, 20));
    QTest::mouseMove(card, QPoint(62, 21));
    // Waits up to 500 ms while processing events, as the highlight need not be there when
    // mouseMove() returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->highlighted(); }, 500));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(ProjectPage::sheets().size(), 1u);
    ProjectPage::closeSheets();
    // A drag with the button held reaches the controller as well.
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(60, 20));
    // Moves 40 down from the press, which makes it a drag and not another click.
    QTest::mouseMove(card, QPoint(60, 60));
    EXPECT_NE(f.drag->draggableRecordClone(), nullptr);
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(card->isInvisible());
}

// With the canvas's own gesture controller the bar follows the pointer.
TEST(BacklogDnDController, TheRealGestureControllerMovesTheBarAndTheDropIsOneStep)
{
    DragPage f;
    f.view->setDnDController(std::make_unique<TLDnDController>(f.view.get()));
    // The recording controller has been replaced, so the pointer to it is cleared.
    f.dnd = nullptr;
    const int32_t steps = f.steps();
    const std::size_t items = f.itemsOf(f.project);
    f.drag->mouseDown(f.onCard(0));
    f.drag->mouseDragged(f.onCard(0) + QPointF(0, 20));
    f.drag->mouseDragged(f.canvasPoint(300));
    UITLItemView* bar = f.drag->draggableItem();
    ASSERT_NE(bar, nullptr);
    // Taken after the bar has appeared under the pointer at x = 300, so the comparison below
    // measures only the move from 300 to 400.
    const double startBefore = bar->Parent2Global(bar->frameRect()).x;
    f.drag->mouseDragged(f.canvasPoint(400));
    f.drag->mouseUp(f.canvasPoint(400));
    ASSERT_EQ(f.itemsOf(f.project), items + 1);
    TLItem* made = f.newest(f.project);
    // Looks the bar up again by its item's ID instead of relying on the pointer from before the
    // drop.
    UITLItemView* placed = f.view->_itemsCache().cacheItemFind(made->getID()).get();
    ASSERT_NE(placed, nullptr);
    // The pointer moved 100, and the tolerance of 40 allows for the bar snapping to whole days.
    EXPECT_NEAR(placed->Parent2Global(placed->frameRect()).x - startBefore, 100, 40);
    EXPECT_EQ(f.view->dndController()->operatingObject(), placed);
    EXPECT_EQ(made->getTitle(), "Scheduled");
    EXPECT_EQ(f.store().find(f.entry.getItemID()), nullptr);
    // Creating the item, moving it on the canvas and removing the entry all end up in the same
    // step, although the canvas's own controller handled the move.
    EXPECT_EQ(f.steps(), steps + 1);
    EXPECT_FALSE(f.history().hasOpenTransaction());
    f.history().undo();
    EXPECT_EQ(f.itemsOf(f.project), items);
    ASSERT_NE(f.store().find(f.entry.getItemID()), nullptr);
    EXPECT_EQ(f.store().find(f.entry.getItemID())->getPriority(), 4);
}
