/*
 * Random edits run on a connection set and, step by step, on a slow model made of two multimaps;
 * after them both must list the same pairs in the same order, seen from either end. One test
 * drives the set directly, after a bulk load of varying size. The other goes through a document's
 * graph, where undo and redo must keep pace with two stacks of steps held by the test. The
 * generators have fixed seeds, so a failing sequence comes back on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "FakeContext.h"
#include "KernelTestSupport.h"
#include "kernel/TLConnectionSet.h"
#include "kernel/TLItemsGraph.h"

namespace
{

using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the set must hold: one multimap per end, whose equal keys keep the
// order they were inserted in; each value remembers its connection.
class Reference
{
public:
    // A multimap puts a new entry behind those with an equal key, so a repeated pair is kept as a
    // connection of its own. The shared number links its two entries.
    void add(const std::string& source, const std::string& destination)
    {
        const int id = m_next++;
        m_bySource.emplace(source, std::make_pair(destination, id));
        m_byDestination.emplace(destination, std::make_pair(source, id));
    }
    // The first by source, as the set's by-source order finds it.
    bool removeFirst(const std::string& source, const std::string& destination)
    {
        auto [from, to] = m_bySource.equal_range(source);
        // With A to B, A to C and A to B again, asking for A to B takes the first and leaves the
        // third.
        const auto it = std::find_if(from, to, [&](const auto& e) { return e.second.first == destination; });
        if (it == to)
            return false;
        // Erasing by number hits the same connection in the other map. If B is reached from A, X
        // and A, dropping the first A leaves X, A; matching by value could drop the last one and
        // leave A, X.
        eraseId(it->second.second);
        return true;
    }
    std::size_t removeSource(const std::string& id) { return removeWhere(m_bySource, id); }
    std::size_t removeDestination(const std::string& id) { return removeWhere(m_byDestination, id); }

    Pairs bySource() const
    {
        Pairs out;
        for (const auto& [source, value] : m_bySource)
            out.emplace_back(source, value.first);
        return out;
    }
    Pairs byDestination() const
    {
        Pairs out;
        for (const auto& [destination, value] : m_byDestination)
            out.emplace_back(value.first, destination);
        return out;
    }
    Pairs withSource(const std::string& id) const { return range(m_bySource, id, false); }
    Pairs withDestination(const std::string& id) const { return range(m_byDestination, id, true); }
    // Either map would do: add and eraseId change both together.
    std::size_t size() const { return m_bySource.size(); }

private:
    using Map = std::multimap<std::string, std::pair<std::string, int>>;

    // The flag says that the map's key is the destination. The pair is then turned round, so
    // callers get source first from either map.
    static Pairs range(const Map& map, const std::string& id, bool destinations)
    {
        Pairs out;
        for (auto [it, to] = map.equal_range(id); it != to; ++it)
            out.push_back(destinations ? std::make_pair(it->second.first, it->first)
                                       : std::make_pair(it->first, it->second.first));
        return out;
    }
    // The numbers are collected before anything is erased, because eraseId erases from the very
    // map being walked and would invalidate the iterator. The count returned is 0 for an
    // identifier without connections, to match what the set's erase by key reports.
    std::size_t removeWhere(Map& map, const std::string& id)
    {
        std::vector<int> ids;
        for (auto [it, to] = map.equal_range(id); it != to; ++it)
            ids.push_back(it->second.second);
        for (int i : ids)
            eraseId(i);
        return ids.size();
    }
    void eraseId(int id)
    {
        for (Map* map : {&m_bySource, &m_byDestination})
            for (auto it = map->begin(); it != map->end(); ++it)
                if (it->second.second == id)
                {
                    map->erase(it);
                    // The erased iterator must not be advanced, and a number occurs once in each
                    // map, so the scan ends here.
                    break;
                }
    }

    Map m_bySource;
    Map m_byDestination;
    // Only ever counts up, so the number of an erased connection is not given to a later one.
    int m_next = 0;
};

template <class Range>
Pairs listed(const Range& range)
{
    Pairs out;
    for (const auto& [source, destination] : range)
        out.emplace_back(source, destination);
    return out;
}

// For the two iterators of an equal_range, which have no begin and end to loop over. Being no
// template, it is preferred to the one above for that argument.
Pairs listed(std::pair<TLConnectionSet::const_iterator, TLConnectionSet::const_iterator> range)
{
    Pairs out;
    for (auto it = range.first; it != range.second; ++it)
        out.emplace_back(it->first, it->second);
    return out;
}

// Compares order as well as content. An ASSERT in here leaves only this function, so the calling
// test runs on after a mismatch, and the text in where tells which step failed first.
void expectSame(const TLConnectionSet& set, const Reference& reference, const std::vector<std::string>& ids,
                const std::string& where)
{
    ASSERT_EQ(set.size(), reference.size()) << where;
    EXPECT_EQ(set.empty(), reference.size() == 0) << where;
    // Walking the set itself must give the by-source order, the same as the view asked for on the
    // next line.
    ASSERT_EQ(listed(set), reference.bySource()) << where;
    ASSERT_EQ(listed(set.get<TLConnectionSet::by_source>()), reference.bySource()) << where;
    ASSERT_EQ(listed(set.get<TLConnectionSet::by_destination>()), reference.byDestination()) << where;
    // The identifiers include ones without any connection at the time; for those both sides must
    // give an empty list.
    for (const std::string& id : ids)
    {
        const auto [sFrom, sTo] = set.get<TLConnectionSet::by_source>().equal_range(id);
        ASSERT_EQ(listed(std::pair(sFrom, sTo)), reference.withSource(id)) << where << " source " << id;
        const auto [dFrom, dTo] = set.get<TLConnectionSet::by_destination>().equal_range(id);
        ASSERT_EQ(listed(std::pair(dFrom, dTo)), reference.withDestination(id)) << where << " destination " << id;
    }
}

}  // namespace

TEST(ConnectionSet, EditsAfterABulkLoadMatchAMultimap)
{
    struct Case
    {
        const char* name;
        int ids;         // distinct identifiers
        int loaded;      // pairs read in bulk
        int edits;
        bool samePrefix; // identifiers alike in their first eight bytes
        // Of the other edits, six in ten remove a single pair and the rest remove all pairs of one
        // end.
        int addPercent;
    };
    const Case cases[] = {
        {"empty, then added one by one", 30, 0, 400, false, 70},
        {"small file, mixed edits", 12, 40, 300, false, 50},
        {"many equal keys across blocks", 6, 3000, 600, false, 40},
        {"shared prefixes", 40, 2000, 800, true, 50},
        {"blocks split by additions", 500, 1500, 2500, false, 90},
        {"emptied by removals", 50, 2500, 4000, false, 10},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own fixed sequence: 12 identifiers and 40 loaded pairs give the seed
        // 12 * 7919 + 40 = 95068.
        std::mt19937 random(static_cast<unsigned>(c.ids * 7919 + c.loaded));
        std::vector<std::string> ids;
        // The number at the end keeps the identifiers distinct. With samePrefix, i = 10 gives
        // SAMEPREF3-10, so the first eight bytes decide nothing and a comparison has to read on.
        for (int i = 0; i < c.ids; ++i)
            ids.push_back(c.samePrefix ? "SAMEPREF" + std::to_string(i % 7) + "-" + std::to_string(i)
                                       : std::to_string(random()) + "-" + std::to_string(i));
        // Short identifiers and ones that differ past a NUL after eight bytes.
        ids.push_back("A");
        // The length is given because construction from a plain literal would stop at the NUL and
        // yield the same string as the next line.
        ids.push_back(std::string("SAMEPREF\0x", 10));
        ids.push_back(std::string("SAMEPREF", 8));
        // Draws with repeats, so equal pairs and pairs with the same identifier at both ends can
        // occur. Six identifiers plus the three extra ones make only 81 possible pairs for 3000
        // loaded.
        auto pick = [&] { return ids[random() % ids.size()]; };

        Pairs file;
        for (int i = 0; i < c.loaded; ++i)
            file.emplace_back(pick(), pick());
        TLConnectionSet set;
        Reference reference;
        // The views point into the strings of file, so file must stay unchanged while assign reads
        // it. The first case passes a size of 0.
        set.assign(file.size(), [&](std::size_t i) {
            return std::pair<std::string_view, std::string_view>(file[i].first, file[i].second);
        });
        // Adding in file order sets the expectation for the bulk load: equal keys must keep the
        // file's order at both ends.
        for (const auto& [source, destination] : file)
            reference.add(source, destination);
        expectSame(set, reference, ids, std::string(c.name) + ", loaded");

        for (int e = 0; e < c.edits; ++e)
        {
            // With addPercent 50 the second limit is 50 + 50 * 6 / 10 = 80: 0 to 49 adds, 50 to 79
            // removes one pair, and 80 to 99 removes by source if odd, by destination if even.
            const int kind = static_cast<int>(random() % 100);
            const std::string source = pick();
            const std::string destination = pick();
            if (kind < c.addPercent)
            {
                set.emplace(source, destination);
                reference.add(source, destination);
            }
            else if (kind < c.addPercent + (100 - c.addPercent) * 6 / 10)
            {
                // The first with both ends, as disconnecting finds it.
                auto bySource = set.get<TLConnectionSet::by_source>();
                const auto [from, to] = bySource.equal_range(source);
                const auto it = std::find_if(from, to, [&](const auto& p) { return p.second == destination; });
                // Worked out before the erase, after which the iterator can no longer be compared.
                const bool found = it != to;
                if (found)
                    bySource.erase(it);
                EXPECT_EQ(found, reference.removeFirst(source, destination)) << c.name;
            }
            else if (kind % 2)
            {
                // The counts are compared too, including 0 when the source has no connections
                // left.
                EXPECT_EQ(set.get<TLConnectionSet::by_source>().erase(source), reference.removeSource(source))
                    << c.name;
            }
            else
            {
                EXPECT_EQ(set.get<TLConnectionSet::by_destination>().erase(destination),
                          reference.removeDestination(destination))
                    << c.name;
            }
            // A full comparison lists everything several times, so it runs at edits 0, 97, 194 and
            // so on, and after the last one.
            if (e % 97 == 0 || e + 1 == c.edits)
                expectSame(set, reference, ids, std::string(c.name) + ", edit " + std::to_string(e));
        }

        // A copy is a set of its own.
        TLConnectionSet copy = set;
        expectSame(copy, reference, ids, std::string(c.name) + ", copy");
        // The reference is not told of this pair, so it still describes the original set, and the
        // assignment below has to make the pair vanish from the copy.
        copy.emplace(ids[0], ids[1]);
        expectSame(set, reference, ids, std::string(c.name) + ", after the copy changed");
        copy = set;
        expectSame(copy, reference, ids, std::string(c.name) + ", assigned");
        set.clear();
        EXPECT_TRUE(set.empty());
        EXPECT_EQ(set.begin(), set.end());
        // A cleared set must accept new pairs again.
        set.emplace("x", "y");
        EXPECT_EQ(listed(set), (Pairs{{"x", "y"}}));
    }
}

namespace
{

// Items I0.. of one project in a document read from a file with the given
// connections; the graph and the model kept side by side from there.
struct GraphModel
{
    explicit GraphModel(const Pairs& fileConnections, int items)
    {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < items; ++i)
            list.push_back({{"ID", name(i)}});
        nlohmann::json connections = nlohmann::json::array();
        for (const auto& [from, to] : fileConnections)
            connections.push_back({{"ConnectionFrom", from}, {"ConnectionTo", to}});
        FakeContext ctx;
        ctx.root = {{"ProjectsArray", {{{"ID", "P"}, {"ItemsArray", list}}}},
                    {"ItemsGraph", {{"Connections", connections}}}};
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(doc.deserialize(&ctx));
        for (TLItem* item : doc.getProjects()[0]->getItems())
            byIndex.push_back(item);
        // The file's pairs are acyclic here: all are kept, added by source
        // with the file's order among equal sources, as the read stores them.
        Pairs bySource = fileConnections;
        // Sources compare as strings, so I10 comes before I2. This also fixes the order among
        // equal destinations: I2 to I9 followed by I10 to I9 in the file is added with I10 first.
        std::stable_sort(bySource.begin(), bySource.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [from, to] : bySource)
            reference.add(from, to);
    }
    static std::string name(int i) { return "I" + std::to_string(i); }

    TLDocument doc;
    std::vector<TLItem*> byIndex;
    Reference reference;
};

}  // namespace

TEST(ConnectionSet, GraphEditsUndoAndRedoAfterAFileRead)
{
    // Connections only from lower to higher numbers: never a cycle, so
    // every connect is accepted and the model needs no cycle check.
    constexpr int n = 40;
    std::mt19937 random(5);
    for (int round = 0; round < 6; ++round)
    {
        Pairs file;
        // From no pairs in the first round to 300 in the last.
        const int loaded = round * 60;
        for (int i = 0; i < loaded; ++i)
        {
            const int a = static_cast<int>(random() % (n - 1));
            // With n = 40, a is at most 38 and b lies between a + 1 and 39. For a = 38 the
            // remainder is taken by 1, so it never divides by zero.
            const int b = a + 1 + static_cast<int>(random() % (n - 1 - a));
            file.emplace_back(GraphModel::name(a), GraphModel::name(b));
        }
        GraphModel m(file, n);
        TLItemsGraph* graph = m.doc.getItemsGraph();
        TLUndoManager* history = m.doc.getUndoManager();
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(GraphModel::name(i));
        expectSame(graph->connections(), m.reference, ids, "read");

        // Each step as the model applies it forward and backward.
        struct Step
        {
            Pairs added;    // in the order they were made
            Pairs removed;  // in the order they were erased
        };
        std::vector<Step> done;
        std::vector<Step> undone;
        // Going backward undoes each list from its end. A restored connection goes behind the
        // others with its key: if I1 leads to I5 and I7, disconnecting I5 and undoing leaves I7,
        // I5. Likewise, undoing a connect takes the first equal pair, which need not be the one
        // just made.
        auto apply = [&](const Step& step, bool forward) {
            if (forward)
            {
                for (const auto& [s, d] : step.removed)
                    m.reference.removeFirst(s, d);
                for (const auto& [s, d] : step.added)
                    m.reference.add(s, d);
                return;
            }
            for (auto it = step.added.rbegin(); it != step.added.rend(); ++it)
                m.reference.removeFirst(it->first, it->second);
            for (auto it = step.removed.rbegin(); it != step.removed.rend(); ++it)
                m.reference.add(it->first, it->second);
        };

        for (int e = 0; e < 150; ++e)
        {
            // Four in ten connect, two disconnect, one strips an item, two undo and one redoes.
            const int kind = static_cast<int>(random() % 10);
            const int a = static_cast<int>(random() % (n - 1));
            const int b = a + 1 + static_cast<int>(random() % (n - 1 - a));
            Step step;
            if (kind < 4)
            {
                history->beginTransaction();
                ASSERT_TRUE(graph->connect(m.byIndex[a], m.byIndex[b]));
                history->commitTransaction();
                step.added.emplace_back(GraphModel::name(a), GraphModel::name(b));
            }
            else if (kind < 6)
            {
                history->beginTransaction();
                const bool removed = graph->disconnect(m.byIndex[a], m.byIndex[b]);
                history->commitTransaction();
                // A transaction that changed nothing must add no step and leave the redo steps
                // alone; the jump also skips undone.clear() below.
                if (!removed)
                    continue;
                step.removed.emplace_back(GraphModel::name(a), GraphModel::name(b));
            }
            else if (kind < 7)
            {
                // What removing the item erases: outgoing by source order,
                // then incoming by destination order.
                const std::string id = GraphModel::name(a);
                step.removed = m.reference.withSource(id);
                const Pairs incoming = m.reference.withDestination(id);
                // The two lists cannot share a pair, since no item is connected to itself here. A
                // shared one would be taken off the model twice.
                step.removed.insert(step.removed.end(), incoming.begin(), incoming.end());
                history->beginTransaction();
                graph->unregisterItem(id);
                graph->removeItemConnections(m.byIndex[a]);
                // The project keeps the item, and registering it again lets later edits connect
                // it. If it had no connections, the three calls together must leave no undo step.
                graph->registerItem(m.byIndex[a]);
                history->commitTransaction();
                if (step.removed.empty())
                    continue;
            }
            else if (kind < 9)
            {
                if (done.empty())
                    continue;
                history->undo();
                apply(done.back(), false);
                undone.push_back(done.back());
                done.pop_back();
                expectSame(graph->connections(), m.reference, ids, "undo " + std::to_string(e));
                // Undo and redo move a step between the stacks themselves and must not reach the
                // clearing of undone below.
                continue;
            }
            else
            {
                if (undone.empty())
                    continue;
                history->redo();
                apply(undone.back(), true);
                done.push_back(undone.back());
                undone.pop_back();
                expectSame(graph->connections(), m.reference, ids, "redo " + std::to_string(e));
                continue;
            }
            apply(step, true);
            done.push_back(step);
            // A new edit ends the chance to redo, so the history must drop its undone steps as
            // well.
            undone.clear();
            expectSame(graph->connections(), m.reference, ids, "edit " + std::to_string(e));
        }
    }
}
