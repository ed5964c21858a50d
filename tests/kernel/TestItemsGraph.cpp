/*
 * Checks a document's connection graph from two sides: single calls that connect, disconnect, undo
 * and remove items, and whole files read in one go. Tests on the DependencyGraph fixture start
 * from its eleven items and eight connections, set up afresh each time. The reading tests build a
 * file as a JSON tree, pass it to TLDocument::deserialize through a FakeContext and look at the
 * resulting graph. For random pairs, a second graph is filled one by one through connect(), and
 * both graphs must store the same. Some tests use chains long enough to expose recursion or a
 * quadratic read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FakeContext.h"
#include "KernelTestSupport.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLUndoCommand_Connection_Add.h"
#include "kernel/TLUndoCommand_Connection_Remove.h"

namespace
{
// Eleven items A to K of one project, A->D, A->E, B->F, B->G, B->H, C->I,
// C->J, C->K.
class DependencyGraph : public ::testing::Test
{
protected:
    // Runs outside any transaction, so the eight connections leave no undo step;
    // ConnectionCommandsUndoAndRedo relies on this when it counts two steps after its own two
    // transactions. Each string names a pair by its letters: "AD" connects A to D.
    void SetUp() override
    {
        project = addProject(doc);
        for (char c = 'A'; c <= 'K'; ++c)
            items[c] = addItem(project, kBase, kBase + kDay, std::string(1, c));
        graph = doc.getItemsGraph();
        for (const char* pair : {"AD", "AE", "BF", "BG", "BH", "CI", "CJ", "CK"})
            EXPECT_TRUE(graph->connect(items[pair[0]], items[pair[1]]));
    }

    // Compares identifiers, since those are what the graph stores, and adds each comparison as 0
    // or 1. The result can exceed 1, as the graph may hold the same pair more than once. Using
    // at() and not [] keeps the method const and throws on a letter outside A to K.
    size_t count(char from, char to) const
    {
        size_t n = 0;
        for (const auto& c : graph->connections())
            n += c.first == items.at(from)->getID() && c.second == items.at(to)->getID();
        return n;
    }

    TLDocument doc;
    TLProject* project = nullptr;
    TLItemsGraph* graph = nullptr;
    // Plain pointers that own nothing. The removal test still reads B's identifier after
    // removeChild and expects undo to bring back that same object.
    std::map<char, TLItem*> items;
};
}  // namespace

TEST_F(DependencyGraph, CanConnectTable)
{
    // The rows run in order on one graph, so a "+" row that succeeds changes what later rows see.
    // "?FA" is refused because "+DF" has just made A->D->F, and "+FB" and "+KC" because B->F and
    // C->K stand from SetUp. "+AF" passes although A already reaches F through D: a shortcut
    // closes no cycle. "?KA" passes since A reaches D, E and F but not K.
    struct
    {
        const char* ops;  // "?XY" asks canConnect, "+XY" connects
        bool result;
        // What canConnect must report through its third argument: whether the pair is already
        // connected, as for "?AD". It is not looked at in "+" rows.
        bool already;
    } steps[] = {
        {"?AF", true, false},  {"?DF", true, false}, {"?AD", false, true},
        {"?DA", false, false}, {"?AA", false, false}, {"+DF", true, false},
        {"?FA", false, false}, {"+AF", true, false}, {"+FB", false, false},
        {"+KC", false, false}, {"+AA", false, false}, {"?KA", true, false},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.ops);
        TLItem* from = items[s.ops[1]];
        TLItem* to = items[s.ops[2]];
        const size_t before = graph->connections().size();
        if (s.ops[0] == '?')
        {
            // Starts as the opposite of the expected value, so canConnect has to write the flag in
            // either case; a flag left alone fails the check below.
            bool already = !s.already;
            EXPECT_EQ(graph->canConnect(from, to, already), s.result);
            EXPECT_EQ(already, s.already);
            EXPECT_EQ(graph->connections().size(), before);
        }
        else
        {
            EXPECT_EQ(graph->connect(from, to), s.result);
            EXPECT_EQ(graph->connections().size(), before + (s.result ? 1 : 0));
        }
    }
    EXPECT_TRUE(graph->isReachable(items['A']->getID(), items['F']->getID()));
    EXPECT_FALSE(graph->isReachable(items['F']->getID(), items['A']->getID()));
    // An identifier counts as reaching itself, even one that no item has.
    EXPECT_TRUE(graph->isReachable("nobody", "nobody"));
}

TEST_F(DependencyGraph, DuplicatePairsAndDisconnect)
{
    // canConnect answers no to this pair, as the table above shows, yet connect takes it and
    // stores a second copy. Each disconnect then removes one copy.
    EXPECT_TRUE(graph->connect(items['A'], items['D']));
    EXPECT_EQ(count('A', 'D'), 2u);
    EXPECT_TRUE(graph->disconnect(items['A'], items['D']));
    EXPECT_EQ(count('A', 'D'), 1u);
    EXPECT_TRUE(graph->disconnect(items['A'], items['D']));
    // Both copies are gone by now, and D->A was never there, as direction counts. A failed
    // disconnect returns false and leaves the set alone, which gives 8 + 1 - 2 = 7 connections.
    EXPECT_FALSE(graph->disconnect(items['A'], items['D']));
    EXPECT_FALSE(graph->disconnect(items['D'], items['A']));
    EXPECT_EQ(graph->connections().size(), 7u);
}

TEST_F(DependencyGraph, ConnectionCommandsUndoAndRedo)
{
    TLUndoManager* history = doc.getUndoManager();
    // One transaction per change, so that the history holds two steps that can be undone
    // separately.
    history->beginTransaction();
    EXPECT_TRUE(graph->connect(items['D'], items['F']));
    history->commitTransaction();
    history->beginTransaction();
    EXPECT_TRUE(graph->disconnect(items['A'], items['D']));
    history->commitTransaction();
    // Kinds 9 and 10 never merge.
    EXPECT_EQ(historyShape(history),
              (Shape{{{9, ISerializable::Connection}}, {{10, ISerializable::Connection}}}));
    // The first command of the first step. The cast gives null for another command type, hence the
    // ASSERT before the pointer is used.
    auto* add = dynamic_cast<TLUndoCommand_Connection_Add*>(history->getSteps()[0][0].get());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->getFrom(), items['D']);
    EXPECT_EQ(add->getTo(), items['F']);

    // Undo runs from the newest step back: first A->D returns, then D->F goes. The two redos
    // replay both changes in their old order, and moving back and forth drops no step, so the
    // count stays at 2.
    history->undo();
    EXPECT_EQ(count('A', 'D'), 1u);
    history->undo();
    EXPECT_EQ(count('D', 'F'), 0u);
    history->redo();
    history->redo();
    EXPECT_EQ(count('D', 'F'), 1u);
    EXPECT_EQ(count('A', 'D'), 0u);
    EXPECT_EQ(history->getStepCount(), 2);
}

TEST_F(DependencyGraph, RemovingAnItemTakesItsConnectionsAndUndoBringsThemBack)
{
    graph->connect(items['K'], items['B']);  // B has one incoming, three outgoing
    // Taken with K->B in place, so that undo is measured against four connections on B and not
    // just the three from SetUp.
    const ModelSnapshot before = snapshot(doc);
    TLUndoManager* history = doc.getUndoManager();
    std::vector<std::pair<std::string, std::string>> removed;
    // Notes each Connection_Remove command as it is pushed, by the titles of its two ends.
    // Commands of other types fail the cast and are passed over.
    history->setOnPush([&](ITLUndoCommand* c) {
        if (auto* r = dynamic_cast<TLUndoCommand_Connection_Remove*>(c))
            removed.emplace_back(r->getFrom()->getTitle(), r->getTo()->getTitle());
    });
    history->beginTransaction();
    project->removeChild(items['B']);
    history->commitTransaction();
    // Outgoing first, then incoming.
    EXPECT_EQ(removed, (std::vector<std::pair<std::string, std::string>>{
                           {"B", "F"}, {"B", "G"}, {"B", "H"}, {"K", "B"}}));
    for (const auto& c : graph->connections())
    {
        EXPECT_NE(c.first, items['B']->getID());
        EXPECT_NE(c.second, items['B']->getID());
    }
    EXPECT_EQ(graph->findItem(items['B']->getID()), nullptr);

    history->undo();
    // The connections are compared with the old snapshot as a whole, but the items are not: B was
    // the second item before and is the last one now.
    ModelSnapshot after = snapshot(doc);
    // The item comes back at the end of its project.
    ASSERT_EQ(after.projects[0].items.back().title, "B");
    EXPECT_EQ(after.connections, before.connections);
    EXPECT_EQ(graph->findItem(items['B']->getID()), items['B']);
    history->redo();
    // Nine connections less the four on B.
    EXPECT_EQ(graph->connections().size(), 5u);
}

// Items register and connection ends resolve in runs; across the runs'
// edges the first item of an identifier still wins, unknown ends are still
// dropped and a broken element still fails the read, wherever they fall.
TEST(ItemsGraph, ReadingInRunsKeepsFileOrder)
{
    constexpr int kItems = 70;
    // Items 5, 28 and 51 share the identifier DUP, one in each project, as the projects begin at
    // items 0, 23 and 46. Titles keep the plain number, so a lookup shows which of the three it
    // found.
    auto idOf = [](int i) { return i % 23 == 5 ? std::string("DUP") : "I" + std::to_string(i); };
    nlohmann::json projects = nlohmann::json::array();
    for (int p = 0; p < 3; ++p) {
        nlohmann::json items = nlohmann::json::array();
        for (int i = p * kItems / 3; i < (p + 1) * kItems / 3; ++i)
            items.push_back({{"ID", idOf(i)}, {"Title", std::to_string(i)}});
        projects.push_back({{"ID", "P" + std::to_string(p)}, {"ItemsArray", items}});
    }
    nlohmann::json connections = nlohmann::json::array();
    std::vector<std::pair<std::string, std::string>> expected;
    for (int i = 0; i + 1 < kItems; ++i) {
        // Elements beside or at a multiple of 16, such as 15 and 16, name a missing item, and
        // number 31 has no destination at all. In the remaining chains DUP is reached from items 1
        // to 4, 17 to 27 and 49 to 50, and leads on to 6 to 15, 29 to 31 and 52 to 63. No item is
        // on both lists, so the shared identifier closes no cycle.
        const bool ghost = i % 16 == 15 || i % 16 == 0;
        const std::string to = ghost ? "GHOST" + std::to_string(i) : idOf(i + 1);
        if (i == 31)
            connections.push_back({{"ConnectionFrom", idOf(i)}});
        else
            connections.push_back({{"ConnectionFrom", idOf(i)}, {"ConnectionTo", to}});
        if (!ghost && i != 31)
            expected.emplace_back(idOf(i), to);
    }
    FakeContext ctx;
    ctx.root = {{"FormatVersion", 7}, {"ProjectsArray", projects},
                {"ItemsGraph", {{"Connections", connections}}}};
    TLDocument doc;
    // Element 31 makes the read report failure, yet what stands before and after it must still be
    // loaded, as the checks below show. The context must also be back at depth 0, so scopes have
    // to be closed on the failing path too.
    EXPECT_FALSE(doc.deserialize(&ctx));
    EXPECT_EQ(ctx.depth(), 0u);
    const TLItemsGraph* graph = doc.getItemsGraph();
    for (int i = 0; i < kItems; ++i) {
        const TLItem* found = graph->findItem(idOf(i));
        ASSERT_NE(found, nullptr) << i;
        // 5 is the first item called DUP.
        EXPECT_EQ(found->getTitle(), std::to_string(idOf(i) == "DUP" ? 5 : i)) << i;
    }
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& c : graph->connections())
        kept.emplace_back(c.first, c.second);
    // The graph yields its connections in its own key order while `expected` is in file order, so
    // both are sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    // The ghosts and the broken element cut every chain through DUP, so
    // no cycle is refused.
    EXPECT_EQ(kept, expected);
}

TEST(ItemsGraph, DuplicateIdentifiersKeepTheRegisteredItemsConnections)
{
    // A hand-made file may give two items one identifier.
    FakeContext ctx;
    ctx.root = nlohmann::json::parse(R"({"FormatVersion": 7, "ProjectsArray": [
        {"ID": "P", "Title": "p", "ItemsArray": [
            {"ID": "SAME", "Title": "first"}, {"ID": "SAME", "Title": "second"},
            {"ID": "X", "Title": "x"}]}],
        "ItemsGraph": {"Connections": [{"ConnectionFrom": "SAME", "ConnectionTo": "X"}]}})");
    TLDocument doc;
    ASSERT_TRUE(doc.deserialize(&ctx));
    TLProject* project = doc.getProjects()[0];
    TLItem* first = project->getItems()[0];
    TLItem* second = project->getItems()[1];
    TLItemsGraph* graph = doc.getItemsGraph();
    EXPECT_EQ(graph->findItem("SAME"), first);
    // Registering under a taken identifier returns false and changes nothing: SAME still means the
    // first item.
    EXPECT_FALSE(graph->registerItem(second));
    EXPECT_EQ(graph->findItem("SAME"), first);

    // The second item carries the identifier but is not the one registered under it, so its
    // removal must leave both the entry and the connection SAME->X. Removing the first item takes
    // both away.
    project->removeChild(second);
    EXPECT_EQ(graph->findItem("SAME"), first);
    EXPECT_EQ(graph->connections().size(), 1u);
    project->removeChild(first);
    EXPECT_EQ(graph->findItem("SAME"), nullptr);
    EXPECT_EQ(graph->connections().size(), 0u);
}

TEST(ItemsGraph, ReadingDropsUnknownIdentifiersAndCycles)
{
    FakeContext ctx;
    // File order decides: A->B comes first and stays, B->A would close a cycle and is dropped, and
    // the pair with GHOST is dropped too. The read still succeeds, because a dropped connection is
    // no error, unlike the missing string further down.
    ctx.root = nlohmann::json::parse(R"({"ProjectsArray": [
        {"ID": "P", "ItemsArray": [{"ID": "A"}, {"ID": "B"}]}],
        "ItemsGraph": {"Connections": [
            {"ConnectionFrom": "A", "ConnectionTo": "B"},
            {"ConnectionFrom": "B", "ConnectionTo": "A"},
            {"ConnectionFrom": "A", "ConnectionTo": "GHOST"}]}})");
    TLDocument doc;
    EXPECT_TRUE(doc.deserialize(&ctx));
    ASSERT_EQ(doc.getItemsGraph()->connections().size(), 1u);
    EXPECT_EQ(doc.getItemsGraph()->connections().begin()->first, "A");
    EXPECT_EQ(doc.getUndoManager()->getStepCount(), 0);

    // A connection element without one of its strings fails the read.
    FakeContext bad;
    // The second element is not even an object, so two kinds of broken element follow one another,
    // and the depth must still return to 0.
    bad.root = nlohmann::json::parse(R"({"ProjectsArray": [
        {"ID": "P", "ItemsArray": [{"ID": "A"}, {"ID": "B"}]}],
        "ItemsGraph": {"Connections": [{"ConnectionFrom": "A"}, 7]}})");
    TLDocument doc2;
    EXPECT_FALSE(doc2.deserialize(&bad));
    EXPECT_EQ(bad.depth(), 0u);
}

TEST(ItemsGraph, WritingAndProjectSubsets)
{
    TLDocument doc;
    TLProject* p1 = addProject(doc, "1");
    TLProject* p2 = addProject(doc, "2");
    TLItem* a = addItem(p1, kBase, kBase);
    TLItem* b = addItem(p1, kBase, kBase);
    TLItem* c = addItem(p2, kBase, kBase);
    TLItemsGraph* graph = doc.getItemsGraph();
    graph->connect(a, b);
    // Joins two projects, so it belongs to the document's connections but to neither project's own
    // subset.
    graph->connect(b, c);

    FakeContext ctx;
    // The graph writes itself as a member of an open object, so the document object has to be
    // opened first and closed before the tree is examined.
    ctx.beginWrite(ISerializable::Document, TLScopeKind_Object);
    EXPECT_TRUE(graph->serializeProject(&ctx, p1));
    ctx.endWrite();
    EXPECT_EQ(ctx.root["ItemsGraph"]["Connections"],
              nlohmann::json::parse(R"([{"ConnectionFrom": ")" + a->getID() +
                                    R"(", "ConnectionTo": ")" + b->getID() + R"("}])"));

    FakeContext all;
    all.beginWrite(ISerializable::Document, TLScopeKind_Object);
    EXPECT_TRUE(graph->serialize(&all));
    all.endWrite();
    EXPECT_EQ(all.root["ItemsGraph"]["Connections"].size(), 2u);

    TLItemsGraph::ConnectionSet among;
    // A pair is collected when both of its ends lie in the listed projects: a->b for p1, both
    // pairs for p2 and p1 together, none for p2 alone because b is in p1. The set is cleared
    // between calls so that each count belongs to one call.
    graph->collectConnectionsAmong(among, {p1});
    EXPECT_EQ(among.size(), 1u);
    among.clear();
    graph->collectConnectionsAmong(among, {p2, p1});
    EXPECT_EQ(among.size(), 2u);
    among.clear();
    graph->collectConnectionsAmong(among, {p2});
    EXPECT_EQ(among.size(), 0u);
}

TEST(ItemsGraph, LongChainsAndDiamonds)
{
    // Reachability must neither recurse per link nor walk every path.
    TLDocument doc;
    TLProject* project = addProject(doc);
    std::vector<TLItem*> chain;
    // Long enough that one nested call per link could exhaust the stack once the closing
    // connection below is checked.
    for (int i = 0; i < 50000; ++i)
        chain.push_back(addItem(project, kBase, kBase));
    TLItemsGraph* graph = doc.getItemsGraph();
    for (size_t i = 1; i < chain.size(); ++i)
        ASSERT_TRUE(graph->connect(chain[i - 1], chain[i]));
    // Refusing this means following 49,999 links to learn that the front already reaches the back.
    EXPECT_FALSE(graph->connect(chain.back(), chain.front()));

    // 40 stacked diamonds: 2^40 paths from top to bottom.
    std::vector<TLItem*> spine{addItem(project, kBase, kBase)};
    // Each round puts l and r side by side between the last item and the next. That doubles the
    // number of paths but adds just four connections.
    for (int i = 0; i < 40; ++i)
    {
        TLItem* l = addItem(project, kBase, kBase);
        TLItem* r = addItem(project, kBase, kBase);
        TLItem* next = addItem(project, kBase, kBase);
        graph->connect(spine.back(), l);
        graph->connect(spine.back(), r);
        graph->connect(l, next);
        graph->connect(r, next);
        spine.push_back(next);
    }
    TLItem* outside = addItem(project, kBase, kBase);
    // Nothing leads to `outside`, so the search cannot stop early. It has to exhaust the 121 items
    // of the diamonds, 1 + 40 * 3, and ends in reasonable time only if it does not revisit them
    // for each path.
    EXPECT_FALSE(graph->isReachable(spine.front()->getID(), outside->getID()));
    EXPECT_FALSE(graph->connect(spine.back(), spine.front()));
}

// The orders sort identifiers by their bytes, which fixes the order
// connections are written in; the fast paths must never disagree with it.
TEST(ItemsGraph, KeyOrderIsByteOrder)
{
    // Chosen to differ within the first eight bytes, at the eighth, or only after it.
    // "ABCDEFG\x7f" must come before "ABCDEFG\x80", which fails if bytes are compared as signed
    // char. Strings with a zero byte are given their length, since the constructor would otherwise
    // stop there; "ABC" with and without trailing zeros are separate keys. No entry may occur
    // twice, as the last loop expects one hit per identifier.
    const std::vector<std::string> cases = {
        "", "A", "a", "B", "ABCDEFG", "ABCDEFGH", "ABCDEFGH0", "ABCDEFGH1", "ABCDEFGI",
        "abcdefgh", "ABCDEFG\x7f", std::string("ABCDEFG\x80", 8), std::string("ABCDEFG\xff", 8),
        std::string("\xff\x01\x02\x03\x04\x05\x06\x07", 8), std::string("\x01\xff\xff\xff\xff\xff\xff\xff", 8),
        std::string("ABC\0EFGH", 8), "6F9619FF-8B86-D011-B42D-00C04FC964FF", "6F9619FF-8B86-D011-B42D-00C04FC964FE",
        "6F9619FE-8B86-D011-B42D-00C04FC964FF", std::string("ABC", 3), std::string("ABC\0", 4),
        std::string("ABC\0\0\0\0\0\0", 9),
    };
    const TLItemsGraph::KeyLess less;
    // Covers both orders of each pair and each string against itself. std::string compares its
    // bytes as unsigned values, which makes its operator< the reference.
    for (const std::string& a : cases)
        for (const std::string& b : cases)
            EXPECT_EQ(less(a, b), a < b) << '"' << a << "\" vs \"" << b << '"';

    // Every identifier at both ends, added one by one and read in bulk.
    std::vector<std::string> sorted = cases;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> shuffled = cases;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    TLItemsGraph::ConnectionSet oneByOne;
    // Pairs each identifier with the one equally far from the other end, so it serves once as
    // source and once as destination. The pairs therefore come in both directions, x->y and y->x,
    // and the set must keep both: refusing cycles is left to the graph.
    for (std::size_t i = 0; i < shuffled.size(); ++i)
        oneByOne.emplace(shuffled[i], shuffled[shuffled.size() - 1 - i]);
    TLItemsGraph::ConnectionSet bulk;
    // The function is asked for pairs by index and returns views into `shuffled`, which has to
    // stay alive and unchanged during the call.
    bulk.assign(shuffled.size(), [&](std::size_t i) {
        return std::pair<std::string_view, std::string_view>(shuffled[i], shuffled[shuffled.size() - 1 - i]);
    });
    for (const TLItemsGraph::ConnectionSet* set : {&oneByOne, &bulk})
    {
        // Plain iteration follows the sources, while the order by destination has its own index.
        // Either way of filling the set must give the sorted identifiers in both.
        std::vector<std::string> sources;
        for (const auto& [source, destination] : *set)
            sources.push_back(source);
        EXPECT_EQ(sources, sorted);
        std::vector<std::string> destinations;
        for (const auto& c : set->get<TLItemsGraph::by_destination>())
            destinations.push_back(c.second);
        EXPECT_EQ(destinations, sorted);
        for (const std::string& id : cases)
        {
            // Looks up by the source identifier alone. The range is checked for emptiness before
            // its first element is read, and it must hold exactly one.
            const auto [from, to] = set->get<TLItemsGraph::by_source>().equal_range(id);
            ASSERT_NE(from, to) << '"' << id << '"';
            EXPECT_EQ(from->first, id);
            EXPECT_EQ(std::next(from), to);
        }
    }
}

namespace
{
// The connections as stored, in index order, duplicates included.
std::vector<TLItemsGraph::ConnectionPair> stored(const TLItemsGraph& graph)
{
    return {graph.connections().begin(), graph.connections().end()};
}

// A file of one project whose items carry the identifiers, and the pairs of
// item indices as its connections, in this order; read into `read`.
void readOneProject(TLDocument& read, const std::vector<std::string>& ids,
                    const std::vector<std::pair<int, int>>& pairs)
{
    nlohmann::json items = nlohmann::json::array();
    for (const std::string& id : ids)
        items.push_back({{"ID", id}});
    nlohmann::json connections = nlohmann::json::array();
    for (const auto& [from, to] : pairs)
        connections.push_back({{"ConnectionFrom", ids[from]}, {"ConnectionTo", ids[to]}});
    FakeContext ctx;
    // The extra braces around the project make an array with one object in it; without them
    // nlohmann::json would take the two pairs as the object itself.
    ctx.root = {{"ProjectsArray", {{{"ID", "P"}, {"ItemsArray", items}}}},
                {"ItemsGraph", {{"Connections", connections}}}};
    // ASSERT leaves only this function, so callers have to check HasFatalFailure() before they go
    // on with `read`.
    ASSERT_TRUE(read.deserialize(&ctx));
}

// The read document's items connected one by one in the pairs' order.
void connectOneByOne(TLItemsGraph& expected, const TLDocument& read, const std::vector<std::pair<int, int>>& pairs)
{
    // Relies on getItems() giving the items in file order, so that byIndex[i] is the item the
    // pairs mean by i.
    std::vector<TLItem*> byIndex;
    for (TLItem* item : read.getProjects()[0]->getItems())
    {
        expected.registerItem(item);
        byIndex.push_back(item);
    }
    // The result of connect is ignored on purpose: which pairs it refuses is part of what the
    // callers compare.
    for (const auto& [from, to] : pairs)
        expected.connect(byIndex[from], byIndex[to]);
}
}  // namespace

TEST(ItemsGraph, ReadingInAnyOrderKeepsWhatConnectingOneByOneKeeps)
{
    // Chains with back edges, diamonds, duplicates and self-connections, in
    // the order we save them, backwards and shuffled: the file read must
    // keep and refuse exactly what connect() called in file order does.
    std::mt19937 random(12);
    for (int round = 0; round < 40; ++round)
    {
        const int n = 2 + static_cast<int>(random() % 60);
        std::vector<std::pair<int, int>> pairs;
        // Keeps about two links in three, which cuts the items into chains of varying length.
        for (int i = 0; i + 1 < n; ++i)
            if (random() % 3)
                pairs.emplace_back(i, i + 1);
        // Adds up to 2n - 1 pairs between arbitrary items, so some can point backwards, repeat a
        // link or join an item to itself.
        const int extra = static_cast<int>(random() % (2 * n));
        for (int i = 0; i < extra; ++i)
            pairs.emplace_back(static_cast<int>(random() % n), static_cast<int>(random() % n));
        // Makes sure of at least one duplicate. The list can be empty, for example with n = 2, no
        // link kept and extra = 0, and the remainder would then divide by zero.
        if (!pairs.empty())
            pairs.push_back(pairs[random() % pairs.size()]);

        // The orders build on each other: as generated, then reversed, then a shuffle of the
        // reversed list. Which connection of a cycle is refused depends on the order, so both
        // graphs are built anew each time.
        for (int order = 0; order < 3; ++order)
        {
            if (order == 1)
                std::reverse(pairs.begin(), pairs.end());
            if (order == 2)
                std::shuffle(pairs.begin(), pairs.end(), random);

            std::vector<std::string> ids;
            for (int i = 0; i < n; ++i)
                ids.push_back("I" + std::to_string(i));
            TLDocument read;
            readOneProject(read, ids, pairs);
            if (HasFatalFailure())
                return;

            // A graph without a document. It works on items that belong to `read`, so it is
            // declared later and destroyed first.
            TLItemsGraph expected(nullptr);
            connectOneByOne(expected, read, pairs);
            ASSERT_EQ(stored(*read.getItemsGraph()), stored(expected)) << "round " << round << " order " << order;
        }
    }
}

TEST(ItemsGraph, LongChainStoredBackwardsOpensQuickly)
{
    // Reachability checked per connection made this quadratic.
    constexpr int n = 100000;
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < n; ++i)
        items.push_back({{"ID", "I" + std::to_string(i)}});
    nlohmann::json connections = nlohmann::json::array();
    // Stores the last link first. When the link from i - 1 to i arrives, the whole chain from i on
    // is already there, so one search per link would take about n - i steps, some five billion in
    // total.
    for (int i = n - 1; i > 0; --i)
        connections.push_back({{"ConnectionFrom", "I" + std::to_string(i - 1)}, {"ConnectionTo", "I" + std::to_string(i)}});
    // And a short cycle beside it, whose closing connection is refused.
    connections.push_back({{"ConnectionFrom", "I5"}, {"ConnectionTo", "I3"}});
    FakeContext ctx;
    ctx.root = {{"ProjectsArray", {{{"ID", "P"}, {"ItemsArray", items}}}}, {"ItemsGraph", {{"Connections", connections}}}};
    TLDocument doc;
    // Starts the clock after the JSON tree is built, so that only the read is timed.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(doc.deserialize(&ctx));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The n - 1 links of the chain stay. I5->I3 is refused because I3->I4->I5 exists, and that
    // does not fail the read.
    EXPECT_EQ(doc.getItemsGraph()->connections().size(), static_cast<size_t>(n - 1));
    EXPECT_LT(std::chrono::duration<double>(elapsed).count(), 5.0);
}

TEST(ItemsGraph, ReadingManyKeepsWhatConnectingOneByOneKeeps)
{
    // Enough pairs for the bulk sorts, identifiers that differ early and
    // ones alike in their first eight bytes, with and without cycles.
    struct Case
    {
        const char* name;
        // Goes in front of the generated digits. "ITEMITEM-" has nine characters, so the first
        // eight bytes cannot tell two such identifiers apart.
        const char* prefix;
        bool backEdges;
    };
    const Case cases[] = {
        {"chains", "", false},
        {"chains, alike identifiers", "ITEMITEM-", false},
        {"chains with cycles", "", true},
        {"chains with cycles, alike identifiers", "ITEMITEM-", true},
    };
    std::mt19937 random(5);
    for (const Case& c : cases)
    {
        constexpr int n = 1500;
        std::vector<std::pair<int, int>> pairs;
        // Gives 30 chains of 50 items with 1470 links, as item 49, 99 and so on have no link
        // onward.
        for (int i = 0; i + 1 < n; ++i)
            if (i % 50 != 49)
                pairs.emplace_back(i, i + 1);
        for (int i = 0; c.backEdges && i < 200; ++i)
        {
            // The source lies 0 to 79 items after `to`, capped at the last item, so the pair never
            // points forward. 30->10 closes a cycle within the chain of items 0 to 49, 55->10
            // comes from the next chain and closes none by itself, and an offset of 0 joins an
            // item to itself.
            const int to = static_cast<int>(random() % n);
            pairs.emplace_back(std::min(n - 1, to + static_cast<int>(random() % 80)), to);
        }
        pairs.push_back(pairs[random() % pairs.size()]);
        auto idOf = [&](int i) {
            // Hexadecimal, as generated identifiers are, in no order against the chains.
            char hex[16];
            // The product wraps at 32 bits, and because the factor is odd no two items get the
            // same digits. Item 1 becomes 9E3779B1 and item 2 becomes 3C6EF362, so the order of a
            // chain says nothing about key order.
            std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(i) * 2654435761u);
            return c.prefix + std::string(hex);
        };
        for (int order = 0; order < 2; ++order)
        {
            if (order == 1)
                std::shuffle(pairs.begin(), pairs.end(), random);
            std::vector<std::string> ids;
            for (int i = 0; i < n; ++i)
                ids.push_back(idOf(i));
            TLDocument read;
            readOneProject(read, ids, pairs);
            if (HasFatalFailure())
                return;

            TLItemsGraph expected(nullptr);
            connectOneByOne(expected, read, pairs);
            ASSERT_EQ(stored(*read.getItemsGraph()), stored(expected)) << c.name << ", order " << order;
            // Equal destinations follow their sources' order, as when the
            // stored connections are added one by one.
            TLItemsGraph::ConnectionSet oneByOne;
            // Inserts in stored order, that is by source, so pairs with equal destinations also
            // arrive in that order. The index by destination of the graph read in bulk must show
            // the same sequence.
            for (const auto& pair : stored(*read.getItemsGraph()))
                oneByOne.insert(pair);
            std::vector<TLItemsGraph::ConnectionPair> byDestination;
            std::vector<TLItemsGraph::ConnectionPair> expectedByDestination;
            for (const auto& pair : read.getItemsGraph()->connections().get<TLItemsGraph::by_destination>())
                byDestination.push_back(pair);
            for (const auto& pair : oneByOne.get<TLItemsGraph::by_destination>())
                expectedByDestination.push_back(pair);
            ASSERT_EQ(byDestination, expectedByDestination) << c.name << ", order " << order;
            // Samples every seventh item to check lookups by key as well as iteration. An item
            // without incoming connections must give an empty range in both sets.
            for (int i = 0; i < n; i += 7)
            {
                const auto [from, to] = read.getItemsGraph()->connections().get<TLItemsGraph::by_destination>().equal_range(idOf(i));
                const auto [first, last] = oneByOne.get<TLItemsGraph::by_destination>().equal_range(idOf(i));
                EXPECT_EQ(std::distance(from, to), std::distance(first, last)) << c.name << ", " << idOf(i);
            }
        }
    }
}
