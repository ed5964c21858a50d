// Bad and hostile files, each opened in a child process whose peak memory
// and processor time are measured: every one is refused or loaded within
// bounds that follow from its size.
#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext.h"
#include "Serialization/TLSerializeContext_Preview.h"
#include "Serialization/TLSerializeHelpers.h"
#include "Serialization/base64.h"
#include "ZipTestSupport.h"
#include "kernel/TLDocument.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>

using namespace ziptest;

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
// Sanitized builds are several times slower and their memory is their own:
// they run smaller texts and check the time only.
constexpr std::size_t kShrink = kSanitized ? 8 : 1;

struct ChildRun
{
    bool exitedZero = false;
    double seconds = 0;       // processor time, user and system
    long peakBytes = 0;       // peak resident set
    std::string errorOutput;  // the child's standard error
};

ChildRun runInChild(const std::function<bool()>& job, const std::string& errorFile)
{
    ChildRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::_exit(job() ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakBytes = usage.ru_maxrss * 1024;
    run.errorOutput = readFile(errorFile);
    return run;
}

// A deflated entry of prefix, count copies of the run, and suffix, made in
// pieces so that the test itself never holds the text.
RawEntry repeated(const std::string& name, const std::string& prefix, const std::string& run, std::size_t count,
                  const std::string& suffix)
{
    RawEntry e(name, "");
    z_stream strm{};
    deflateInit2(&strm, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string piece;
    while (piece.size() < (1u << 20)) {
        piece += run;
    }
    const std::size_t perPiece = piece.size() / run.size();
    std::string out;
    char buffer[1 << 16];
    uLong crc = 0;
    std::uint64_t total = 0;
    const auto feed = [&](const std::string& data, bool last) {
        strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        strm.avail_in = static_cast<uInt>(data.size());
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        total += data.size();
        do {
            strm.next_out = reinterpret_cast<Bytef*>(buffer);
            strm.avail_out = sizeof buffer;
            deflate(&strm, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - strm.avail_out);
        } while (strm.avail_out == 0);
    };
    feed(prefix, false);
    for (std::size_t left = count; left > 0;) {
        const std::size_t n = std::min(left, perPiece);
        feed(n == perPiece ? piece : piece.substr(0, n * run.size()), false);
        left -= n;
    }
    feed(suffix, true);
    deflateEnd(&strm);
    e.data = out;
    e.crc = static_cast<long long>(crc);
    e.uncompressedSize = static_cast<long long>(total);
    return e;
}

void putBe32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (24 - 8 * i)) & 0xFF));
    }
}

std::string chunk(const char* type, const std::string& data, std::uint32_t declared)
{
    std::string out;
    putBe32(out, declared);
    const std::string body = std::string(type, 4) + data;
    out += body;
    putBe32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
    return out;
}

std::string ihdr(std::uint32_t width, std::uint32_t height, char depth)
{
    std::string data;
    putBe32(data, width);
    putBe32(data, height);
    data += std::string{depth, 0, 0, 0, 0};
    return chunk("IHDR", data, 13);
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// A 1x1 picture with a chunk before its data that declares 2 GB and ends
// after a few hundred bytes.
std::string pngWithHugeChunk()
{
    std::string huge;
    putBe32(huge, 0x7FFFFFF0u);
    huge += "tEXtkey";
    return kSignature + ihdr(1, 1, 8) + huge + std::string(500, 'x');
}

// 16384 x 16384 one-bit pixels: a genuine picture of 2 KiB per row that
// would decode into 1 GiB.
std::string pngOf268Megapixels()
{
    z_stream strm{};
    deflateInit(&strm, 9);
    const std::string row(1 + 16384 / 8, '\0');
    std::string out;
    char buffer[1 << 16];
    for (int y = 0; y < 16384; ++y) {
        strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        strm.avail_in = static_cast<uInt>(row.size());
        do {
            strm.next_out = reinterpret_cast<Bytef*>(buffer);
            strm.avail_out = sizeof buffer;
            deflate(&strm, y == 16383 ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - strm.avail_out);
        } while (strm.avail_out == 0);
    }
    deflateEnd(&strm);
    return kSignature + ihdr(16384, 16384, 1) + chunk("IDAT", out, static_cast<std::uint32_t>(out.size())) +
           chunk("IEND", "", 0);
}

std::string b64(const std::string& bytes)
{
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<std::uint32_t>(bytes.size()));
}

bool loadDocument(const std::string& path)
{
    TLSerializeContext context;
    TLDocument document;
    return context.loadFromFile(path, &document);
}

bool parseMetadata(const std::string& path)
{
    nlohmann::json root;
    return TLSerializeHelpers::decompressFile(path, root, "metadata");
}

bool hasPreview(const std::string& path)
{
    return TLSerializeContext_Preview::LoadDocumentPreview(path) != nullptr;
}

constexpr std::size_t MiB = std::size_t{1} << 20;
constexpr std::size_t M250 = 250 * MiB / kShrink;
constexpr std::size_t M200 = 200 * MiB / kShrink;
// What a process needs besides the text: the reader's buffers, libraries.
constexpr std::size_t kOverhead = 16 * MiB;

TEST(HostileInputs, RefusedOrLoadedWithinBounds)
{
    ScratchDir dir;
    const std::string errors = dir.file("stderr");

    // An archive whose end record claims 65535 entries and whose directory
    // starts inside plain bytes.
    std::string badDirectory(8192, 'z');
    put32(badDirectory, 0x06054B50);
    put16(badDirectory, 0);
    put16(badDirectory, 0);
    put16(badDirectory, 65535);
    put16(badDirectory, 65535);
    put32(badDirectory, 8192);
    put32(badDirectory, 0);
    put16(badDirectory, 0);

    struct Case
    {
        const char* label;
        std::function<std::string()> bytes;
        std::function<bool(const std::string&)> open;
        bool loads;
        std::size_t textSize;  // the inflated text; memory may be 3 times it
        double maxSeconds;
    };
    const std::vector<Case> cases = {
        {"250 MB parsed", [] { return buildArchive({repeated("metadata", "{\"a\":", "\n", M250, "1}")}); },
         parseMetadata, true, M250, 4.0},
        {"250 MB of line breaks", [] { return buildArchive({repeated("metadata", "", "\n", M250, "x")}); },
         loadDocument, false, M250, 4.0},
        {"200 MB of mixed whitespace",
         [] { return buildArchive({repeated("metadata", "", " \t\r\n", M200 / 4, "]")}); }, loadDocument, false,
         M200, 4.0},
        {"a 200 MB string parsed",
         [] { return buildArchive({repeated("metadata", "{\"Notes\":\"", "a", M200, "\"}")}); }, parseMetadata,
         true, M200, 6.0},
        {"a 200 MB string broken at its end",
         [] { return buildArchive({repeated("metadata", "{\"Notes\":\"", "a", M200, "\x01\"}")}); },
         loadDocument, false, M200, 4.0},
        {"a 200 MB number broken at its end",
         [] { return buildArchive({repeated("metadata", "[", "7", M200, ".e]")}); }, loadDocument, false, M200,
         4.0},
        {"preview declaring a 2 GB chunk",
         [] { return buildArchive({{"metadata", "{}"}, {"preview", b64(pngWithHugeChunk())}}); }, hasPreview,
         false, 0, 1.0},
        {"preview of 16384 x 16384 pixels",
         [] { return buildArchive({{"metadata", "{}"}, {"preview", b64(pngOf268Megapixels())}}); }, hasPreview,
         false, 0, 1.0},
        {"directory that goes bad at once", [&] { return badDirectory; }, loadDocument, false, 0, 1.0},
        {"metadata of 1 KiB recording 1 GiB",
         [] {
             RawEntry e = repeated("metadata", "{\"Notes\":\"", "a", 1024, "\"}");
             e.uncompressedSize = static_cast<long long>(TLSerializeHelpers::kMaxMetadataSize);
             return buildArchive({e});
         },
         loadDocument, false, 0, 1.0},
    };

    const ChildRun idle = runInChild([] { return true; }, errors);
    double parsedSeconds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.file("hostile.tvd");
        writeFile(path, c.bytes());
        const ChildRun run = runInChild([&] { return c.open(path) == c.loads; }, errors);
        const long memory = run.peakBytes - idle.peakBytes;
        std::cout << c.label << " (" << c.textSize / MiB << " MiB of text here): " << run.seconds << " s, "
                  << memory / MiB << " MiB above idle" << std::endl;
        EXPECT_TRUE(run.exitedZero);
        EXPECT_LE(run.seconds, c.maxSeconds * (kSanitized ? 2 : 1));
        if (!kSanitized) {
            EXPECT_LE(memory, static_cast<long>(3 * c.textSize + kOverhead));
        }
        // A refusal costs no more than loading a text of the same size.
        if (c.textSize == M250 && c.loads) {
            parsedSeconds = run.seconds;
        } else if (c.textSize == M250) {
            EXPECT_LE(run.seconds, parsedSeconds * 1.5 + 0.25);
        }
        // One short line for the reason, one for the failed open at most.
        std::size_t lines = 0;
        for (const char ch : run.errorOutput) {
            lines += ch == '\n' ? 1 : 0;
        }
        EXPECT_LE(lines, c.loads ? 0u : 2u) << run.errorOutput.substr(0, 2000);
        EXPECT_LT(run.errorOutput.size(), 1000u);
    }
}

// A value nested far deeper than the call stack could follow, pasted as text,
// is read and written again.
TEST(HostileInputs, DeeplyNestedPasteIsReadAndWritten)
{
    ScratchDir dir;
    const ChildRun run = runInChild(
        [] {
            const std::string text = std::string(200000, '[') + std::string(200000, ']');
            TLSerializeContext context;
            context.loadFromString(b64(text));
            return context.toJsonText() == text;
        },
        dir.file("stderr"));
    EXPECT_TRUE(run.exitedZero);
}

} // namespace
