/*
 * Checks that Partio::ZipFileReader finds entries, unpacks them and reports damage, using archives
 * made by Python, by the zip command and by the helper buildArchive. The constructor reads the
 * directory, and Get_File then gives a stream for one entry, or null for an unknown name. Many
 * tests go through readEntry, which opens a new reader and returns whether the entry was found,
 * its bytes and the stream's bad flag. Damage is either patched in at fixed offsets of the zip
 * records or put into an entry before the archive is built.
 */
#include "Serialization/Zip/ZipFileReader.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ziptest;

namespace
{

// Outcome of one read. found stays false when the reader has no such entry. bad can be true while
// data is not empty; data then holds what was delivered before the failure.
struct Read
{
    bool found = false;
    std::string data;
    bool bad = false;
};

// Character by character through the stream's small buffer, or in bulk
// reads that go straight into the caller's memory.
Read readEntry(const std::string& path, const std::string& name, bool bulk = false)
{
    Read result;
    Partio::ZipFileReader reader(path);
    std::unique_ptr<std::istream> stream = reader.Get_File(name);
    if (!stream) {
        return result;
    }
    result.found = true;
    if (bulk) {
        std::string chunk(70000, '\0');
        while (*stream) {
            stream->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // The last read comes up short and sets the fail state, but gcount still counts its
            // bytes, so they are appended before the loop condition is tested again.
            result.data.append(chunk.data(), static_cast<std::size_t>(stream->gcount()));
        }
    } else {
        // These iterators use the stream buffer directly and do not set the stream's state, so
        // here a bad flag can only come from the reader's own stream code.
        result.data.assign(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
    }
    result.bad = stream->bad();
    return result;
}

const std::vector<std::pair<std::string, std::string>>& foreignEntries()
{
    static const std::vector<std::pair<std::string, std::string>> entries = {
        {"metadata", "{\"Version\":7}" + sampleBytes(200000)},
        {"preview", sampleBytes(1000, 2)},
        {"empty", ""},
    };
    return entries;
}

} // namespace

// Python's zipfile with stored and deflated entries.
TEST(ZipFileReader, ReadsArchivesOfPythonZipfile)
{
    for (const char* method : {"ZIP_STORED", "ZIP_DEFLATED"}) {
        SCOPED_TRACE(method);
        ScratchDir dir;
        std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile." +
                             std::string(method) + ")\n";
        for (const auto& [name, content] : foreignEntries()) {
            writeFile(dir.file("in-" + name), content);
            // The input file carries the prefix in-, while the entry gets the bare name from the
            // second argument of z.write.
            script += "z.write(sys.argv[2] + '/in-" + name + "', '" + name + "')\n";
        }
        script += "z.close()\n";
        writeFile(dir.file("make.py"), script);
        const std::string path = dir.file("py.zip");
        std::string output;
        ASSERT_EQ(run(std::string(TAVREL_PYTHON) + " " + quote(dir.file("make.py")) + " " + quote(path) + " " +
                          quote(dir.path().string()),
                      &output),
                  0)
            << output;
        for (const auto& [name, content] : foreignEntries()) {
            const Read r = readEntry(path, name, true);
            EXPECT_TRUE(r.found) << name;
            EXPECT_FALSE(r.bad) << name;
            EXPECT_EQ(r.data, content) << name;
        }
    }
}

// The zip command adds extra fields to its local headers.
TEST(ZipFileReader, ReadsArchivesOfTheZipCommand)
{
    for (const char* level : {"-0", "-6"}) {
        SCOPED_TRACE(level);
        ScratchDir dir;
        std::string names;
        for (const auto& [name, content] : foreignEntries()) {
            writeFile(dir.file(name), content);
            names += " " + name;
        }
        std::string output;
        // Changing into the directory first keeps the stored names bare, without a path.
        ASSERT_EQ(run("cd " + quote(dir.path().string()) + " && " + TAVREL_ZIP + " -q -X- " + level +
                          " z.zip" + names,
                      &output),
                  0)
            << output;
        const std::string bytes = readFile(dir.file("z.zip"));
        // Offset 28 of a local header holds the length of its extra field. At zero, the loop below
        // would pass without showing that the reader skips this field to reach the data.
        ASSERT_GT(le16(bytes, 28), 0) << "expected an extra field in the first local header";
        for (const auto& [name, content] : foreignEntries()) {
            const Read r = readEntry(dir.file("z.zip"), name);
            EXPECT_TRUE(r.found) << name;
            EXPECT_FALSE(r.bad) << name;
            EXPECT_EQ(r.data, content) << name;
        }
    }
}

// A stored entry that holds the end record's signature must not be taken
// for the end of the archive.
TEST(ZipFileReader, EndRecordIsSearchedFromTheEnd)
{
    ScratchDir dir;
    // The signature and 18 zeros form a whole 22-byte end record that claims no entries. Method 0
    // stores it unchanged, so a search from the front would stop here and see an empty archive.
    const std::string decoy = std::string("PK\x05\x06", 4) + std::string(18, '\0') + "tail";
    const std::string path = dir.file("decoy.zip");
    writeFile(path, buildArchive({{"metadata", decoy, 0}, {"preview", "abc", 0}}));
    EXPECT_EQ(readEntry(path, "metadata").data, decoy);
    EXPECT_EQ(readEntry(path, "preview").data, "abc");

    // An archive comment stays outside the record.
    writeFile(path, buildArchive({{"preview", "abc"}}, "a comment"));
    EXPECT_EQ(readEntry(path, "preview").data, "abc");
}

// Comments that hold the record's signature, once with a comment length
// that fits and once running exactly to the end of the file, and records
// cut short by a truncated download.
TEST(ZipFileReader, EndRecordInCommentsAndCutShort)
{
    const std::string sig("PK\x05\x06", 4);
    const std::string archive = buildArchive({{"preview", "abc"}});
    // Signature, 16 zeros and the two-byte comment length 3 make 22 bytes, and "end" is the
    // comment that reaches the last byte of the file. This record agrees with its own length field
    // and is the first one a backward search meets, yet the reader must still settle on the real
    // one.
    std::string exactFit = sig + std::string(16, '\0');
    put16(exactFit, 3);
    exactFit += "end";
    struct Case
    {
        const char* label;
        std::string bytes;
        bool readable;
    };
    // The end record is the last 22 bytes of archive, so cutting 1, 11 or 18 leaves 21, 11 or 4 of
    // them. The last row keeps the full record, whose length field says 9, but only 4 bytes of the
    // comment, and such a record must be refused.
    const std::vector<Case> cases = {
        {"signature in the comment", buildArchive({{"preview", "abc"}}, "note " + sig + std::string(18, '\0') + " end"),
         true},
        {"comment ends in a record that fits exactly", buildArchive({{"preview", "abc"}}, "x" + exactFit), true},
        {"record cut by one byte", archive.substr(0, archive.size() - 1), false},
        {"record cut in half", archive.substr(0, archive.size() - 11), false},
        {"only the signature left", archive.substr(0, archive.size() - 18), false},
        {"comment cut short", buildArchive({{"preview", "abc"}}, "a comment").substr(0, archive.size() + 4), false},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.file("f.zip");
        writeFile(path, c.bytes);
        testing::internal::CaptureStderr();
        const Read r = readEntry(path, "preview");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.found, c.readable) << err;
        if (c.readable) {
            EXPECT_EQ(r.data, "abc");
        } else {
            EXPECT_NE(err.find("ZIP: Failed to find zip header"), std::string::npos) << err;
        }
    }

    // Python's zipfile writing such a comment.
    const std::string script = "import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                               "    z.writestr('preview', b'abc')\n"
                               "    z.comment = b'note PK\\x05\\x06' + bytes(18) + b' end'\n";
    writeFile(dir.file("make.py"), script);
    std::string output;
    ASSERT_EQ(run(std::string(TAVREL_PYTHON) + " " + quote(dir.file("make.py")) + " " + quote(dir.file("py.zip")),
                  &output),
              0)
        << output;
    // Makes sure the decoy really is in the file. The true end record cannot match, since its
    // entry count is not zero.
    ASSERT_NE(readFile(dir.file("py.zip")).find(sig + std::string(18, '\0')), std::string::npos);
    EXPECT_EQ(readEntry(dir.file("py.zip"), "preview").data, "abc");
}

// A name ends at its first NUL, so the 13 bytes given here, 8 letters, the NUL and 4 more, are
// found as "metadata". Of the two entries called "preview", the one added later is returned.
TEST(ZipFileReader, NamesAreCutAtNulAndTheLastOfARepeatedNameWins)
{
    ScratchDir dir;
    const std::string path = dir.file("names.zip");
    writeFile(path, buildArchive({{"preview", "first"},
                                  {"preview", "second"},
                                  {std::string("metadata\0junk", 13), "cut"}}));
    EXPECT_EQ(readEntry(path, "preview").data, "second");
    EXPECT_EQ(readEntry(path, "metadata").data, "cut");
}

// The constructor itself throws. On Linux a directory can often be opened like a file, so checking
// only that the open succeeded would not catch the second path.
TEST(ZipFileReader, MissingOrNonRegularPathRaisesInvalidFileHandle)
{
    ScratchDir dir;
    for (const std::string& path : std::vector<std::string>{dir.file("missing.zip"), dir.path().string()}) {
        SCOPED_TRACE(path);
        try {
            Partio::ZipFileReader reader(path);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ZIP: Invalid file handle");
        }
    }
}

// Unlike a path that cannot be opened, a file without an end record does not make the constructor
// throw: the reader exists, a message is printed and the lookup gives null. The last row has the
// signature, but only 14 bytes from there to the end, fewer than the 22 a record takes.
TEST(ZipFileReader, FileWithoutEndRecordGivesAnEmptyDirectory)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"empty", "", "ZIP: Invalid read buffer size"},
        {"1 byte", "P", "ZIP: Failed to find zip header"},
        {"3 bytes", "PK\x05", "ZIP: Failed to find zip header"},
        {"text", "just some text, no archive\n", "ZIP: Failed to find zip header"},
        {"signature too near the end", "xxxxPK\x05\x06" + std::string(10, '\0'), "ZIP: Failed to find zip header"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.file("f");
        writeFile(path, c.bytes);
        testing::internal::CaptureStderr();
        Partio::ZipFileReader reader(path);
        EXPECT_EQ(reader.Get_File("preview"), nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// A directory that goes bad ends the directory: what came before stays
// readable and the reader says so once, however many entries the end record
// claims.
TEST(ZipFileReader, DirectoryEndsAtTheFirstHeaderThatIsNotOne)
{
    std::string bytes = buildArchive({{"a", "first"}, {"b", "second"}, {"c", "third"}});
    // Without an archive comment the end record is the last 22 bytes, with the directory's start
    // at offset 16. A central header takes 46 bytes plus its one-letter name, so the third begins
    // 2 * 47 = 94 bytes into the directory.
    const std::size_t end = bytes.size() - 22;
    const std::size_t third = le32(bytes, end + 16) + 2 * (46 + 1);
    ASSERT_EQ(le32(bytes, third), 0x02014B50u);
    bytes[third] = 'X';
    // Both entry counts, for this disk and in total, become 65535, so they cannot tell the reader
    // where to stop.
    for (const std::size_t count : {end + 8, end + 10}) {
        bytes[count] = '\xFF';
        bytes[count + 1] = '\xFF';
    }
    ScratchDir dir;
    writeFile(dir.file("f.zip"), bytes);
    testing::internal::CaptureStderr();
    Partio::ZipFileReader reader(dir.file("f.zip"));
    // The whole output is compared, so a second message would fail the test. It is fetched before
    // the first Get_File, so the message has to come from the constructor.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Did not find global header signature\n");
    for (const auto& [name, content] : {std::pair{"a", "first"}, std::pair{"b", "second"}}) {
        auto stream = reader.Get_File(name);
        ASSERT_NE(stream, nullptr) << name;
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()), content);
    }
    EXPECT_EQ(reader.Get_File("c"), nullptr);
}

// Damaged entries end with a bad stream and a line on the error stream;
// none hangs and none delivers more than the recorded size.
TEST(ZipFileReader, DamagedEntryIsAFailedRead)
{
    const std::string content = sampleBytes(100000);
    const std::string deflated = rawDeflate(content);
    const RawEntry base{"metadata", content};

    struct Case
    {
        const char* label;
        RawEntry entry;
        const char* message; // empty: any line
    };
    std::vector<Case> cases;
    // Each case changes its own copy of base, so damage does not carry over from one row to the
    // next.
    auto add = [&](const char* label, const char* message, auto change) {
        RawEntry e = base;
        change(e);
        cases.push_back({label, e, message});
    };
    add("compressed size recorded too small", "truncated",
        [&](RawEntry& e) { e.compressedSize = static_cast<long long>(deflated.size() / 2); });
    add("deflate data cut short", "truncated",
        [&](RawEntry& e) { e.data = deflated.substr(0, deflated.size() / 2); e.compressedSize = static_cast<long long>(e.data.size()); });
    add("uncompressed size recorded too small", "more data than its recorded size",
        [&](RawEntry& e) { e.uncompressedSize = 1000; });
    add("uncompressed size recorded too large", "size does not match",
        [&](RawEntry& e) { e.uncompressedSize = static_cast<long long>(content.size()) + 1; });
    // Eight bytes are left over after the deflate stream has ended, so the recorded size is wrong
    // although the content is whole.
    add("compressed size recorded too large", "size does not match", [&](RawEntry& e) {
        e.data = deflated + "trailing";
        e.compressedSize = static_cast<long long>(e.data.size());
    });
    add("CRC mismatch", "CRC-32 does not match", [&](RawEntry& e) { e.crc = crcOf(content) ^ 1; });
    // Flips the top bit where the deflated case flips the lowest, so a comparison of only part of
    // the CRC would miss one of them.
    add("CRC mismatch, stored", "CRC-32 does not match", [&](RawEntry& e) {
        e.method = 0;
        e.data = content;
        e.crc = crcOf(content) ^ 0x80000000u;
    });
    add("stored data cut short", "truncated", [&](RawEntry& e) {
        e.method = 0;
        e.data = content.substr(0, 10);
        e.compressedSize = static_cast<long long>(content.size());
    });
    // The low bits of the first byte give block type 3, which deflate reserves as an error, so
    // decoding fails at once.
    add("not deflate data", "gzip error", [&](RawEntry& e) {
        e.data = std::string(64, '\xFF');
        e.compressedSize = 64;
    });
    // The data runs into the directory and the end of the file.
    add("compressed size beyond the end of the file", "", [&](RawEntry& e) {
        e.data = deflated.substr(0, deflated.size() / 2);
        e.compressedSize = static_cast<long long>(deflated.size()) * 2;
    });
    add("unsupported method", "ZIP: got unrecognized compressed data (Supported deflate/uncompressed)",
        [&](RawEntry& e) { e.method = 12; });

    ScratchDir dir;
    for (const Case& c : cases) {
        for (const bool bulk : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (bulk ? ", bulk" : ", by character"));
            const std::string path = dir.file("bad.zip");
            writeFile(path, buildArchive({c.entry}));
            testing::internal::CaptureStderr();
            const Read r = readEntry(path, "metadata", bulk);
            const std::string err = testing::internal::GetCapturedStderr();
            // A damaged entry still counts as found, even with an unsupported method: Get_File
            // returns a stream that is or turns bad, not null.
            EXPECT_TRUE(r.found);
            EXPECT_TRUE(r.bad);
            EXPECT_LE(r.data.size(), content.size());
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        }
    }
}

TEST(ZipFileReader, LocalHeaderGovernsTheData)
{
    // The directory claims a stored entry; the local header deflates.
    ScratchDir dir;
    std::string bytes = buildArchive({{"preview", "hello hello hello"}});
    const std::size_t end = bytes.size() - 22;
    const std::size_t central = le32(bytes, end + 16);
    // Deflate's method number 8 fits in the low byte, so clearing this one byte is enough to say
    // stored. A reader that went by it would hand out the raw deflate bytes.
    bytes[central + 10] = 0; // method in the central header only
    const std::string path = dir.file("z.zip");
    writeFile(path, bytes);
    const Read r = readEntry(path, "preview");
    EXPECT_FALSE(r.bad);
    EXPECT_EQ(r.data, "hello hello hello");
}

TEST(ZipFileReader, EntriesCanBeReadOneAfterAnotherAndAgain)
{
    ScratchDir dir;
    const std::string path = dir.file("z.zip");
    writeFile(path, buildArchive({{"a", sampleBytes(5000)}, {"b", "bee", 0}}));
    Partio::ZipFileReader reader(path);
    // b lies behind a in the file and is read again after it, so Get_File has to go to the entry's
    // own position and start afresh. The stream is destroyed with each pass, so no two are open
    // together.
    for (const char* name : {"b", "a", "b"}) {
        std::unique_ptr<std::istream> stream = reader.Get_File(name);
        ASSERT_NE(stream, nullptr);
        const std::string data((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(data, std::string(name) == "a" ? sampleBytes(5000) : "bee");
    }
}

// Put-back of the last bytes delivered works across refills.
TEST(ZipFileReader, PutBackAcrossARefill)
{
    ScratchDir dir;
    const std::string content = sampleBytes(2000);
    const std::string path = dir.file("z.zip");
    writeFile(path, buildArchive({{"a", content}}));
    Partio::ZipFileReader reader(path);
    std::unique_ptr<std::istream> stream = reader.Get_File("a");
    // Reading 508 bytes and then one more leaves the position at 509. Four ungets go back across
    // the refill to 505, so that byte comes next.
    char buffer[508];
    ASSERT_TRUE(stream->read(buffer, sizeof buffer));
    // get returns the byte as a value from 0 to 255, so the expected char is cast; where char is
    // signed, bytes from 0x80 up would otherwise compare as negative.
    ASSERT_EQ(stream->get(), static_cast<unsigned char>(content[508])); // next refill
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(stream->unget());
    }
    EXPECT_EQ(stream->get(), static_cast<unsigned char>(content[505]));

    // The same after a bulk read.
    std::string bulk(1000, '\0');
    // The position is 506 after the get above, so this read covers 506 to 1505, and four ungets
    // from 1506 lead back to 1502. Bulk bytes can bypass the stream's buffer, so their tail has to
    // be kept for put-back.
    ASSERT_TRUE(stream->read(bulk.data(), 1000));
    EXPECT_EQ(bulk, content.substr(506, 1000));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(stream->unget());
    }
    EXPECT_EQ(stream->get(), static_cast<unsigned char>(content[1502]));
}
