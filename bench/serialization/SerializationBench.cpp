// Save and open of a document of 100 projects x 100 items, 5,000 connections
// and 2,000 backlog entries, next to the floor measured in the same run: the
// same "metadata" bytes inflated and parsed by nlohmann alone, and dumped and
// deflated. Prints the ratios at the end.
#include "Serialization/TLSerializeContext.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLBacklogItem.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kProjects = 100;
constexpr int kItemsPerProject = 100;
constexpr int kConnectionsPerProject = 50;
constexpr int kEntriesPerProject = 20;
constexpr int64_t kDay = 86400;
constexpr int64_t kStart = 1704067200;  // 2024-01-01

// The texts, dates, flags and colours come from the loop indices alone, so runs can be compared
// with each other. The parent is attached to the document before its children are built.
std::unique_ptr<TLDocument> makeDocument()
{
    auto document = std::make_unique<TLDocument>();
    document->setLoading(true);  // no undo history for the set-up
    document->setStartDate(kStart);
    document->setFinishDate(kStart + 400 * kDay);
    for (int p = 0; p < kProjects; ++p) {
        auto* project = new TLProject(document.get());
        document->addChild(project);
        project->setTitle("Project " + std::to_string(p));
        project->setColor(TLColor(p / 100.0f, 0.5f, 0.25f, 1.0f));
        std::vector<TLItem*> items;
        for (int i = 0; i < kItemsPerProject; ++i) {
            auto* item = new TLItem(project);
            item->setTitle("Item " + std::to_string(i) + " of project " + std::to_string(p));
            // Item i runs from day i to day i + 3, so the last one (i = 99) ends on day 102, well
            // inside the 400-day document.
            item->setFinishDate(kStart + (i + 3) * kDay);
            item->setStartDate(kStart + i * kDay);
            // Indices divisible by three get notes, which is 34 of each 100 items; the others
            // carry an empty string.
            item->setNotes(i % 3 == 0 ? "Some notes about this piece of work" : "");
            item->setComplete(i % 2 == 0);
            project->addChild(item);
            items.push_back(item);
        }
        // Joins neighbours in separate pairs: c = 0 links items 0 and 1, c = 49 links items 98 and
        // 99. The count may not exceed half of kItemsPerProject, or items[2 * c + 1] runs past the
        // end of the vector.
        for (int c = 0; c < kConnectionsPerProject; ++c) {
            document->getItemsGraph()->connect(items[2 * c], items[2 * c + 1]);
        }
        for (int e = 0; e < kEntriesPerProject; ++e) {
            TLBacklogItem entry;
            entry.setTitle("Entry " + std::to_string(e));
            entry.setNotes("Backlog notes");
            // Priorities cycle through 0 to 5; with 20 entries, e = 18 and e = 19 start the cycle
            // again at 0 and 1.
            entry.setPriority(e % 6);
            entry.setProjectID(project->getID());
            document->getBacklogDB()->add(entry);
        }
    }
    document->setLoading(false);
    return document;
}

// Compresses in one call. The output is first sized to deflateBound, the worst case for this
// input, so Z_FINISH can reach the end of the stream without a loop that grows the buffer.
std::string deflateRaw(const std::string& input)
{
    z_stream stream{};
    // Negative window bits select a raw deflate stream with a 32 KB window and no zlib header or
    // checksum. inflateRaw has to pass the same -15 to read it.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, input.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    // Cuts the worst-case buffer down to the bytes really produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The caller must know the uncompressed length. With too small a size the stream cannot finish and
// this throws; with too large a size the result keeps trailing zero bytes, because it is not
// trimmed.
std::string inflateRaw(const std::string& input, size_t size)
{
    z_stream stream{};
    inflateInit2(&stream, -15);
    std::string out(size, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("inflate");
    }
    inflateEnd(&stream);
    return out;
}

// Shared input of the four benchmarks: the model, its saved file, and the metadata as text, as
// deflated bytes and as a parsed tree. The member initialisers run before the constructor body, so
// the document and path are ready when the body saves.
struct Fixture
{
    std::unique_ptr<TLDocument> document = makeDocument();
    // The process id keeps two runs at the same time from writing to one file.
    std::string path = "/tmp/tavrel-serialization-bench-" + std::to_string(getpid()) + ".tvd";
    std::string metadata;
    std::string deflated;
    nlohmann::json tree;

    Fixture()
    {
        TLSerializeContext context;
        // BM_Load reads this file, so it must exist even when a filter leaves BM_Save out.
        if (!context.saveToFile(path, document.get(), nullptr, true)) {
            throw std::runtime_error("cannot write " + path);
        }
        metadata = context.toJsonText();
        deflated = deflateRaw(metadata);
        // Parsed ahead of time so that BM_SaveFloor measures dumping and deflating, not building
        // the tree.
        tree = nlohmann::json::parse(metadata);
    }
    ~Fixture() { std::remove(path.c_str()); }
};

// Built on the first call and kept until exit, when the destructor removes the file. main calls
// this before any benchmark, which keeps the set-up out of the timings.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Each iteration uses a new context and writes over the fixture's file with the same document, so
// BM_Load finds equivalent content whether or not this ran first.
void BM_Save(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        TLSerializeContext context;
        benchmark::DoNotOptimize(context.saveToFile(f.path, f.document.get(), nullptr, true));
    }
    // Throughput is counted in uncompressed metadata bytes in all four benchmarks, which makes
    // their rates comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.metadata.size()));
}

void BM_SaveFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const std::string text = f.tree.dump();
        benchmark::DoNotOptimize(deflateRaw(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.metadata.size()));
}

void BM_Load(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        auto document = std::make_unique<TLDocument>();
        {
            TLSerializeContext context;
            // SkipWithError does not leave the loop by itself, hence the break.
            if (!context.loadFromFile(f.path, document.get())) {
                state.SkipWithError("load failed");
                break;
            }
        }
        // Makes the loaded projects count as used, so the optimiser cannot drop the work.
        benchmark::DoNotOptimize(document->getProjects().data());
        // Freeing the opened document is not part of opening it.
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.metadata.size()));
}

// Takes the uncompressed length from the fixture's metadata, so the buffer for inflateRaw fits
// exactly.
void BM_LoadFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const std::string text = inflateRaw(f.deflated, f.metadata.size());
        nlohmann::json parsed = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.metadata.size()));
}

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Records the times first, then hands the same runs to the console reporter so the usual table
    // still appears.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The median of repetitions when there are any, else the last run.
        for (const Run& run : runs) {
            // A failed run leaves no time behind, so printRatios prints no line for its pair.
            if (run.error_occurred) {
                continue;
            }
            // The bare function name, without suffixes for repetitions or aggregates, is what
            // printRatios looks up.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // The adjusted time is in the unit the benchmark was registered with. All four use
                // milliseconds, which the "ms" in printRatios depends on.
                m_times[name] = run.GetAdjustedRealTime();
                m_median.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !m_median.count(name)) {
                m_times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Useful only after the benchmarks have run, since ReportRuns fills the times.
    void printRatios() const
    {
        const auto ratio = [&](const char* measured, const char* floor) {
            const auto m = m_times.find(measured);
            const auto f = m_times.find(floor);
            // A pair is printed only when both halves were measured, so a filter that selects one
            // of them gives no line. The last test avoids dividing by zero. A save of 30 ms over a
            // floor of 20 ms prints a ratio of 1.50.
            if (m != m_times.end() && f != m_times.end() && f->second > 0) {
                std::printf("%-10s %8.2f ms   floor %8.2f ms   ratio %.2f\n", measured, m->second,
                            f->second, m->second / f->second);
            }
        };
        ratio("BM_Save", "BM_SaveFloor");
        ratio("BM_Load", "BM_LoadFloor");
    }

private:
    std::map<std::string, double> m_times;
    // Names whose time is already a median; later single runs must not overwrite it.
    std::set<std::string> m_median;
};

}  // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv, so whatever is left over is unknown and ends the
    // program before the costly fixture is built.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const Fixture& f = fixture();
    std::printf("document: %d projects x %d items, %zu connections, %zu backlog entries, "
                "metadata %zu bytes\n",
                kProjects, kItemsPerProject, f.document->getItemsGraph()->connections().size(),
                f.document->getBacklogDB()->records().size(), f.metadata.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
