// The ZIP unit against plain zlib on one 4 MiB document text. Both sides use
// the same raw deflate settings; the unit adds its 512-byte buffers, the
// CRC-32, the headers and the file.

#include "Serialization/Zip/ZipFileReader.h"
#include "Serialization/Zip/ZipFileWriter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{

// Builds one synthetic document text in memory and times four round-trip halves on it: deflate and
// inflate through zlib in memory, and the same entry written to and read from an archive on disk.
// The text is made once and shared by all four, and each rate is counted in uncompressed bytes, so
// the figures can be compared directly. The difference within a pair is what the archive and its
// file cost. Both decompress timings prepare their own input before their loop and do not depend
// on the order the benchmarks run in.
constexpr std::size_t kTextSize = std::size_t{4} << 20;

// Compact JSON shaped like a large document: projects of items with
// identifiers, titles, notes and dates.
std::string documentText()
{
    static const char* const words[] = {"design", "review", "launch", "backend", "migration", "QA",
                                        "sprint", "budget", "vendor", "rollout", "docs", "hiring"};
    // The fixed seed makes the generator give the same numbers in every run, so runs of one build
    // compress the same text.
    std::mt19937 rng(42);
    // The 12 must stay equal to the number of words: a larger divisor would index past the array.
    auto word = [&] { return std::string(words[rng() % 12]); };
    auto id = [&] {
        // An identifier takes 8 + 4 + 4 + 4 + 12 digits and 4 dashes, 36 characters plus the
        // terminating null, so 40 bytes hold it.
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%08X-%04X-%04X-%04X-%04X%08X", static_cast<unsigned>(rng()),
                      static_cast<unsigned>(rng() & 0xFFFF), static_cast<unsigned>(rng() & 0xFFFF),
                      static_cast<unsigned>(rng() & 0xFFFF), static_cast<unsigned>(rng() & 0xFFFF),
                      static_cast<unsigned>(rng()));
        return std::string(buffer);
    };
    std::string text = "{\"Version\":7,\"AppVersion\":\"1.0.0\",\"Projects\":[";
    // The size is tested only between projects, so the last one runs past 4,194,304 bytes and the
    // resize below only ever cuts, never pads. The cut may fall inside a project: the text is
    // input for a compressor, not for a parser.
    for (int p = 0; text.size() < kTextSize; ++p) {
        text += (p ? ",{" : "{") + std::string("\"ID\":\"") + id() + "\",\"Title\":\"" + word() + " " + word() +
                "\",\"Items\":[";
        for (int i = 0; i < 40; ++i) {
            const long start = 1700000000L + static_cast<long>(rng() % 40000000);
            // The finish is 0 to 29 whole days after the start: a draw of 3 adds 259,200 seconds.
            text += (i ? ",{" : "{") + std::string("\"ID\":\"") + id() + "\",\"Title\":\"" + word() + " " +
                    word() + "\",\"StartDate\":" + std::to_string(start) +
                    ",\"FinishDate\":" + std::to_string(start + 86400L * (rng() % 30)) + ",\"Notes\":\"" +
                    word() + " " + word() + " " + word() + "\",\"Completed\":" + (rng() % 2 ? "true" : "false") +
                    "}";
        }
        text += "]}";
    }
    text += "]}";
    text.resize(kTextSize);
    return text;
}

const std::string& text()
{
    static const std::string value = documentText();
    return value;
}

std::string rawDeflate(const std::string& input)
{
    // Negative window bits select raw deflate, without zlib's header and checksum. deflateBound
    // needs the initialised stream and gives room for the whole result, so a single Z_FINISH call
    // can complete.
    z_stream strm{};
    deflateInit2(&strm, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&strm, input.size()), '\0');
    strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    strm.avail_in = static_cast<uInt>(input.size());
    strm.next_out = reinterpret_cast<Bytef*>(out.data());
    strm.avail_out = static_cast<uInt>(out.size());
    if (deflate(&strm, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    out.resize(strm.total_out);
    deflateEnd(&strm);
    return out;
}

std::string archivePath()
{
    // The process id keeps benchmark processes running at the same time from sharing a file.
    return (std::filesystem::temp_directory_path() / ("tavrel-bench-" + std::to_string(::getpid()) + ".tvd"))
        .string();
}

void writeArchive(const std::string& path)
{
    Partio::ZipFileWriter writer(path);
    {
        auto stream = writer.Add_File("metadata");
        stream->write(text().data(), static_cast<std::streamsize>(text().size()));
    }
    if (!writer.Close()) {
        throw std::runtime_error("close");
    }
}

void BM_ZlibDeflate(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(rawDeflate(text()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

void BM_ZipCompress(benchmark::State& state)
{
    const std::string path = archivePath();
    for (auto _ : state) {
        // Creating, writing and closing the file all count in the time; the removal after the loop
        // does not.
        writeArchive(path);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

void BM_ZlibInflate(benchmark::State& state)
{
    const std::string deflated = rawDeflate(text());
    std::string out(text().size(), '\0');
    for (auto _ : state) {
        z_stream strm{};
        // The window bits must match those in rawDeflate, or inflate would look for a header that
        // is not there.
        inflateInit2(&strm, -15);
        strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
        strm.avail_in = static_cast<uInt>(deflated.size());
        strm.next_out = reinterpret_cast<Bytef*>(out.data());
        strm.avail_out = static_cast<uInt>(out.size());
        if (inflate(&strm, Z_FINISH) != Z_STREAM_END) {
            state.SkipWithError("inflate");
        }
        inflateEnd(&strm);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

void BM_ZipDecompress(benchmark::State& state)
{
    const std::string path = archivePath();
    writeArchive(path);
    std::string out(text().size(), '\0');
    for (auto _ : state) {
        // The archive is opened anew in each pass, so finding the entry is timed too.
        Partio::ZipFileReader reader(path);
        auto stream = reader.Get_File("metadata");
        stream->read(out.data(), static_cast<std::streamsize>(out.size()));
        // This checks the length read, not the content.
        if (static_cast<std::size_t>(stream->gcount()) != out.size() || stream->bad()) {
            state.SkipWithError("short read");
        }
        benchmark::DoNotOptimize(out.data());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

} // namespace

BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipDecompress)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
