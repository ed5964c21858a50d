// Rows and lines after gestures and undo: undo and redo leave a row as a
// new row of the restored dates would be, no line keeps two bars that share
// a day, no row keeps a line without bars, and a bar kept for undo survives
// the line it was taken from.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GestureTestSupport.h"
#include "platform/testing/TLRecordingSurface.h"

using namespace canvastest;

namespace {

constexpr double kDayWidth = 150.0;

struct Canvas : GestureFixture {
    std::unique_ptr<GestureDriver> mouse;

    UITLDocumentView& show()
    {
        makeLiveView();
        view->setZoom(1.0f);
        mouse = std::make_unique<GestureDriver>(*view);
        return *view;
    }
    UITLItemView& barOf(const TLItem* item) { return *bar(item); }
    // Each item's line in row i, by title.
    std::map<std::string, int> lines(std::size_t i = 0)
    {
        std::map<std::string, int> at;
        const auto& ls = row(i).lines();
        for (std::size_t n = 0; n < ls.size(); ++n)
            for (const auto& b : ls[n]->itemViews())
                at[b->kernelItem()->getTitle()] = static_cast<int>(n);
        return at;
    }
    // What a row made now from the project's dates would hold.
    std::map<std::string, int> freshLines(std::size_t i = 0)
    {
        UITLProjectView fresh(nullptr, row(i).kernelProject());
        std::map<std::string, int> at;
        for (std::size_t n = 0; n < fresh.lines().size(); ++n)
            for (const auto& b : fresh.lines()[n]->itemViews())
                at[b->kernelItem()->getTitle()] = static_cast<int>(n);
        return at;
    }
    // Every line of every row: no two bars share a day, none is empty
    // unless it is the only line of a row, and the frames follow the index.
    void expectSoundRows()
    {
        const TLCanvasMetrics m = view->metrics();
        for (std::size_t r = 0; r < view->projectViews().size(); ++r) {
            const UITLProjectView& rowView = row(r);
            SCOPED_TRACE(testing::Message() << "row " << r);
            EXPECT_EQ(rowView.frameRect().height, m.heightForLines(rowView.linesNumber()));
            for (std::size_t n = 0; n < rowView.lines().size(); ++n) {
                const auto& line = *rowView.lines()[n];
                SCOPED_TRACE(testing::Message() << "line " << n);
                EXPECT_FLOAT_EQ(line.frameRect().y, n * (m.itemHeight + m.itemVMargin) + m.itemVMargin);
                if (rowView.lines().size() > 1) {
                    EXPECT_FALSE(line.itemViews().empty());
                }
                for (const auto& a : line.itemViews()) {
                    EXPECT_EQ(a->parent(), &line);
                    EXPECT_FALSE(line.hasIntersectionsWith(a.get())) << a->kernelItem()->getTitle();
                }
            }
        }
        if (view->projectViews().size() > 1) {
            const TLRect first = row(0).frameRect();
            EXPECT_EQ(row(1).frameRect().y, first.y + first.height + m.projectVMargin);
        }
    }
    // The centre of line n of row 0, at the x of the point.
    double lineY(std::size_t n) { return row(0).lines().at(n)->globalFrame().midY(); }
};

TEST(RowsAfterGestures, UndoAndRedoOfAMoveLeaveTheRowAsANewRowOfItsDatesWouldBe)
{
    Canvas f;
    TLProject* p = f.addProject();
    f.addItem(p, 1, 2, "A");
    TLItem* b = f.addItem(p, 4, 5, "B");
    f.addItem(p, 1, 5, "C");
    f.addProject("Below");
    f.show();
    ASSERT_EQ(f.lines(), (std::map<std::string, int>{{"A", 0}, {"B", 0}, {"C", 1}}));

    // B goes down beside C and three days on: the line of C's days.
    const TLPoint onB = GestureDriver::centreOf(f.barOf(b));
    f.mouse->drag(onB, TLPoint(onB.x + 3 * kDayWidth, f.lineY(1)));
    ASSERT_EQ(f.startDay(b), 7);
    ASSERT_EQ(f.lines(), (std::map<std::string, int>{{"A", 0}, {"B", 1}, {"C", 1}}));

    // Undone, B's days 4-5 meet C's 1-5 on that line; redone, the row is
    // made afresh too, so B goes back up beside A.
    for (const char* step : {"undo", "redo", "undo", "redo"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "undo")
            f.history().undo();
        else
            f.history().redo();
        EXPECT_EQ(f.startDay(b), std::string(step) == "undo" ? 4 : 7);
        EXPECT_EQ(f.lines(), f.freshLines());
        f.expectSoundRows();
    }
}

TEST(RowsAfterGestures, UndoOfAPushRepacksEveryRowItTouchedWithoutPushingAgain)
{
    Canvas f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 1, 2, "A");
    f.addItem(p, 5, 6, "B");
    TLItem* c = f.addItem(p, 3, 3, "C");
    TLProject* q = f.addProject("Other");
    f.addItem(q, 7, 8, "P");
    TLItem* d = f.addItem(q, 4, 4, "D");
    f.show();
    ASSERT_TRUE(f.connect(a, c));
    ASSERT_TRUE(f.connect(c, d));
    const int32_t steps = f.history().getStepCount();

    // A lands on B's day 5 and pushes C onto B's day 6, and D in the other
    // row onto P's day 7.
    const TLPoint onA = GestureDriver::centreOf(f.barOf(a));
    f.mouse->drag(onA, TLPoint(onA.x + 3 * kDayWidth, onA.y));
    ASSERT_EQ(f.startDay(a), 4);
    ASSERT_EQ(f.startDay(c), 6);
    ASSERT_EQ(f.startDay(d), 7);
    ASSERT_EQ(f.history().getStepCount(), steps + 1);

    f.history().undo();
    EXPECT_EQ(f.startDay(a), 1);
    EXPECT_EQ(f.startDay(c), 3);
    EXPECT_EQ(f.startDay(d), 4);
    EXPECT_EQ(f.lines(0), f.freshLines(0));
    EXPECT_EQ(f.lines(1), f.freshLines(1));
    EXPECT_EQ(f.row(0).linesNumber(), 1);
    EXPECT_EQ(f.row(1).linesNumber(), 1);
    f.expectSoundRows();
    // Nothing was recorded on the way: redo is still there.
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    f.history().redo();
    EXPECT_EQ(f.startDay(d), 7);
    EXPECT_EQ(f.lines(0), f.freshLines(0));
    EXPECT_EQ(f.lines(1), f.freshLines(1));
    f.expectSoundRows();
}

TEST(RowsAfterGestures, AnUndoThatChangesNoDayLeavesTheLinesAsTheyAre)
{
    Canvas f;
    TLProject* p = f.addProject();
    f.addItem(p, 1, 2, "A");
    TLItem* b = f.addItem(p, 5, 6, "B");
    f.addItem(p, 1, 3, "C");
    f.show();
    // B goes down beside C on its own days: not where a new row puts it.
    const TLPoint onB = GestureDriver::centreOf(f.barOf(b));
    f.mouse->drag(onB, TLPoint(onB.x, f.lineY(1)));
    const std::map<std::string, int> dragged{{"A", 0}, {"B", 1}, {"C", 1}};
    ASSERT_EQ(f.lines(), dragged);
    ASSERT_NE(f.freshLines(), dragged);
    // A title changed and undone is no reason to lay the row out again.
    {
        TLUndoTransactionProxy step(f.document.getUndoManager());
        b->setTitle("B2");
    }
    f.history().undo();
    EXPECT_EQ(b->getTitle(), "B");
    EXPECT_EQ(f.lines(), dragged);
}

TEST(RowsAfterGestures, ALineADragEmptiesGoesAtTheRelease)
{
    struct Case {
        const char* name;
        int target;  // the line the bar is dragged onto
    };
    // B alone on the middle line; C below it on a line of its own.
    for (const Case& c : {Case{"up", 0}, Case{"down", 2}}) {
        SCOPED_TRACE(c.name);
        Canvas f;
        TLProject* p = f.addProject();
        f.addItem(p, 1, 2, "A");
        TLItem* b = f.addItem(p, 1, 2, "B");
        f.addItem(p, 1, 3, "C");
        f.addProject("Below");
        f.show();
        ASSERT_EQ(f.lines(), (std::map<std::string, int>{{"A", 0}, {"B", 1}, {"C", 2}}));
        const int32_t steps = f.history().getStepCount();

        const TLPoint onB = GestureDriver::centreOf(f.barOf(b));
        const TLPoint to(onB.x + 5 * kDayWidth, f.lineY(static_cast<std::size_t>(c.target)));
        f.mouse->press(onB);
        for (int i = 1; i <= 10; ++i)
            f.mouse->dragTo(TLPoint(onB.x + (to.x - onB.x) * i / 10, onB.y + (to.y - onB.y) * i / 10));
        // While the button is down the row keeps its lines, so the bar
        // stays under the pointer.
        EXPECT_EQ(f.row(0).linesNumber(), 3);
        f.mouse->release(to);
        EXPECT_EQ(f.row(0).linesNumber(), 2);
        EXPECT_EQ(f.lines().at("B"), c.target == 0 ? 0 : 1);
        EXPECT_EQ(f.lines().at("C"), 1);
        f.expectSoundRows();
        // The row's height is no step of the history.
        EXPECT_EQ(f.history().getStepCount(), steps + 1);
        f.history().undo();
        EXPECT_EQ(f.lines(), f.freshLines());
        f.expectSoundRows();
    }
}

TEST(RowsAfterGestures, ABarKeptForUndoOutlivesTheLineItWasTakenFrom)
{
    Canvas f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 1, 2, "A");
    TLItem* b = f.addItem(p, 1, 2, "B");
    f.show();
    ASSERT_EQ(f.row(0).linesNumber(), 2);
    const std::shared_ptr<UITLItemView> kept = f.bar(b);

    // Deleted from the menu: the line it was alone on goes with it.
    f.menus.choose = 5;
    f.mouse->rightClick(GestureDriver::centreOf(f.barOf(b)));
    ASSERT_EQ(p->getItems().size(), 1u);
    EXPECT_EQ(f.row(0).linesNumber(), 1);
    EXPECT_EQ(kept->parent(), nullptr);
    f.expectSoundRows();

    // Undone, the same bar comes back on a new line, and redone it goes again.
    f.history().undo();
    EXPECT_EQ(f.bar(b), kept);
    EXPECT_EQ(f.row(0).linesNumber(), 2);
    f.expectSoundRows();
    f.history().redo();
    EXPECT_EQ(f.row(0).linesNumber(), 1);
    f.expectSoundRows();
    f.history().undo();
    EXPECT_EQ(f.bar(b), kept);

    // An added bar undone leaves its line too.
    const TLPoint at(GestureDriver::frameOf(f.barOf(a)).x + 0.5 * kDayWidth, GestureDriver::centreOf(f.barOf(a)).y);
    f.mouse->click(f.mouse->addButton(f.barOf(a)));
    ASSERT_EQ(p->getItems().size(), 3u);
    f.mouse->click(at);
    f.history().undo();
    EXPECT_EQ(p->getItems().size(), 2u);
    f.expectSoundRows();
}

// The resize images drawn in a redraw of the whole canvas.
std::size_t handlesDrawn(UITLDocumentView& view)
{
    TLRecordingSurface surface;
    view.drawRect(surface, view.boundsRect());
    std::size_t n = 0;
    for (const auto& call : surface.callsOf(TLRecordingSurface::Kind::DrawImage))
        n += call.image.name == "resize" ? 1 : 0;
    return n;
}

TEST(RowsAfterGestures, ABarResizedNarrowKeepsTheHandleItIsResizedByThroughRedraws)
{
    // Zoom 4: a day is 37.5 points, a one-day bar 35, two days 72.5.
    Canvas f;
    TLItem* item = f.addItem(f.addProject(), 3, 5, "A");
    f.show();
    f.view->setZoom(4.0f);
    const double day = kDayWidth / 4.0;
    UITLItemView& bar = f.barOf(item);
    const TLPoint from = f.mouse->rightHandle(bar);
    ASSERT_EQ(handlesDrawn(*f.view), 2u);

    f.mouse->press(from);
    f.mouse->dragTo(TLPoint(from.x - 2 * day, from.y));
    ASSERT_EQ(f.finishDay(item), 3);
    // The widget paints between events: the held handles stay, drawn and
    // touchable, although the bar is now only 35 points wide.
    EXPECT_EQ(handlesDrawn(*f.view), 2u);
    ASSERT_NE(bar.resizeDot_right(), nullptr);
    const TLPoint held = GestureDriver::centre(bar.resizeDot_right()->prepareFrame());
    EXPECT_EQ(f.view->findTouchableServiceAtPoint(held), static_cast<ITouchable*>(bar.resizeDot_right()));
    f.mouse->dragTo(TLPoint(from.x - 1 * day, from.y));
    EXPECT_EQ(f.finishDay(item), 4);
    f.mouse->dragTo(TLPoint(from.x - 2 * day, from.y));
    EXPECT_EQ(handlesDrawn(*f.view), 2u);
    f.mouse->release(TLPoint(from.x - 2 * day, from.y));
    EXPECT_EQ(f.finishDay(item), 3);

    // Released at 35 points, the bar shows none and offers none, before
    // and after the next redraw.
    EXPECT_EQ(f.view->findTouchableServiceAtPoint(held), nullptr);
    EXPECT_EQ(handlesDrawn(*f.view), 0u);
    EXPECT_EQ(bar.resizeDot_right(), nullptr);
    EXPECT_EQ(f.view->findTouchableServiceAtPoint(held), nullptr);
    // One undo step for the whole resize.
    f.history().undo();
    EXPECT_EQ(f.finishDay(item), 5);
}

}  // namespace
