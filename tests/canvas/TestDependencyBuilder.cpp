// Making dependencies from picked bars, the refusals, restoring connectors
// after undo, and the connectors made for a stored document.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"

using namespace canvastest;

namespace {

// Three items in separate projects with a free day between neighbours. Connecting them left to
// right therefore moves nothing, and a changed date points to the code under test.
struct ThreeBars {
    EditingFixture f;
    TLItem* a = nullptr;
    TLItem* b = nullptr;
    TLItem* c = nullptr;

    ThreeBars()
    {
        a = f.addItem(f.addProject("One"), 1, 2);
        b = f.addItem(f.addProject("Two"), 4, 5);
        c = f.addItem(f.addProject("Three"), 7, 8);
        f.makeView();
    }
};

TEST(DependencyBuilder, RefusedBuildsChangeNothing)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> before;  // connections made first
        int from;
        int to;
    };
    // The numbers are indexes into the bars a, b and c. In the indirect case 0 to 1 and 1 to 2
    // exist already, so 2 to 0 would close a ring.
    const std::vector<Case> cases = {
        {"the same bar twice", {}, 0, 0},
        {"a direct cycle", {{0, 1}}, 1, 0},
        {"an indirect cycle", {{0, 1}, {1, 2}}, 2, 0},
        {"a duplicate", {{0, 1}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeBars t;
        TLItem* items[] = {t.a, t.b, t.c};
        for (const auto& [from, to] : c.before)
            ASSERT_TRUE(t.f.connect(items[from], items[to]));
        // These values are read after the preparing connections, so the comparisons below see just
        // the effect of the refused build.
        const auto connectors = t.f.builder().connectors().size();
        const auto connections = t.f.connectionCount();
        const int32_t steps = t.f.history().getStepCount();
        const int64_t start = items[c.to]->getStartDate();

        TLUndoTransactionProxy step(t.f.document.getUndoManager());
        EXPECT_TRUE(t.f.builder().addItem(t.f.bar(items[c.from])));
        // Picking a bar that is already picked returns false and adds nothing, which is why the
        // first case ends with one picked bar.
        EXPECT_EQ(t.f.builder().addItem(t.f.bar(items[c.to])), c.from != c.to);
        EXPECT_FALSE(t.f.builder().buildDependency());
        EXPECT_EQ(t.f.builder().connectors().size(), connectors);
        EXPECT_EQ(t.f.connectionCount(), connections);
        // In the cycle cases the destination lies before the source, so a build that moved bars
        // before checking would be caught here.
        EXPECT_EQ(items[c.to]->getStartDate(), start);
        // A refused build keeps what was picked.
        EXPECT_EQ(t.f.builder().processingItems().size(), c.from == c.to ? 1u : 2u);
        t.f.builder().clearOperation();
        // The direct way of connecting must refuse the same pairs as the one that goes through
        // picked bars.
        EXPECT_FALSE(t.f.builder().connectItems(t.f.bar(items[c.from]), t.f.bar(items[c.to])));
        // Committing by hand lets the step count be read within this scope. A transaction in which
        // nothing was recorded must not become an undo step.
        t.f.history().commitTransaction();
        EXPECT_EQ(t.f.history().getStepCount(), steps);
    }
}

TEST(DependencyBuilder, ConnectionStartPointAndLookUps)
{
    ThreeBars t;
    // With nothing picked the result is that of an empty rectangle at the origin: 12.5 left of x
    // 0.
    EXPECT_EQ(t.f.builder().connectionStartPoint(), TLPoint(-12.5, 0));
    t.f.builder().addItem(t.f.bar(t.a));
    const TLRect r = t.f.bar(t.a)->Parent2Global(t.f.bar(t.a)->frameRect());
    EXPECT_EQ(t.f.builder().connectionStartPoint(), TLPoint(r.maxX() - 12.5, r.y + r.height * 0.5));
    // The pick has to go before real connections are made, or bar a would still count as chosen.
    t.f.builder().clearOperation();

    ASSERT_TRUE(t.f.connect(t.a, t.b));
    ASSERT_TRUE(t.f.connect(t.b, t.c));
    ASSERT_TRUE(t.f.connect(t.a, t.c));
    const auto ab = t.f.builder().dependencyWithID(UITLDependencyView::makeIDFromItem(t.a, t.b));
    const auto bc = t.f.builder().dependencyWithID(UITLDependencyView::makeIDFromItem(t.b, t.c));
    const auto ac = t.f.builder().dependencyWithID(UITLDependencyView::makeIDFromItem(t.a, t.c));
    ASSERT_TRUE(ab && bc && ac);
    EXPECT_EQ(t.f.builder().dependencyWithID("nothing"), nullptr);
    // The lists keep the order in which the connections were made, so the order of the three calls
    // above matters here.
    EXPECT_EQ(t.f.builder().outgoingConnectionsFor(t.f.bar(t.a).get()), (std::vector<UITLDependencyView*>{ab, ac}));
    EXPECT_EQ(t.f.builder().incomingConnectionsFor(t.f.bar(t.c).get()), (std::vector<UITLDependencyView*>{bc, ac}));
    EXPECT_TRUE(t.f.builder().incomingConnectionsFor(t.f.bar(t.a).get()).empty());
}

TEST(DependencyBuilder, UndoOfARemovalBringsBackExactlyTheConnector)
{
    ThreeBars t;
    ASSERT_TRUE(t.f.connect(t.a, t.b));
    ASSERT_TRUE(t.f.connect(t.b, t.c));
    const std::string removed = UITLDependencyView::makeIDFromItem(t.a, t.b);
    {
        // The inner block ends the transaction, so that the removal is a finished step by the time
        // undo is called.
        TLUndoTransactionProxy step(t.f.document.getUndoManager());
        t.f.view->onDeleteDependency(t.f.builder().dependencyWithID(removed));
    }
    ASSERT_EQ(t.f.builder().connectors().size(), 1u);
    EXPECT_EQ(t.f.builder().dependencyWithID(removed), nullptr);
    t.f.history().undo();
    ASSERT_EQ(t.f.builder().connectors().size(), 2u);
    // The restored connector is appended at the end of the list, although it was the first one
    // before its removal.
    EXPECT_EQ(t.f.builder().connectors().back()->getID(), removed);
    EXPECT_EQ(t.f.connectionCount(), 2u);

    // A connection in the model without its connector gets only the
    // connector, and nothing is recorded.
    t.f.builder().removeConnector(t.f.builder().dependencyWithID(removed));
    ASSERT_EQ(t.f.connectionCount(), 2u);
    const int32_t steps = t.f.history().getStepCount();
    EXPECT_TRUE(t.f.connect(t.a, t.b));
    EXPECT_EQ(t.f.connectionCount(), 2u);
    EXPECT_EQ(t.f.builder().connectors().size(), 2u);
    EXPECT_EQ(t.f.history().getStepCount(), steps);
    // With both the connection and its connector present again, the same call is now a duplicate
    // and is refused.
    EXPECT_FALSE(t.f.connect(t.a, t.b));
}

TEST(DependencyBuilder, StoredConnectionsGetConnectorsAndOverlapsAreRepaired)
{
    EditingFixture f;
    TLProject* one = f.addProject("One");
    TLProject* two = f.addProject("Two");
    TLItem* a = f.addItem(one, 1, 5);
    TLItem* b = f.addItem(two, 3, 4);        // starts before a finishes
    TLItem* neighbour = f.addItem(two, 6, 8);  // on b's line, where b lands
    TLItem* c = f.addItem(one, 6, 7);        // after b, overlapping once b moves
    TLItem* touching = f.addItem(f.addProject("Three"), 5, 6);  // starts the day a finishes
    // The connections go straight into the graph before there is a view, so no date rule has run
    // and the overlaps are still there when the view is made.
    TLItemsGraph* graph = f.document.getItemsGraph();
    ASSERT_TRUE(graph->connect(a, b));
    ASSERT_TRUE(graph->connect(b, c));
    ASSERT_TRUE(graph->connect(a, touching));
    // An item of the graph that has no bar, as a damaged file may give.
    auto* loose = new TLItem(two);
    loose->setStartDate(day(20));
    loose->setFinishDate(day(21));
    // The item is registered with the graph but not added to its project's items, so the view
    // makes no bar for it and can make no connector either.
    graph->registerItem(loose);
    ASSERT_TRUE(graph->connect(a, loose));

    f.makeView();
    EXPECT_EQ(f.builder().connectors().size(), 3u);
    EXPECT_EQ(f.builder().dependencyWithID(UITLDependencyView::makeIDFromItem(a, loose)), nullptr);
    // The repair follows the chain and keeps lengths: a finishes on day 5, so b goes from 3-4 to
    // 6-7, and then c from 6-7 to 8-9.
    EXPECT_EQ(f.startDay(b), 6);
    EXPECT_EQ(f.finishDay(b), 7);
    EXPECT_EQ(f.startDay(c), 8);
    EXPECT_EQ(f.finishDay(c), 9);
    // Starting on the predecessor's finish day is left alone here; just an earlier start is
    // repaired.
    EXPECT_EQ(f.startDay(touching), 5);
    EXPECT_EQ(f.finishDay(touching), 6);
    EXPECT_EQ(f.startDay(loose), 20);
    // b moved onto its neighbour's days and went to a free line.
    EXPECT_NE(f.bar(b)->parent(), f.bar(neighbour)->parent());
    for (const auto& line : f.row(1).lines())
        for (const auto& bar : line->itemViews())
            EXPECT_FALSE(line->hasIntersectionsWith(bar.get()));

    // The view goes first, while the graph and its items still exist. The loose item belongs to no
    // project's list, so it is taken out of the graph and deleted by hand, after its identifier
    // has been read for the last time.
    f.view.reset();
    graph->unregisterItem(loose->getID());
    graph->removeItemConnections(loose);
    delete loose;
}

}  // namespace
