// Timings on a document of 100 projects x 100 items with 5,000 connections
// and 2,000 backlog entries. Only the operation under test is timed; the
// preparation and the clean-up around it are not.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "kernel/TLBacklogDB.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoManager.h"

namespace
{
// Builds one large seeded document and times kernel operations on it: the build itself, connecting
// items, committing, undoing and redoing a step of item changes, and removing and restoring a
// project. Apart from the build, each benchmark makes its LargeDocument once before its loop and
// reuses it for all rounds. A round therefore has to leave the document ready for the next one,
// which is done by undoing what it changed. These benchmarks take their own clock readings and
// hand the difference to SetIterationTime, so untimed steps can stand next to timed ones inside
// the loop.
constexpr int64_t kDay = 86400;
constexpr int64_t kStart = 4102444800;  // 2100-01-01, after today

struct LargeDocument
{
    LargeDocument()
    {
        doc.setLoading(true);
        doc.setStartDate(kStart);
        doc.setFinishDate(kStart + 400 * kDay);
        // The seed is fixed and mt19937 yields the same numbers everywhere, so runs can be
        // compared. Adding, removing or reordering a draw changes the dates, connections and
        // priorities that follow it.
        std::mt19937 random(7);
        for (int p = 0; p < 100; ++p)
        {
            auto* project = new TLProject(&doc);
            doc.addChild(project);
            project->setTitle("Project " + std::to_string(p));
            for (int i = 0; i < 100; ++i)
            {
                auto* item = new TLItem(project);
                const int64_t start = kStart + (random() % 300) * kDay;
                item->setStartDate(start);
                // Lengths are 2 to 11 days and starts reach day 299 at most, so the latest finish
                // is day 310, inside the 400 days of the document.
                item->setFinishDate(start + (2 + random() % 10) * kDay);
                item->setTitle("Item " + std::to_string(i));
                project->addChild(item);
                items.push_back(item);
            }
        }
        // Forward connections in item order never close a cycle.
        TLItemsGraph* graph = doc.getItemsGraph();
        // The loop counts what the graph holds, not the attempts made, so an equal or refused pair
        // only costs another draw and the document still ends up with its full number of
        // connections.
        while (graph->connections().size() < 5000)
        {
            size_t from = random() % items.size();
            size_t to = random() % items.size();
            if (from == to)
                continue;
            // Draws of 7200 and 310 become 310 to 7200, so the earlier item is the source whatever
            // order the two came in.
            if (from > to)
                std::swap(from, to);
            bool already = false;
            if (graph->canConnect(items[from], items[to], already))
                graph->connect(items[from], items[to]);
        }
        for (int e = 0; e < 2000; ++e)
        {
            TLBacklogItem entry;
            // Entries go round the projects in turn, 20 to each: entry 205 belongs to the project
            // at index 5. This relies on at least 100 projects being present already.
            entry.setProjectID(doc.getProjects()[e % 100]->getID());
            entry.setTitle("Entry " + std::to_string(e));
            entry.setPriority(static_cast<int32_t>(random() % 6));
            doc.getBacklogDB()->add(entry);
        }
        doc.setLoading(false);
    }

    TLDocument doc;
    // Borrowed pointers, usable only while doc keeps the items. The vector never deletes them.
    std::vector<TLItem*> items;  // in document order
};

using Clock = std::chrono::steady_clock;

// SetIterationTime expects seconds as a double, which is what duration<double> counts in by
// default.
double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Uses the library's own timer. The document is both built and destroyed inside the loop body, so
// the figure covers the two together.
void BM_BuildDocument(benchmark::State& state)
{
    for (auto _ : state)
    {
        LargeDocument large;
        benchmark::DoNotOptimize(large.items.data());
    }
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

// A chain through all 10,000 items, each link asked with canConnect first.
void BM_ConnectChain10000(benchmark::State& state)
{
    LargeDocument large;
    TLItemsGraph* graph = large.doc.getItemsGraph();
    TLUndoManager* history = large.doc.getUndoManager();
    size_t linked = 0;
    for (auto _ : state)
    {
        // The transaction opens before the first clock reading and is committed after the second,
        // so only the asking and connecting are measured. The undo then takes the new links out,
        // or the next round would find the chain already there.
        history->beginTransaction();
        const auto t0 = Clock::now();
        // Reset each round, so the counter shows the links of the last round and not a sum over
        // all of them. 10,000 items give 9,999 neighbouring pairs, and a pair that canConnect
        // refuses adds nothing.
        linked = 0;
        for (size_t i = 1; i < large.items.size(); ++i)
        {
            bool already = false;
            if (graph->canConnect(large.items[i - 1], large.items[i], already))
                linked += graph->connect(large.items[i - 1], large.items[i]);
        }
        const auto t1 = Clock::now();
        history->commitTransaction();
        state.SetIterationTime(seconds(t0, t1));
        history->undo();
    }
    state.counters["links"] = static_cast<double>(linked);
}
// UseManualTime makes the library report the times given to SetIterationTime. The fixed count
// keeps it from adding rounds to reach a minimum time, since the untimed undo would lengthen each
// of them.
BENCHMARK(BM_ConnectChain10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// 1,000 item moves recorded and committed as one step.
void moveThousand(LargeDocument& large)
{
    for (size_t i = 0; i < 1000; ++i)
    {
        // Takes every tenth item, indices 0 to 9990, so ten items in each project are touched. The
        // shortest item lasts two days, so a start moved by one day still lies before its finish.
        TLItem* item = large.items[i * 10];
        item->setStartDate(item->getStartDate() + kDay);
    }
}

// The measured span runs from opening the transaction to the end of the commit, so it includes the
// date changes themselves. The undo after it puts the dates back, which keeps them from drifting a
// day further each round.
void BM_Transaction1000Commit(benchmark::State& state)
{
    LargeDocument large;
    TLUndoManager* history = large.doc.getUndoManager();
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        history->beginTransaction();
        moveThousand(large);
        history->commitTransaction();
        const auto t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        history->undo();
    }
}
BENCHMARK(BM_Transaction1000Commit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// Here the undo is both the operation measured and the reset for the next round, so nothing has to
// follow the second clock reading.
void BM_Transaction1000Undo(benchmark::State& state)
{
    LargeDocument large;
    TLUndoManager* history = large.doc.getUndoManager();
    for (auto _ : state)
    {
        history->beginTransaction();
        moveThousand(large);
        history->commitTransaction();
        const auto t0 = Clock::now();
        history->undo();
        const auto t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
    }
}
BENCHMARK(BM_Transaction1000Undo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The step is recorded once, before the loop. Each round undoes it untimed and redoes it timed,
// which leaves it applied again, so the next round's undo has something to take back.
void BM_Transaction1000Redo(benchmark::State& state)
{
    LargeDocument large;
    TLUndoManager* history = large.doc.getUndoManager();
    history->beginTransaction();
    moveThousand(large);
    history->commitTransaction();
    for (auto _ : state)
    {
        history->undo();
        const auto t0 = Clock::now();
        history->redo();
        const auto t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
    }
}
BENCHMARK(BM_Transaction1000Redo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// A project of 100 connected items removed in one step, then brought back
// by undo (it returns at the end, so each round takes another project).
void BM_RemoveProject(benchmark::State& state)
{
    LargeDocument large;
    TLUndoManager* history = large.doc.getUndoManager();
    for (auto _ : state)
    {
        // Must be looked up anew each round. The projects at indices 50 to 99 move up in turn, so
        // 100 rounds take each of these 50 projects twice.
        TLProject* project = large.doc.getProjects()[50];
        const auto t0 = Clock::now();
        history->beginTransaction();
        large.doc.removeChild(project);
        history->commitTransaction();
        const auto t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        history->undo();
    }
}
BENCHMARK(BM_RemoveProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The counterpart of BM_RemoveProject: the removal and its commit come before the first clock
// reading, and only the undo that brings the project back is measured.
void BM_RestoreProject(benchmark::State& state)
{
    LargeDocument large;
    TLUndoManager* history = large.doc.getUndoManager();
    for (auto _ : state)
    {
        TLProject* project = large.doc.getProjects()[50];
        history->beginTransaction();
        large.doc.removeChild(project);
        history->commitTransaction();
        const auto t0 = Clock::now();
        history->undo();
        const auto t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
    }
}
BENCHMARK(BM_RestoreProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
}  // namespace

BENCHMARK_MAIN();
