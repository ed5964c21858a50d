// Open and save at 1,000 to 1,000,000 items (projects of 100 items chained
// inside each project, backlog entries for 20 % of the items), next to the
// floor of the same bytes (inflate plus nlohmann parse); the model's read of
// the same text with its connections in the order we save them, in chain
// order and backwards; and one chain of 100,000 items stored backwards.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "Serialization/TLSerializeContext.h"
#include "kernel/ISerializable.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLBacklogItem.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"

namespace
{

constexpr int64_t kDay = 86400;
constexpr int64_t kStart = 1704067200;  // 2024-01-01

std::string inflateRaw(const std::string& input, size_t size)
{
    z_stream stream{};
    inflateInit2(&stream, -15);
    std::string out(size, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("inflate");
    inflateEnd(&stream);
    return out;
}

std::string deflateRaw(const std::string& input)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, input.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// items per project = 100, except for the single chain.
std::unique_ptr<TLDocument> makeDocument(int items, int perProject)
{
    auto document = std::make_unique<TLDocument>();
    document->setLoading(true);
    document->setStartDate(kStart);
    document->setFinishDate(kStart + 400 * kDay);
    for (int p = 0; p * perProject < items; ++p) {
        auto* project = new TLProject(document.get());
        document->addChild(project);
        project->setTitle("Project " + std::to_string(p));
        TLItem* previous = nullptr;
        for (int i = 0; i < perProject; ++i) {
            auto* item = new TLItem(project);
            item->setTitle("Item " + std::to_string(i));
            item->setFinishDate(kStart + (i % 300 + 3) * kDay);
            item->setStartDate(kStart + (i % 300) * kDay);
            project->addChild(item);
            if (previous)
                document->getItemsGraph()->connect(previous, item);
            previous = item;
            if (perProject <= 100 && i % 5 == 0) {
                TLBacklogItem entry;
                entry.setTitle("Entry " + std::to_string(i));
                entry.setProjectID(project->getID());
                document->getBacklogDB()->add(entry);
            }
        }
    }
    document->setLoading(false);
    return document;
}

struct Sample {
    std::unique_ptr<TLDocument> document;
    std::string path;
    std::string metadata;
    std::string deflated;
    std::map<int, std::string> orders;  // 0 saved, 1 chain, 2 backwards
};

Sample& sample(int items, int perProject = 100)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Sample>> samples;
    auto& s = samples[{items, perProject}];
    if (s)
        return *s;
    s = std::make_unique<Sample>();
    s->document = makeDocument(items, perProject);
    s->path = "/tmp/tavrel-scale-bench-" + std::to_string(getpid()) + "-" + std::to_string(items) + ".tvd";
    TLSerializeContext context;
    if (!context.saveToFile(s->path, s->document.get(), nullptr, true))
        throw std::runtime_error("cannot write " + s->path);
    s->metadata = context.toJsonText();
    s->deflated = deflateRaw(s->metadata);
    nlohmann::json tree = nlohmann::json::parse(s->metadata);
    const std::string graph = ISerializable::propName(ISerializable::ItemsGraph);
    const std::string connections = ISerializable::propName(ISerializable::Connections);
    s->orders[0] = s->metadata;
    // Chain order: as the items follow each other in their projects.
    std::map<std::string, std::size_t> position;
    for (TLProject* project : s->document->getProjects())
        for (TLItem* item : project->getItems())
            position.emplace(item->getID(), position.size());
    auto& list = tree[graph][connections];
    const std::string from = ISerializable::propName(ISerializable::ConnectionFrom);
    std::sort(list.begin(), list.end(), [&](const nlohmann::json& a, const nlohmann::json& b) {
        return position[a[from].get<std::string>()] < position[b[from].get<std::string>()];
    });
    s->orders[1] = tree.dump();
    std::reverse(list.begin(), list.end());
    s->orders[2] = tree.dump();
    return *s;
}

void BM_Open(benchmark::State& state)
{
    Sample& s = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto document = std::make_unique<TLDocument>();
        {
            TLSerializeContext context;
            if (!context.loadFromFile(s.path, document.get())) {
                state.SkipWithError("open failed");
                break;
            }
        }
        benchmark::DoNotOptimize(document->getProjects().data());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_item"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["metadata_bytes_per_item"] = static_cast<double>(s.metadata.size()) / static_cast<double>(state.range(0));
}

void BM_OpenFloor(benchmark::State& state)
{
    Sample& s = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(inflateRaw(s.deflated, s.metadata.size()));
        benchmark::DoNotOptimize(parsed);
    }
}

void BM_Save(benchmark::State& state)
{
    Sample& s = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TLSerializeContext context;
        benchmark::DoNotOptimize(context.saveToFile(s.path, s.document.get(), nullptr, true));
    }
}

// Parse and model read of the text, by connection order.
void readText(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        auto document = std::make_unique<TLDocument>();
        {
            TLSerializeContext context;
            context.root() = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(document->deserialize(&context));
        }
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

void BM_ReadByOrder(benchmark::State& state)
{
    Sample& s = sample(static_cast<int>(state.range(0)));
    readText(state, s.orders[static_cast<int>(state.range(1))]);
}

void BM_ReadSingleChainBackwards(benchmark::State& state)
{
    Sample& s = sample(100000, 100000);
    readText(state, s.orders[2]);
}

BENCHMARK(BM_Open)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadByOrder)->ArgsProduct({{10000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSingleChainBackwards)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
