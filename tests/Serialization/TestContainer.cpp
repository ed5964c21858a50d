/*
 * Tests the document container, a zip archive with a JSON entry "metadata" and a Base64 picture
 * entry "preview". The good path saves with compress and reads back through decompressFile and
 * LoadDocumentPreview. The bad path builds damaged archives from RawEntry values, whose recorded
 * sizes, checksum and method can differ from the real data, and expects a failed read plus a
 * message on the error stream. Size caps and failing saves have tests of their own.
 */
#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext_Preview.h"
#include "Serialization/TLSerializeHelpers.h"
#include "Serialization/Zip/ZipFileReader.h"
#include "Serialization/base64.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <functional>

using namespace ziptest;

namespace
{

const std::string kJson = "{\"Version\":7,\"Title\":\"Launch plan\",\"Projects\":[{\"Title\":\"Ops\"}]}";

std::string previewPng(float points = 150.0f)
{
    std::vector<std::uint8_t> rgba(300 * 300 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // 251 is prime and a row has 1200 bytes, so neighbouring rows differ and the picture is
        // not one flat colour. The largest product, about 11 million, fits easily.
        rgba[i] = static_cast<std::uint8_t>(i * 31 % 251);
    }
    // With the default of 150 points for 300 pixels the picture has two pixels per point, a
    // density the PNG has to carry through a save.
    auto image = TLImage::imageWithPixels(300, 300, std::move(rgba), points, points);
    std::string png;
    EXPECT_TRUE(image->saveToBuffer(png, points, points));
    return png;
}

std::string b64(const std::string& bytes)
{
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<std::uint32_t>(bytes.size()));
}

std::string rawEntry(const std::string& path, const std::string& name)
{
    Partio::ZipFileReader reader(path);
    auto stream = reader.Get_File(name);
    // The marker keeps an absent entry apart from an empty one.
    if (!stream) {
        return "<missing>";
    }
    return std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
}

// An entry of size zero bytes, deflated in pieces so that no test holds
// the whole uncompressed text.
RawEntry zeros(const std::string& name, std::uint64_t size, std::uint64_t recordedSize)
{
    RawEntry e(name, "");
    z_stream strm{};
    // Negative window bits give raw deflate data without the zlib header and trailer, which is the
    // form zip entries hold.
    deflateInit2(&strm, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const std::string chunk(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    uLong crc = 0;
    std::uint64_t left = size;
    // Runs at least once, so that size 0 still reaches Z_FINISH and gives a complete stream. For
    // 64 MiB + 1 byte there are 64 full chunks and a last one with n = 1.
    do {
        const auto n = static_cast<uInt>(std::min<std::uint64_t>(left, chunk.size()));
        left -= n;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), n);
        strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        strm.avail_in = n;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may hold more, so it is called again until it leaves
        // room. Stopping earlier would lose data.
        do {
            strm.next_out = reinterpret_cast<Bytef*>(buffer);
            strm.avail_out = sizeof buffer;
            deflate(&strm, flush);
            out.append(buffer, sizeof buffer - strm.avail_out);
        } while (strm.avail_out == 0);
    } while (left > 0);
    deflateEnd(&strm);
    e.data = out;
    // The checksum covers the real uncompressed bytes, so a refused entry is not refused for a bad
    // CRC.
    e.crc = static_cast<long long>(crc);
    // May differ from size on purpose: tests use it to record a size that the data does not have.
    e.uncompressedSize = static_cast<long long>(recordedSize);
    return e;
}

} // namespace

TEST(TLSerializeHelpers, CompressedDocumentReadsBack)
{
    ScratchDir dir;
    const std::string path = dir.file("doc.tvd");
    const std::string png = previewPng();
    ASSERT_TRUE(TLSerializeHelpers::compress(kJson, png, path));

    nlohmann::json json;
    ASSERT_TRUE(TLSerializeHelpers::decompressFile(path, json, "metadata"));
    // Compares parsed values, not text, so spacing and key order play no part.
    EXPECT_EQ(json, nlohmann::json::parse(kJson));

    std::string bytes;
    // For "preview" this form returns the decoded PNG bytes, not the stored Base64 text.
    ASSERT_TRUE(TLSerializeHelpers::decompressFile(path, bytes, "preview"));
    EXPECT_EQ(bytes, png);

    const auto image = TLSerializeContext_Preview::LoadDocumentPreview(path);
    ASSERT_NE(image, nullptr);
    // The width is in points: 300 pixels at two per point give 150.
    EXPECT_FLOAT_EQ(image->width(), 150.0f);
    EXPECT_FLOAT_EQ(image->height(), 150.0f);
    EXPECT_EQ(image->pixelWidth(), 300);
}

TEST(TLSerializeHelpers, MetadataComesFirstAndPreviewIsOnePaddedLine)
{
    ScratchDir dir;
    const std::string path = dir.file("doc.tvd");
    const std::string png = previewPng();
    ASSERT_TRUE(TLSerializeHelpers::compress(kJson, png, path));

    const std::string file = readFile(path);
    // The file must begin with the signature of a local file header. In that header the name's
    // length is at offset 26 and the name starts at 30, so the 8 characters of "metadata" are the
    // bytes from 30 to 37.
    ASSERT_EQ(le32(file, 0), 0x04034B50u);
    EXPECT_EQ(file.substr(30, le16(file, 26)), "metadata");
    EXPECT_EQ(rawEntry(path, "metadata"), kJson);
    const std::string text = rawEntry(path, "preview");
    EXPECT_EQ(text, b64(png));
    EXPECT_EQ(text.size() % 4, 0u);
    // The byte-string reader stops at whitespace, so a wrapped preview would come back cut short.
    EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
}

TEST(TLSerializeHelpers, EmptyPictureGivesAnEmptyPreview)
{
    ScratchDir dir;
    const std::string path = dir.file("doc.tvd");
    ASSERT_TRUE(TLSerializeHelpers::compress(kJson, "", path));
    // A value other than empty shows that the call really clears the output.
    std::string bytes = "old";
    EXPECT_TRUE(TLSerializeHelpers::decompressFile(path, bytes, "preview"));
    EXPECT_EQ(bytes, "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(TLSerializeContext_Preview::LoadDocumentPreview(path), nullptr);
    testing::internal::GetCapturedStderr();
}

// The byte-string form reads the first whitespace-delimited token.
TEST(TLSerializeHelpers, ByteStringFormReadsTheFirstToken)
{
    const std::string png = previewPng();
    const std::string text = b64(png);
    struct Case
    {
        const char* label;
        std::string entry;
        std::string stored;
        std::string expected;
    };
    // The cut at 100 is a multiple of 4, so the first part is valid Base64 by itself and gives 75
    // bytes. In the last case the token ends at the blank after the colon.
    const std::vector<Case> cases = {
        {"line break inside the preview", "preview", text.substr(0, 100) + "\n" + text.substr(100),
         base64_decode(text.substr(0, 100))},
        {"leading blanks skipped", "preview", " \r\n\t" + text + "\n", png},
        {"other entries are not decoded", "metadata", "{\"Title\": \"two words\"}", "{\"Title\":"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.file("doc.tvd");
        writeFile(path, buildArchive({{c.entry, c.stored}}));
        std::string out;
        ASSERT_TRUE(TLSerializeHelpers::decompressFile(path, out, c.entry));
        EXPECT_EQ(out, c.expected);
    }
}

// Everything a stranger's file may be. Each ends in null (and false for
// the metadata where it is broken too) with a line on the error stream; none
// raises, hangs or eats memory.
TEST(TLSerializeHelpers, BadInputEndsInNullWithADiagnostic)
{
    const std::string goodPng = previewPng();
    const std::string goodText = b64(goodPng);
    const std::string good = buildArchive({{"metadata", kJson}, {"preview", goodText}});
    const std::string deflated = rawDeflate(goodText);

    // A picture that claims about 10^6 points: its density patched to one
    // pixel per metre.
    std::string hugePng = goodPng;
    {
        // The find gives the position of the chunk type; the 4-byte length stands before it, so at
        // is the start of the chunk. Its data begin at at + 8 with two big-endian densities of 4
        // bytes each.
        const std::size_t at = hugePng.find("pHYs") - 4;
        for (int i = 0; i < 8; ++i) {
            // Writes 0, 0, 0, 1 twice, which is density 1 across and down. 300 pixels then measure
            // 300 metres, or 300 / 0.0254 x 72, about 850,000 points.
            hugePng[at + 8 + i] = (i % 4 == 3) ? '\x01' : '\0';
        }
        // The chunk's CRC covers type and data, 4 + 9 = 13 bytes, and is stored after them at at +
        // 17. It is computed again so that the claimed size, not a bad checksum, is what gets the
        // picture refused.
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(hugePng.data() + at + 4), 13);
        for (int i = 0; i < 4; ++i) {
            hugePng[at + 17 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
        }
    }

    // Starts from a valid preview and applies one change, with good metadata beside it. The cases
    // built this way therefore expect the metadata to read although the preview does not.
    auto preview = [&](std::function<void(RawEntry&)> change) {
        RawEntry e("preview", goodText);
        change(e);
        return buildArchive({{"metadata", kJson}, e});
    };

    struct Case
    {
        const char* label;
        std::function<void(const std::string& path)> make;
        // Whether "metadata" can still be read from the file; the preview must fail in each case.
        bool metadataReads;
    };
    // The cases go from paths that are no archive, through broken archives, to sound archives with
    // a bad entry. The FIFO has no writer, so an ordinary blocking open for reading would wait
    // forever.
    const std::vector<Case> cases = {
        {"missing path", [](const std::string&) {}, false},
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }, false},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"empty file", [](const std::string& p) { writeFile(p, ""); }, false},
        {"1 byte", [](const std::string& p) { writeFile(p, "P"); }, false},
        {"2 bytes", [](const std::string& p) { writeFile(p, "PK"); }, false},
        {"3 bytes", [](const std::string& p) { writeFile(p, "PK\x03"); }, false},
        {"text", [](const std::string& p) { writeFile(p, "{\"Version\":7}\nplain text\n"); }, false},
        {"archive without preview",
         [&](const std::string& p) { writeFile(p, buildArchive({{"metadata", kJson}})); }, true},
        {"archive without metadata",
         [&](const std::string& p) { writeFile(p, buildArchive({{"preview", "x"}})); }, false},
        {"empty archive", [&](const std::string& p) { writeFile(p, buildArchive({})); }, false},
        {"truncated archive", [&](const std::string& p) { writeFile(p, good.substr(0, good.size() * 2 / 3)); },
         false},
        {"archive cut inside its end record", [&](const std::string& p) { writeFile(p, good.substr(0, good.size() - 5)); },
         false},
        {"deflate data cut short", [&](const std::string& p) {
             writeFile(p, preview([&](RawEntry& e) {
                           e.data = deflated.substr(0, deflated.size() / 2);
                           // The recorded compressed size matches the halved data, so the archive
                           // itself is consistent and only the deflate stream lacks its end.
                           e.compressedSize = static_cast<long long>(e.data.size());
                       }));
         }, true},
        {"recorded size too small", [&](const std::string& p) {
             writeFile(p, preview([&](RawEntry& e) { e.uncompressedSize = 100; }));
         }, true},
        {"deflate bomb with a small recorded size",
         [&](const std::string& p) {
             // 64 MiB of zeros shrink to a small entry that records only 4096 bytes. The reader
             // has to stop once the data go past the recorded size.
             writeFile(p, buildArchive({{"metadata", kJson}, zeros("preview", std::uint64_t{64} << 20, 4096)}));
         }, true},
        {"CRC mismatch", [&](const std::string& p) {
             writeFile(p, preview([&](RawEntry& e) { e.crc = crcOf(goodText) + 1; }));
         }, true},
        {"unsupported method", [&](const std::string& p) {
             writeFile(p, preview([&](RawEntry& e) { e.method = 14; }));
         }, true},
        {"preview not Base64", [&](const std::string& p) {
             // The asterisk is outside the alphabet, so decoding stops at once and gives no bytes.
             writeFile(p, preview([&](RawEntry& e) { e.content = "*** no base64 here ***"; }));
         }, true},
        {"preview Base64 of text", [&](const std::string& p) {
             writeFile(p, preview([&](RawEntry& e) { e.content = b64("hello, this is not a picture"); }));
         }, true},
        {"preview Base64 of a truncated PNG", [&](const std::string& p) {
             // The closing IEND chunk takes 12 bytes, so cutting 30 removes it and the end of the
             // chunk before it.
             writeFile(p, preview([&](RawEntry& e) { e.content = b64(goodPng.substr(0, goodPng.size() - 30)); }));
         }, true},
        {"PNG that claims 10^6 points", [&](const std::string& p) {
             writeFile(p, preview([&](RawEntry& e) { e.content = b64(hugePng); }));
         }, true},
        {"metadata that is not JSON", [&](const std::string& p) {
             // The archive and the entry are sound here; it is the JSON parser that has to fail,
             // and without raising.
             writeFile(p, buildArchive({{"metadata", "{\"Version\":7,"}, {"preview", "x"}}));
         }, false},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new directory for each case, since some cases put a directory or a FIFO at the path,
        // which a later writeFile could not simply overwrite.
        ScratchDir dir;
        const std::string path = dir.file("doc.tvd");
        c.make(path);

        testing::internal::CaptureStderr();
        EXPECT_EQ(TLSerializeContext_Preview::LoadDocumentPreview(path), nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(err.empty());

        // A recognisable start value shows that a failed read leaves the caller's object alone.
        nlohmann::json json = "untouched";
        // googletest allows one stderr capture at a time, so the first has to be fetched before
        // this one starts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(TLSerializeHelpers::decompressFile(path, json, "metadata"), c.metadataReads);
        const std::string metaErr = testing::internal::GetCapturedStderr();
        if (c.metadataReads) {
            EXPECT_EQ(json, nlohmann::json::parse(kJson));
        } else {
            EXPECT_EQ(json, "untouched");
            EXPECT_FALSE(metaErr.empty());
        }
    }
}

// "metadata" reads up to 1 GiB and "preview" up to 64 MiB; one byte more
// is a failed read. A recorded size above the cap is refused before
// anything is inflated, whatever the data.
TEST(TLSerializeHelpers, EntriesAboveTheirCapAreRefused)
{
    struct Case
    {
        const char* entry;
        std::uint64_t size;
        std::uint64_t recorded;
        bool reads;
    };
    // The first two cases stand on both sides of the preview cap. The last has only 4096 real
    // bytes but records one more than the metadata cap, so it is refused for the recorded size
    // alone.
    const std::vector<Case> cases = {
        {"preview", TLSerializeHelpers::kMaxPreviewSize, TLSerializeHelpers::kMaxPreviewSize, true},
        {"preview", TLSerializeHelpers::kMaxPreviewSize + 1, TLSerializeHelpers::kMaxPreviewSize + 1, false},
        {"metadata", TLSerializeHelpers::kMaxMetadataSize + 1, TLSerializeHelpers::kMaxMetadataSize + 1, false},
        {"metadata", 4096, TLSerializeHelpers::kMaxMetadataSize + 1, false},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.size));
        const std::string path = dir.file("big.tvd");
        writeFile(path, buildArchive({zeros(c.entry, c.size, c.recorded)}));
        std::string out;
        testing::internal::CaptureStderr();
        EXPECT_EQ(TLSerializeHelpers::decompressFile(path, out, c.entry), c.reads);
        const std::string err = testing::internal::GetCapturedStderr();
        if (!c.reads) {
            // The wording tells a refusal for size from another failure, such as a damaged
            // archive.
            EXPECT_NE(err.find("is larger than"), std::string::npos) << err;
        }
    }
}

// A save that cannot be completed is reported, never a truncated file
// passed off as written.
TEST(TLSerializeHelpers, FailedWritesAreReported)
{
    ScratchDir dir;
    writeFile(dir.file("plain"), "a regular file");
    const std::string png = previewPng();
    // A device, a path below a regular file, a directory that does not exist and an existing
    // directory: none can take a document.
    for (const std::string& path : std::vector<std::string>{"/dev/full", dir.file("plain") + "/doc.tvd",
                                                            dir.file("missing/doc.tvd"), dir.path().string()}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(TLSerializeHelpers::compress(kJson, png, path));
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    }
}
