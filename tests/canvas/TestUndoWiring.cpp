// The canvas following undo and redo: detached and re-attached views keep
// their identity, connectors come and go with their connections, the
// interactive scroll and the canvas size after date changes.

#include <gtest/gtest.h>

#include <algorithm>

#include "EditingTestSupport.h"
#include "canvas/UITLGridView.h"
#include "kernel/ITLUndoCommand.h"

using namespace canvastest;

namespace {

// Tests here build a plan in an EditingFixture, lay the canvas over it with makeView, change
// something through the view, a bar or the bare model, and then step f.history() back and forward.
// Model and canvas are checked side by side, the one by its items, projects and connection count,
// the other by its bars, rows and connectors. Bars are compared by pointer, so a match means the
// same object came back and not an equal copy. connectorIDs sorts its result, so that two sets of
// connectors compare equal whatever order the builder holds them in.
std::vector<std::string> connectorIDs(EditingFixture& f)
{
    std::vector<std::string> ids;
    for (const auto& c : f.builder().connectors())
        ids.push_back(c->getID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(UndoWiring, DeletingAnItemWithConnectorsIsOneStepAndUndoRestoresTheSameViews)
{
    EditingFixture f;
    TLItem* a = f.addItem(f.addProject("One"), 1, 3);
    TLProject* two = f.addProject("Two");
    TLItem* b = f.addItem(two, 5, 6);
    TLItem* c = f.addItem(f.addProject("Three"), 8, 9);
    UITLDocumentView& view = f.makeView();
    ASSERT_TRUE(f.connect(a, b));
    ASSERT_TRUE(f.connect(b, c));
    const auto before = connectorIDs(f);
    // Holding the shared pointer keeps the bar alive through the deletion, so no new bar can turn
    // up at its address and pass for it.
    const auto barB = f.bar(b);
    // b is the only item of its project: the deletion leaves this line without bars, and the undo
    // has to bring the bar back to the same line.
    const UITLItemsLine* line = dynamic_cast<UITLItemsLine*>(barB->parent());
    // Counted right before the deletion, so that steps left by the connections above do not
    // matter.
    const int32_t steps = f.history().getStepCount();
    f.dnd->operating = barB.get();

    view.onDeleteItem(barB.get());
    // Both connections and the item go in a single step, which is why one undo is enough below.
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    EXPECT_FALSE(f.bar(b));
    EXPECT_TRUE(f.builder().connectors().empty());
    EXPECT_EQ(f.connectionCount(), 0u);
    EXPECT_TRUE(two->getItems().empty());
    // While deleted, the view is kept under its item's ID; the undo takes it out of the cache
    // again.
    EXPECT_TRUE(view.undoObjectsCacheContains(b->getID()));
    // The deleted bar does not stay selected.
    EXPECT_EQ(f.dnd->operating, nullptr);

    f.history().undo();
    EXPECT_EQ(f.bar(b), barB);
    EXPECT_EQ(barB->parent(), line);
    EXPECT_EQ(connectorIDs(f), before);
    EXPECT_EQ(f.connectionCount(), 2u);
    EXPECT_FALSE(view.undoObjectsCacheContains(b->getID()));
    EXPECT_EQ(f.dnd->operating, barB.get());
    // a-b and b-c both touch b, so each restored connector must end at the bar held since before
    // the deletion.
    for (const auto& connector : f.builder().connectors())
        EXPECT_TRUE(connector->fromItem() == barB || connector->toItem() == barB);

    // A second round shows that the undo left the canvas able to detach and restore the same bar
    // again.
    f.history().redo();
    EXPECT_FALSE(f.bar(b));
    EXPECT_TRUE(f.builder().connectors().empty());
    f.history().undo();
    EXPECT_EQ(f.bar(b), barB);
    EXPECT_EQ(f.builder().connectors().size(), 2u);
}

TEST(UndoWiring, DeletingAProjectRemovesEachConnectorOnceAndUndoRestoresTheRowInPlace)
{
    EditingFixture f;
    f.addProject("Zero");
    TLProject* middle = f.addProject("Middle");
    TLItem* a = f.addItem(middle, 1, 3);
    TLItem* b = f.addItem(middle, 5, 6);
    TLItem* c = f.addItem(f.addProject("Last"), 8, 9);
    UITLDocumentView& view = f.makeView();
    ASSERT_TRUE(f.connect(a, b));  // inside the row
    ASSERT_TRUE(f.connect(b, c));
    const auto before = connectorIDs(f);
    // The row is taken from the middle, so that a row restored at the end of the list would be
    // noticed.
    UITLProjectView* row = &f.row(1);
    const auto barA = f.bar(a);
    const auto barB = f.bar(b);

    view.onDeleteProject(row);
    EXPECT_EQ(view.projectViews().size(), 2u);
    EXPECT_EQ(f.document.getProjects().size(), 2u);
    EXPECT_TRUE(f.builder().connectors().empty());
    EXPECT_EQ(f.connectionCount(), 0u);
    // a-b has both ends in the deleted row and is met from a as well as from b, yet is to be
    // removed once. With b-c that makes two commands, not three.
    const auto& step = f.history().getSteps().back();
    EXPECT_EQ(std::count_if(step.begin(), step.end(),
                            [](const auto& cmd) { return cmd->getKind() == TLUndoCommandKind_Connection_Remove; }),
              2);

    f.history().undo();
    // Asserted, since the checks below index rows up to 2.
    ASSERT_EQ(view.projectViews().size(), 3u);
    EXPECT_EQ(&f.row(1), row);
    EXPECT_EQ(f.document.getProjects().at(1), middle);
    EXPECT_EQ(f.bar(a), barA);
    EXPECT_EQ(f.bar(b), barB);
    EXPECT_EQ(connectorIDs(f), before);
    EXPECT_EQ(f.connectionCount(), 2u);
    // Rows are laid out again in their order.
    EXPECT_LT(f.row(0).frameRect().y, f.row(1).frameRect().y);
    EXPECT_LT(f.row(1).frameRect().y, f.row(2).frameRect().y);

    f.history().redo();
    EXPECT_EQ(view.projectViews().size(), 2u);
    EXPECT_TRUE(f.builder().connectors().empty());
    EXPECT_EQ(f.dnd->operating, nullptr);
}

TEST(UndoWiring, AddingAnItemUndoneAndRedoneShowsTheSameBar)
{
    EditingFixture f;
    TLProject* p = f.addProject();
    f.addItem(p, 1, 2);
    UITLDocumentView& view = f.makeView();
    std::shared_ptr<UITLItemView> added;
    {
        // The braces end the transaction before the undo is called; the bar is declared outside
        // them to outlive it.
        TLUndoTransactionProxy step(f.document.getUndoManager());
        added = view.onNewItem(f.row().lines().front().get());
    }
    ASSERT_TRUE(added);
    TLItem* item = added->kernelItem();

    f.history().undo();
    EXPECT_FALSE(f.bar(item));
    f.history().redo();
    EXPECT_EQ(f.bar(item), added);
    // The cast gives the pointer the type of the operated object: after the redo the bar is
    // operated on again.
    EXPECT_EQ(f.dnd->operating, static_cast<ITouchable*>(added.get()));
}

TEST(UndoWiring, UndoingANewItemLeavesTheDocumentAsItWas)
{
    // The document lies in the future: an item's default dates (today)
    // would widen its start if the undo replayed them.
    EditingFixture f;
    TLProject* p = f.addProject();
    TLItem* first = f.addItem(p, 1, 2);
    UITLDocumentView& view = f.makeView();
    const int64_t start = f.document.getStartDate();
    const int64_t finish = f.document.getFinishDate();
    std::shared_ptr<UITLItemView> added;
    {
        TLUndoTransactionProxy step(f.document.getUndoManager());
        added = view.onNewItem(f.row().lines().front().get());
    }
    ASSERT_TRUE(added);
    TLItem* item = added->kernelItem();
    // Read before the undo, so that the redo is held to the dates the bar was created with.
    const int64_t itemStart = item->getStartDate();
    const int64_t itemFinish = item->getFinishDate();
    // The row's one item ends on day 2, so the new one starts on the next day.
    EXPECT_EQ(itemStart, day(3));

    f.history().undo();
    EXPECT_EQ(f.document.getStartDate(), start);
    EXPECT_EQ(f.document.getFinishDate(), finish);
    EXPECT_EQ(first->getStartDate(), day(1));
    // Undoing an addition selects the item's row, as for any other item.
    EXPECT_EQ(f.dnd->operating, static_cast<ITouchable*>(&f.row()));
    f.history().redo();
    EXPECT_EQ(item->getStartDate(), itemStart);
    EXPECT_EQ(item->getFinishDate(), itemFinish);
    EXPECT_EQ(f.document.getStartDate(), start);
}

TEST(UndoWiring, AMissedLookUpKeepsCanvasAndModelInStep)
{
    EditingFixture f;
    TLProject* p = f.addProject();
    f.makeView();
    // Added to the model behind the canvas's back: no bar to detach on
    // undo, none kept for redo, which then makes a fresh one.
    TLItem* hidden = nullptr;
    {
        TLUndoTransactionProxy step(f.document.getUndoManager());
        hidden = f.addItem(p, 3, 4);
    }
    EXPECT_FALSE(f.bar(hidden));
    f.history().undo();
    EXPECT_FALSE(f.bar(hidden));
    f.history().redo();
    ASSERT_TRUE(f.bar(hidden));
    EXPECT_EQ(f.bar(hidden)->kernelItem(), hidden);

    // A connection whose bars are not both on the canvas gets no connector.
    TLItem* other = f.addItem(p, 6, 7);
    {
        // This goes straight to the graph. The undo and redo that follow are what make the canvas
        // deal with the connection: hidden has had a bar since the redo above, other has none.
        TLUndoTransactionProxy step(f.document.getUndoManager());
        f.document.getItemsGraph()->connect(hidden, other);
    }
    f.history().undo();
    f.history().redo();
    EXPECT_TRUE(f.builder().connectors().empty());
}

TEST(UndoWiring, RebuildingAConnectorLeavesAConnectionInProgressAlone)
{
    EditingFixture f;
    TLItem* a = f.addItem(f.addProject("One"), 1, 3);
    TLItem* b = f.addItem(f.addProject("Two"), 5, 6);
    TLItem* c = f.addItem(f.addProject("Three"), 8, 9);
    UITLDocumentView& view = f.makeView();
    ASSERT_TRUE(f.connect(a, b));
    {
        TLUndoTransactionProxy step(f.document.getUndoManager());
        view.onDeleteDependency(f.builder().connectors().front().get());
    }
    ASSERT_TRUE(f.builder().connectors().empty());

    // Starts a connection with c as its first end. The undo then rebuilds a-b through the same
    // builder, which must not take c for one of its ends or drop it.
    f.builder().addItem(f.bar(c));
    f.history().undo();
    ASSERT_EQ(f.builder().connectors().size(), 1u);
    // The ID is made from both items, so it tells that the rebuilt connector joins a to b.
    EXPECT_EQ(f.builder().connectors().front()->getID(), UITLDependencyView::makeIDFromItem(a, b));
    ASSERT_EQ(f.builder().processingItems().size(), 1u);
    EXPECT_EQ(f.builder().processingItems().front(), f.bar(c));
    f.history().redo();
    EXPECT_TRUE(f.builder().connectors().empty());
    EXPECT_EQ(f.builder().processingItems().size(), 1u);
}

TEST(UndoWiring, UndoingAnInteractiveChangeScrollsOnceAfterADelay)
{
    EditingFixture f;
    TLProject* p = f.addProject();
    TLItem* far = f.addItem(p, 60, 62);
    UITLDocumentView& view = f.makeView();
    // At zoom 1 the bar lies far right of the visible area.
    view.setZoom(1.0f);
    f.host.scrolls.clear();
    const auto bar = f.bar(far);
    // The bar is operated on while its dates change, which marks the recorded command as
    // interactive; it is let go before the undo.
    f.dnd->operating = bar.get();
    {
        TLUndoTransactionProxy step(f.document.getUndoManager());
        bar->setStartDate(day(64));
        bar->setFinishDate(day(66));
    }
    f.dnd->operating = nullptr;
    ASSERT_TRUE(f.history().getSteps().back().front()->isInteractive());

    f.history().undo();
    // Two dates are restored but only one scroll is waiting. It has not run at 0.05 and has run by
    // 0.1.
    EXPECT_EQ(f.scheduler.pendingCount(), 1u);
    f.scheduler.advance(0.05);
    EXPECT_TRUE(f.host.scrolls.empty());
    f.scheduler.advance(0.05);
    ASSERT_EQ(f.host.scrolls.size(), 1u);
    const TLRect r = bar->Parent2Global(bar->frameRect());
    // The bar's top left corner goes to the middle of the visible area: with a visible width of
    // 800, a bar at x 6000 gives 5600. The rectangle is read after the undo, so it is the restored
    // place.
    EXPECT_DOUBLE_EQ(f.host.scrolls.front().x, r.x - f.host.visible.width / 2.0);
    EXPECT_DOUBLE_EQ(f.host.scrolls.front().y, r.y - f.host.visible.height / 2.0);

    // Changed from elsewhere (nothing operated on): no scroll.
    {
        TLUndoTransactionProxy step(f.document.getUndoManager());
        f.bar(far)->setStartDate(day(61));
    }
    f.history().undo();
    // The earlier scroll has already run, so one left waiting here could only come from this undo.
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
}

TEST(UndoWiring, DatesChangedByUndoResizeTheCanvasAndKeepTheZoom)
{
    EditingFixture f;
    TLProject* p = f.addProject();
    TLItem* item = f.addItem(p, 1, 2);
    UITLDocumentView& view = f.makeView();
    view.setZoom(2.0f);
    // Taken after the zoom is set, as the width depends on it.
    const double width = view.frame().width;
    {
        TLUndoTransactionProxy step(f.document.getUndoManager());
        // The item now starts 30 days before the document did, which pulls the document's start
        // along and widens the canvas.
        f.bar(item)->setStartDate(day(-30));
    }
    EXPECT_EQ(f.document.getStartDate(), day(-30));
    EXPECT_GT(view.frame().width, width);
    f.history().undo();
    EXPECT_EQ(f.document.getStartDate(), kD0);
    // The width is worked out anew, so a small rounding difference is allowed.
    EXPECT_NEAR(view.frame().width, width, 1e-2);
    EXPECT_FLOAT_EQ(static_cast<float>(view.zoom()), 2.0f);
    // The grid has to follow the canvas width, or it would keep the size it had for the longer
    // document.
    EXPECT_DOUBLE_EQ(view.gridView()->frameRect().width, view.frame().width);
}

}  // namespace
