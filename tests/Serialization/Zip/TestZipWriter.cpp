/*
 * Checks the archives that Partio::ZipFileWriter produces: read back through ZipFileReader, walked
 * record by record, and opened by unzip and Python. Writing follows a fixed order: Add_File gives
 * a stream for one entry, that stream is destroyed before the next entry is added, and Close then
 * tells whether the whole archive was written. A path that cannot be opened throws from the
 * constructor, while a full disk or an oversized entry shows in the result of Close.
 */
#include "Serialization/Zip/ZipFileReader.h"
#include "Serialization/Zip/ZipFileWriter.h"
#include "FaultyFileOperations.h"
#include "Serialization/TLAtomicFileWriter.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ziptest;

namespace
{

struct Entry
{
    std::string name;
    std::string content;
};

std::vector<Entry> sampleEntries()
{
    return {
        {"metadata", "{\"Version\":7,\"Title\":\"Q3 plan\"}" + sampleBytes(300000)},
        {"preview", sampleBytes(70000, 11)},
        {"empty", ""},
        {"one", "x"},
        // Exactly one put area, and one byte past it.
        {"area", sampleBytes(508, 3)},
        {"area+1", sampleBytes(509, 5)},
    };
}

bool writeArchive(const std::string& path, const std::vector<Entry>& entries)
{
    Partio::ZipFileWriter writer(path);
    for (const Entry& e : entries) {
        std::unique_ptr<std::ostream> stream = writer.Add_File(e.name, true);
        // Written in uneven pieces so that put-area refills and flushes mix.
        std::size_t at = 0;
        // The step grows as 1, 4, 13, 40, 121, 364 and so on, and every fourth one, starting with
        // 40, divides by 5 and flushes. The 508-byte entry is thus written as 1, 4, 13, 40, a
        // flush, 121 and the remaining 329.
        std::size_t step = 1;
        while (at < e.content.size()) {
            const std::size_t n = std::min(step, e.content.size() - at);
            stream->write(e.content.data() + at, static_cast<std::streamsize>(n));
            if (step % 5 == 0) {
                stream->flush();
            }
            at += n;
            step = step * 3 + 1;
        }
    }
    return writer.Close();
}

// A missing entry returns early and leaves *bad untouched, so a caller should start it at true to
// have that count as bad too.
std::string readEntry(Partio::ZipFileReader& reader, const std::string& name, bool* bad = nullptr)
{
    std::unique_ptr<std::istream> stream = reader.Get_File(name);
    if (!stream) {
        ADD_FAILURE() << "no entry " << name;
        return {};
    }
    std::string out((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
    if (bad != nullptr) {
        *bad = stream->bad();
    }
    return out;
}

} // namespace

TEST(ZipFileWriter, ArchiveReadsBackByteForByte)
{
    ScratchDir dir;
    const std::string path = dir.file("doc.tvd");
    const auto entries = sampleEntries();
    ASSERT_TRUE(writeArchive(path, entries));

    Partio::ZipFileReader reader(path);
    for (const Entry& e : entries) {
        bool bad = true;
        EXPECT_EQ(readEntry(reader, e.name, &bad), e.content) << e.name;
        EXPECT_FALSE(bad) << e.name;
    }
    EXPECT_EQ(reader.Get_File("missing"), nullptr);
}

// Walks the finished file from its end record: every local header carries
// the final CRC and sizes, sits where the directory says, and the entries
// come in the order they were added.
TEST(ZipFileWriter, LocalHeadersHoldFinalValuesInOrderOfAddition)
{
    ScratchDir dir;
    const std::string path = dir.file("doc.tvd");
    const auto entries = sampleEntries();
    ASSERT_TRUE(writeArchive(path, entries));
    const std::string bytes = readFile(path);

    ASSERT_GE(bytes.size(), 22u);
    // Holds only without an archive comment, when the end record is exactly the last 22 bytes. The
    // signature is asserted first, and the comment length at offset 20 is checked to be zero.
    const std::size_t end = bytes.size() - 22;
    ASSERT_EQ(le32(bytes, end), 0x06054B50u);
    EXPECT_EQ(le16(bytes, end + 4), 0);
    EXPECT_EQ(le16(bytes, end + 6), 0);
    ASSERT_EQ(le16(bytes, end + 8), entries.size());
    EXPECT_EQ(le16(bytes, end + 10), entries.size());
    const std::uint32_t dirSize = le32(bytes, end + 12);
    const std::uint32_t dirStart = le32(bytes, end + 16);
    EXPECT_EQ(dirStart + dirSize, end);
    EXPECT_EQ(le16(bytes, end + 20), 0);

    std::size_t central = dirStart;
    // Where the next local header has to start. The first lies at byte 0 and each later one
    // directly behind the data before it; the entry named "empty", for instance, takes 30 + 5 + 2
    // = 37 bytes.
    std::size_t expectedLocal = 0;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(le32(bytes, central), 0x02014B50u);
        EXPECT_EQ(le16(bytes, central + 4), 0);  // made by
        EXPECT_EQ(le16(bytes, central + 6), 20); // needed
        EXPECT_EQ(le16(bytes, central + 8), 0);  // flags: no data descriptor
        EXPECT_EQ(le16(bytes, central + 10), 8);
        const std::uint32_t crc = le32(bytes, central + 16);
        const std::uint32_t csize = le32(bytes, central + 20);
        const std::uint32_t usize = le32(bytes, central + 24);
        const std::uint16_t nameLength = le16(bytes, central + 28);
        EXPECT_EQ(le16(bytes, central + 30), 0);
        EXPECT_EQ(le16(bytes, central + 32), 0);
        const std::uint32_t offset = le32(bytes, central + 42);
        EXPECT_EQ(bytes.substr(central + 46, nameLength), e.name);
        EXPECT_EQ(crc, crcOf(e.content));
        EXPECT_EQ(usize, e.content.size());
        if (e.content.empty()) {
            // Three header bits and a 7-bit end code make 10 bits, which are padded to two bytes.
            EXPECT_EQ(csize, 2u); // the empty final deflate block
            EXPECT_EQ(crc, 0u);
        }

        EXPECT_EQ(offset, expectedLocal);
        ASSERT_EQ(le32(bytes, offset), 0x04034B50u);
        EXPECT_EQ(le16(bytes, offset + 4), 20);
        EXPECT_EQ(le16(bytes, offset + 6), 0);
        EXPECT_EQ(le16(bytes, offset + 8), 8);
        // CRC and sizes are known only once the data has been written, yet no data descriptor
        // follows it, so the local header itself has to carry them.
        EXPECT_EQ(le32(bytes, offset + 14), crc);
        EXPECT_EQ(le32(bytes, offset + 18), csize);
        EXPECT_EQ(le32(bytes, offset + 22), usize);
        EXPECT_EQ(le16(bytes, offset + 26), nameLength);
        EXPECT_EQ(le16(bytes, offset + 28), 0);
        EXPECT_EQ(bytes.substr(offset + 30, nameLength), e.name);
        expectedLocal = offset + 30 + nameLength + csize;
        // Enough only because the extra and comment lengths were checked to be zero; otherwise
        // both would have to be added.
        central += 46 + nameLength;
    }
    // The last entry's data must end where the directory begins, so no stray bytes lie between
    // them.
    EXPECT_EQ(expectedLocal, dirStart);
}

TEST(ZipFileWriter, IndependentReadersAcceptTheArchive)
{
    ScratchDir dir;
    const std::string path = dir.file("doc.tvd");
    const auto entries = sampleEntries();
    ASSERT_TRUE(writeArchive(path, entries));

    std::string output;
    EXPECT_EQ(run(std::string(TAVREL_UNZIP) + " -t " + quote(path), &output), 0) << output;
    EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;

    // zipfile checks every CRC in testzip() and again while extracting.
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "bad = z.testzip()\n"
        "assert bad is None, bad\n"
        "print(','.join(i.filename for i in z.infolist()))\n"
        "z.extractall(sys.argv[2])\n";
    // testzip returns the name of the first bad entry, or None. The printed list follows the
    // directory, so comparing it below also checks the order of the entries.
    writeFile(dir.file("check.py"), script);
    const std::string out = dir.file("out");
    ASSERT_EQ(run(std::string(TAVREL_PYTHON) + " " + quote(dir.file("check.py")) + " " + quote(path) + " " +
                      quote(out),
                  &output),
              0)
        << output;
    std::string names;
    for (const Entry& e : entries) {
        names += (names.empty() ? "" : ",") + e.name;
        EXPECT_EQ(readFile(out + "/" + e.name), e.content) << e.name;
    }
    EXPECT_EQ(output, names + "\n");
}

TEST(ZipFileWriter, UnopenablePathRaisesInvalidFileHandle)
{
    ScratchDir dir;
    writeFile(dir.file("plain"), "a regular file");
    // Three ways to fail: a parent that is a regular file, a parent that does not exist, and a
    // path that is itself a directory.
    const std::vector<std::string> paths = {dir.file("plain") + "/doc.tvd", dir.file("no/such/dir/doc.tvd"),
                                            dir.path().string()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        try {
            Partio::ZipFileWriter writer(path);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ZIP: Invalid file handle");
        }
    }
}

// A full disk shows up in Close, both for a small archive and for one that
// takes several writes, and the failed file is not left behind.
TEST(ZipFileWriter, FullDiskIsAFailedClose)
{
    ScratchDir dir;
    for (const std::size_t size : {std::size_t{10}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        // Declared before the writer, so it is destroyed after it and the file operations outlive
        // their user.
        FaultyFileOperations full(FileCall::Write, 0, ENOSPC);
        Partio::ZipFileWriter writer(std::make_unique<TLAtomicFileWriter>(dir.file("full.zip"), full));
        {
            std::unique_ptr<std::ostream> stream = writer.Add_File("metadata");
            const std::string bytes = sampleBytes(size);
            stream->write(bytes.data(), static_cast<std::streamsize>(size));
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writer.Close());
        EXPECT_FALSE(writer.Close()); // asking again gives the same answer
        testing::internal::GetCapturedStderr();
        // The writer still exists at this point, so the cleanup cannot be left to its destructor.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

// Sizes are 32-bit fields: an entry one byte above 4 GiB cannot be recorded
// and must not be passed off as written. (Slow: it deflates 4 GiB.)
TEST(ZipFileWriter, EntryAbove4GiBIsAFailedClose)
{
    ScratchDir dir;
    Partio::ZipFileWriter writer(dir.file("big.zip"));
    // Capturing starts before the writing, so the message is caught whether it comes during the
    // writes, when the stream ends or from Close.
    testing::internal::CaptureStderr();
    {
        std::unique_ptr<std::ostream> stream = writer.Add_File("metadata");
        const std::string chunk(1 << 20, '\0');
        // 4096 chunks of 1 MiB make 4294967296 bytes, and the extra one brings the entry to
        // 4294967297. A 32-bit count would wrap to 1 and look like a valid size. Zeros deflate to
        // a small fraction, so it is the uncompressed size that passes the limit, not the
        // compressed one.
        for (int i = 0; i < 4096; ++i) {
            stream->write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
        stream->put('x');
    }
    EXPECT_FALSE(writer.Close());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ZIP: entry too large"), std::string::npos);
}
