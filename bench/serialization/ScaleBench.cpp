// Open and save at 1,000 to 1,000,000 items (projects of 100 items chained
// inside each project, backlog entries for 20 % of the items), next to the
// floor of the same bytes (inflate plus nlohmann parse); the model's read of
// the same text with its connections in the order we save them, in chain
// order and backwards; one chain of 100,000 items stored backwards; the open
// time per item at 1,000,000 items against 10,000, taking turns; and the
// peak memory of opening the 1,000,000-item file next to the floor's, each
// in a fresh process of its own.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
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
    ~Sample()
    {
        std::remove(path.c_str());
        std::remove(deflatedPath.c_str());
    }
    std::unique_ptr<TLDocument> document;
    std::string path;
    std::string deflatedPath;  // the raw deflated text, for the floor's child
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
    s->deflatedPath = s->path + ".deflated";
    std::ofstream(s->deflatedPath, std::ios::binary) << s->deflated;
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

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_Open(benchmark::State& state)
{
    Sample& s = sample(static_cast<int>(state.range(0)));
    long faults = 0;
    for (auto _ : state) {
        const long before = minorFaults();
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
        faults += minorFaults() - before;
        document.reset();
        state.ResumeTiming();
    }
    // First touches of fresh memory, which a large open pays for every page.
    state.counters["faults_per_item"] = benchmark::Counter(static_cast<double>(faults) / static_cast<double>(state.range(0)),
                                                           benchmark::Counter::kAvgIterations);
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

// Parse and model read of the text, by connection order, as a file's.
void readText(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        auto document = std::make_unique<TLDocument>();
        {
            TLSerializeContext context;
            benchmark::DoNotOptimize(context.loadFromText(text, document.get()));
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

// This thread's CPU time in microseconds: the time the VM takes away from
// us is not counted, as in the other figures.
double threadMicros()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Microseconds per item of one open of the file, the document's destruction
// not counted.
double openMicrosPerItem(const Sample& s, int items)
{
    auto document = std::make_unique<TLDocument>();
    const double start = threadMicros();
    bool done = false;
    {
        TLSerializeContext context;
        done = context.loadFromFile(s.path, document.get());
    }
    const double spent = threadMicros() - start;
    if (!done)
        throw std::runtime_error("open failed");
    benchmark::DoNotOptimize(document->getProjects().data());
    return spent / static_cast<double>(items);
}

// Open time per item at 1,000,000 items against 10,000 in one figure. The
// two sizes take turns, several rounds, so that a slow phase of the machine
// falls on both; the best round of each is kept, being the least disturbed.
void BM_OpenPerItemRatio(benchmark::State& state)
{
    constexpr int kSmall = 10000;
    constexpr int kLarge = 1000000;
    const Sample& small = sample(kSmall);
    const Sample& large = sample(kLarge);
    double bestSmall = 0;
    double bestLarge = 0;
    for (auto _ : state) {
        bestSmall = bestLarge = 1e300;
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 20; ++i)
                bestSmall = std::min(bestSmall, openMicrosPerItem(small, kSmall));
            bestLarge = std::min(bestLarge, openMicrosPerItem(large, kLarge));
        }
    }
    state.counters["us_per_item_10k"] = bestSmall;
    state.counters["us_per_item_1M"] = bestLarge;
    state.counters["ratio_1M_10k"] = bestLarge / bestSmall;
}

std::string self;

// Peak resident memory in MiB of a fresh process running this program with
// the arguments. The child reports its own high-water mark: the one wait4
// gives would include this process's memory, which the child holds until
// it execs.
double peakOfChild(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        std::vector<char*> argv{const_cast<char*>(self.c_str())};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty())
        return -1;
    return std::stod(output) / 1024.0;
}

// This process's peak resident set in KiB.
long highWaterMark()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void BM_PeakMemory(benchmark::State& state)
{
    Sample& s = sample(static_cast<int>(state.range(0)));
    double open = 0;
    double floor = 0;
    for (auto _ : state) {
        open = peakOfChild({"--open", s.path});
        floor = peakOfChild({"--floor", s.deflatedPath, std::to_string(s.metadata.size())});
    }
    if (open < 0 || floor < 0)
        state.SkipWithError("child failed");
    state.counters["open_MiB"] = open;
    state.counters["floor_MiB"] = floor;
    state.counters["open_per_floor"] = floor > 0 ? open / floor : 0;
}

// The children's work: open the file and keep the document until the end,
// or inflate and parse the deflated text as the floor does.
int childMain(int argc, char** argv)
{
    bool done = false;
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
        TLDocument document;
        TLSerializeContext context;
        done = context.loadFromFile(argv[2], &document);
    } else if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string deflated((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const nlohmann::json parsed = nlohmann::json::parse(inflateRaw(deflated, std::stoul(argv[3])));
        done = parsed.is_object();
    } else {
        return -1;
    }
    std::printf("%ld\n", highWaterMark());
    return done ? 0 : 1;
}

BENCHMARK(BM_Open)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadByOrder)->ArgsProduct({{10000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSingleChainBackwards)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenPerItemRatio)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PeakMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    self = "/proc/self/exe";
    char resolved[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (length > 0)
        self.assign(resolved, static_cast<std::size_t>(length));
    if (const int code = childMain(argc, argv); code >= 0)
        return code;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
