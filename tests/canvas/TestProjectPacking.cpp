#include <vector>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "canvas/UITLProjectTitleView.h"

using namespace canvastest;

namespace {

struct PackingCase {
    const char* name;
    std::vector<std::pair<int, int>> items;  // start and finish days
    std::vector<int> lines;                  // expected line of each
};

TEST(ProjectPacking, BarsGoToTheFirstLineWhereNoBarSharesADay)
{
    const PackingCase cases[] = {
        {"overlap and a later free bar", {{1, 3}, {2, 4}, {5, 6}}, {0, 1, 0}},
        {"a fourth that meets both lines", {{1, 3}, {2, 4}, {5, 6}, {3, 5}}, {0, 1, 0, 2}},
        {"touching on one day", {{1, 5}, {5, 6}}, {0, 1}},
        {"next day is free", {{1, 4}, {5, 6}}, {0, 0}},
        {"one-day bars on one day", {{7, 7}, {7, 7}, {7, 7}}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        Fixture f;
        auto* project = f.addProject();
        std::vector<TLItem*> items;
        for (const auto& [s, e] : c.items)
            items.push_back(f.addItem(project, s, e));
        f.makeView();
        int maxLine = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(f.lineOf(items[i]), c.lines[i]) << c.name << " item " << i;
            maxLine = std::max(maxLine, c.lines[i]);
        }
        EXPECT_EQ(f.row().linesNumber(), maxLine + 1) << c.name;
        // Line i stands at i * (44 + 8) + 8 in its row.
        for (int i = 0; i < f.row().linesNumber(); ++i)
            EXPECT_EQ(f.row().lines()[i]->frameRect().y, i * 52.0 + 8.0) << c.name;
    }
}

TEST(ProjectPacking, ProjectWithoutItemsHasOneEmptyLine)
{
    Fixture f;
    f.addProject();
    f.makeView();
    ASSERT_EQ(f.row().linesNumber(), 1);
    EXPECT_TRUE(f.row().lines()[0]->itemViews().empty());
    EXPECT_EQ(f.row().frameRect().height, 60.0);
}

TEST(ProjectPacking, BarThatStillFitsStaysOnItsLine)
{
    Fixture f;
    auto* project = f.addProject();
    auto* a = f.addItem(project, 1, 3);
    auto* b = f.addItem(project, 2, 4);
    f.makeView();
    ASSERT_EQ(f.lineOf(b), 1);
    // B moves clear of A: offered its own line, it stays there.
    b->setStartDate(day(10));
    b->setFinishDate(day(12));
    auto barB = f.bar(b);
    auto* lineB = dynamic_cast<UITLItemsLine*>(barB->parent());
    f.row().applyLine(lineB, barB);
    EXPECT_EQ(f.lineOf(b), 1);
    // The line's range follows the moved bar: its days are taken, and a
    // new item "after the line" lands after it, on the same line.
    EXPECT_EQ(lineB->startDate(), day(10));
    EXPECT_EQ(lineB->finishDate(), day(12));
    EXPECT_FALSE(lineB->checkForDateAvailability(day(11)));
    const auto after = f.row().onNewItemForLine(lineB, nullptr, false, true);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->startDate(), day(13));
    EXPECT_EQ(after->parent(), lineB);
    lineB->removeItem(after.get());
    // Offered nothing, it rises to the highest free line.
    f.row().applyLine(nullptr, barB);
    EXPECT_EQ(f.lineOf(b), 0);
    EXPECT_EQ(f.lineOf(a), 0);
    // A bar that no longer fits its line sinks to the highest free one.
    a->setFinishDate(day(11));
    auto barA = f.bar(a);
    EXPECT_TRUE(f.row().lines()[0]->hasIntersectionsWith(barA.get()));
    f.row().applyLine(dynamic_cast<UITLItemsLine*>(barA->parent()), barA);
    EXPECT_EQ(f.lineOf(a), 1);
    EXPECT_EQ(f.lineOf(b), 0);
}

TEST(ItemsLine, RangeFollowsItsBars)
{
    Fixture f;
    auto* project = f.addProject();
    auto* a = f.addItem(project, 10, 12);
    auto* b = f.addItem(project, 3, 4);
    auto* c = f.addItem(project, 20, 25);
    f.makeView();
    auto& line = *f.row().lines()[0];
    ASSERT_EQ(line.itemViews().size(), 3u);
    EXPECT_EQ(line.startDate(), day(3));
    EXPECT_EQ(line.finishDate(), day(25));
    line.removeItem(f.bar(c).get());
    EXPECT_EQ(line.finishDate(), day(12));
    line.removeItem(f.bar(a).get());
    line.removeItem(f.bar(b).get());
    // Emptied, it offers the current time again, like a new line.
    EXPECT_EQ(line.startDate(), f.clock.now());
    EXPECT_EQ(line.finishDate(), f.clock.now());
    EXPECT_TRUE(line.checkForDateAvailability(day(11)));
}

TEST(ItemsLine, DaysOfABarAreTaken)
{
    Fixture f;
    auto* project = f.addProject();
    auto* item = f.addItem(project, 10, 12);
    f.makeView();
    const auto& line = *f.row().lines()[0];
    const struct {
        int day;
        bool free;
    } cases[] = {{9, true}, {10, false}, {11, false}, {12, false}, {13, true}};
    for (const auto& c : cases)
        EXPECT_EQ(line.checkForDateAvailability(day(c.day)), c.free) << c.day;
    EXPECT_FALSE(line.hasIntersectionsWith(f.bar(item).get()));
}

TEST(ItemsLine, NewLineStartsAtTheCurrentTimeAndIsFree)
{
    Fixture f;
    f.addProject();
    f.makeView();
    const auto& line = *f.row().lines()[0];
    EXPECT_EQ(line.startDate(), f.clock.now());
    EXPECT_TRUE(line.checkForDateAvailability(f.clock.now()));
}

// The view point of the middle of a day (days from the document start) on
// the row's first line.
TLPoint pointOnDay(Fixture& f, int dayIndex)
{
    const double z = f.view->zoom();
    const TLRect line = f.row().lines()[0]->globalFrame();
    return {163.0 + (dayIndex * 150.0 + 75.0) / z, line.y + 20.0};
}

TEST(NewItem, DatesFollowThePointAndTheZoom)
{
    const struct {
        float zoom;
        bool centred;
        int day;
        int startDay;
        int finishDay;
    } cases[] = {
        {1.0f, false, 20, 20, 21},
        {3.5f, false, 20, 20, 24},
        {3.5f, true, 20, 18, 22},
        {1.0f, true, 20, 19, 20},  // half a day back lands on the day before
    };
    for (const auto& c : cases) {
        Fixture f;
        f.addProject();
        f.makeView();
        f.host.superview.width = 0;
        f.view->setZoom(c.zoom);
        const TLPoint p = pointOnDay(f, c.day);
        auto bar = f.row().onNewItemForLine(f.row().lines()[0].get(), &p, c.centred, true);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->startDate(), day(c.startDay)) << c.zoom << c.centred;
        EXPECT_EQ(bar->finishDate(), day(c.finishDay)) << c.zoom << c.centred;
        EXPECT_EQ(f.bar(bar->kernelItem()), bar);
        EXPECT_EQ(f.document.getProjects()[0]->getItems().back(), bar->kernelItem());
    }
}

TEST(NewItem, CoveredDayGoesAfterTheLineOrToAnotherLine)
{
    for (bool mayGoToTheEnd : {true, false}) {
        Fixture f;
        auto* project = f.addProject();
        f.addItem(project, 5, 8);
        f.addItem(project, 12, 14);
        f.makeView();
        const TLPoint p = pointOnDay(f, 6);
        auto bar = f.row().onNewItemForLine(f.row().lines()[0].get(), &p, false, mayGoToTheEnd);
        ASSERT_TRUE(bar);
        if (mayGoToTheEnd) {
            EXPECT_EQ(bar->startDate(), day(15));
            EXPECT_EQ(f.lineOf(bar->kernelItem()), 0);
        } else {
            EXPECT_EQ(bar->startDate(), day(6));
            EXPECT_EQ(f.lineOf(bar->kernelItem()), 1);
        }
    }
}

TEST(NewItem, FreeStartButBlockedLaterDaysTakesAnotherLine)
{
    Fixture f;
    auto* project = f.addProject();
    f.addItem(project, 21, 23);
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(3.5f);  // four days long
    const TLPoint p = pointOnDay(f, 19);
    auto bar = f.row().onNewItemForLine(f.row().lines()[0].get(), &p, false, true);
    EXPECT_EQ(bar->startDate(), day(19));
    EXPECT_EQ(f.lineOf(bar->kernelItem()), 1);
}

TEST(NewItem, WithoutAPointAfterTheLineAndAfterTodayOnAnEmptyLine)
{
    Fixture f;
    auto* project = f.addProject();
    auto* only = f.addItem(project, 3, 4);
    f.makeView();
    auto& line = *f.row().lines()[0];
    auto first = f.row().onNewItemForLine(&line, nullptr, false, true);
    EXPECT_EQ(first->startDate(), day(5));
    // Once the line is emptied, a new item lands the day after today.
    line.removeItem(f.bar(only).get());
    line.removeItem(first.get());
    auto next = f.row().onNewItemForLine(&line, nullptr, false, true);
    EXPECT_EQ(next->startDate(), day(11));
}

TEST(ProjectRowHits, VerticalExtentDecides)
{
    Fixture f;
    auto* project = f.addProject();
    auto* item = f.addItem(project, 2, 3);
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(1.0f);
    auto& row = f.row();
    const TLRect r = row.globalFrame();
    const double x = 163 + 150 * 20;  // away from the title and the bar
    EXPECT_EQ(row.findTouchableAtPoint({x, r.y}), &row);
    EXPECT_EQ(row.findTouchableAtPoint({x, r.y + r.height}), &row);
    EXPECT_EQ(row.findTouchableAtPoint({x, r.y - 0.5}), nullptr);
    EXPECT_EQ(row.findTouchableAtPoint({x, r.y + r.height + 0.5}), nullptr);
    // The title cell, the line and the bar under their points.
    ITouchable* title = row.findTouchableAtPoint({10.5, r.y + 5});
    ASSERT_TRUE(title);
    EXPECT_EQ(title->type(), TLTouchableType::ProjectTitle);
    EXPECT_EQ(row.findTouchableAtPoint({162.9, r.y + 5})->type(), TLTouchableType::ProjectTitle);
    EXPECT_EQ(row.findTouchableAtPoint({163.5, r.y + 5}), &row);
    EXPECT_EQ(row.findTouchableAtPoint({x, r.y + 30})->type(), TLTouchableType::ItemsLine);
    EXPECT_EQ(row.findTouchableAtPoint({163 + 300 + 50, r.y + 30}), f.bar(item).get());
    // The title cell keeps its place and width at every zoom.
    f.view->setZoom(7.0f);
    EXPECT_EQ(row.titleView()->globalFrame().x, 10.0);
    EXPECT_EQ(row.titleView()->globalFrame().width, 153.0);
}

}  // namespace

namespace {

TEST(ProjectRowHover, FollowsThePointerAndClearsWhenItLeaves)
{
    Fixture f;
    auto* project = f.addProject();
    auto* a = f.addItem(project, 1, 2);
    auto* b = f.addItem(project, 4, 5);
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(1.0f);
    auto& row = f.row();
    const TLRect ra = f.bar(a)->globalFrame();
    const TLRect rb = f.bar(b)->globalFrame();
    EXPECT_TRUE(row.mouseMoved({ra.x + 10, ra.y + 10}));
    EXPECT_TRUE(f.bar(a)->isHighlighted());
    // Over the other bar: the first lets go as the line passes the point on.
    EXPECT_TRUE(row.mouseMoved({rb.x + 10, rb.y + 10}));
    EXPECT_FALSE(f.bar(a)->isHighlighted());
    EXPECT_TRUE(f.bar(b)->isHighlighted());
    // Out of the row altogether.
    EXPECT_FALSE(row.mouseMoved({rb.x + 10, row.globalFrame().maxY() + 40}));
    EXPECT_FALSE(f.bar(b)->isHighlighted());
    // A canvas that takes no mouse tracks no hover.
    UITLDrawableDocumentView plain(f.services(), {0, 0, 1400, 900});
    plain.setKernelDocument(&f.document);
    plain.prepareUI();
    auto& plainRow = *plain.projectViews()[0];
    const TLRect pa = plain._itemsCache().cacheItemFind(a->getID())->globalFrame();
    plainRow.mouseMoved({pa.x + 5, pa.y + 5});
    EXPECT_FALSE(plain._itemsCache().cacheItemFind(a->getID())->isHighlighted());
}

}  // namespace
