// The item registry as a document's open uses it: every item registered in
// one run, then both ends of every connection looked up in runs of 16, the
// connections in the order they are saved (by source identifier), at 10,000
// and 1,000,000 items chained in projects of 100.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "kernel/TLItem.h"
#include "kernel/TLItemRegistry.h"

namespace
{

// Measures filling a new TLItemRegistry with all items and then finding the items at both ends of
// every connection. The data comes from sample(), which builds it once for a size and keeps it, so
// that work stays outside the timed loop. In it, owned keeps the items alive while items holds
// plain pointers to them in the same order for insertAll. Each run of identifiers goes through
// prefetch first, and the keys it returns are then passed to find. Page faults are counted next to
// the time.
struct Sample {
    std::vector<std::unique_ptr<TLItem>> owned;
    std::vector<TLItem*> items;
    std::vector<std::string> ends;  // from, to, from, to, ...
};

const Sample& sample(int count)
{
    static std::array<std::unique_ptr<Sample>, 8> samples;
    // 10,000 items use slot 0, 1,000,000 slot 1 and any other count slot 2, so a further size
    // needs a slot of its own here.
    auto& s = samples[static_cast<std::size_t>(count == 10000 ? 0 : count == 1000000 ? 1 : 2)];
    if (s)
        return *s;
    s = std::make_unique<Sample>();
    for (int i = 0; i < count; ++i) {
        s->owned.push_back(std::make_unique<TLItem>(nullptr));
        s->items.push_back(s->owned.back().get());
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    // No pair joins the last item of a project to the first of the next: i = 99 is left out, so
    // items 99 and 100 stay apart. 10,000 items give 9,900 pairs and thus 19,800 ends.
    for (int i = 0; i + 1 < count; ++i)
        if ((i + 1) % 100 != 0)
            pairs.emplace_back(s->items[static_cast<std::size_t>(i)]->getID(),
                               s->items[static_cast<std::size_t>(i) + 1]->getID());
    std::sort(pairs.begin(), pairs.end());
    for (auto& [from, to] : pairs) {
        s->ends.push_back(from);
        s->ends.push_back(to);
    }
    return *s;
}

// The count covers the whole process since its start, so only the difference of two calls means
// anything.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_RegistryOpen(benchmark::State& state)
{
    const Sample& s = sample(static_cast<int>(state.range(0)));
    long faults = 0;
    for (auto _ : state) {
        const long before = minorFaults();
        auto registry = std::make_unique<TLItemRegistry>();
        registry->insertAll(s.items.data(), s.items.size());
        constexpr std::size_t kRun = 16;
        std::array<TLItemRegistry::Key, kRun> hashes{};
        std::size_t found = 0;
        // Ends lie in pairs, so a run of 16 covers 8 connections. The last run may be shorter:
        // 19,800 ends leave 8 for it.
        for (std::size_t begin = 0; begin < s.ends.size(); begin += kRun) {
            const std::size_t end = std::min(s.ends.size(), begin + kRun);
            // The whole run is prefetched before its first find, which gives the memory time to
            // arrive. Calling find straight after each prefetch would lose that.
            for (std::size_t i = begin; i < end; ++i)
                hashes[i - begin] = registry->prefetch(s.ends[i]);
            for (std::size_t i = begin; i < end; ++i)
                found += registry->find(s.ends[i], hashes[i - begin]) != nullptr;
        }
        benchmark::DoNotOptimize(found);
        // The registry is destroyed while the timer is paused. Left to the end of the loop body,
        // its destruction would be timed.
        state.PauseTiming();
        faults += minorFaults() - before;
        registry.reset();
        state.ResumeTiming();
    }
    state.counters["faults_per_item"] = benchmark::Counter(static_cast<double>(faults) / static_cast<double>(state.range(0)),
                                                           benchmark::Counter::kAvgIterations);
    // The inverted rate gives seconds per item: the time divided by items times iterations.
    state.counters["time_per_item"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_RegistryOpen)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
