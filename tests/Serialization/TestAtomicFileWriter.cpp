/*
 * Checks that a save either replaces the target completely or leaves it as it was, with no other
 * file beside it. Most tests save archive A, make the save of B fail through injected errors or
 * real file system limits, then compare the old bytes and the directory listing. The first test
 * begins with a fault-free save that counts the write calls, and those counts set how many faults
 * are injected later. Others cover permission bits, symbolic links and a writer destroyed without
 * a commit.
 */
#include "FaultyFileOperations.h"
#include "Serialization/TLAtomicFileWriter.h"
#include "Serialization/TLSerializeHelpers.h"
#include "Serialization/Zip/ZipFileReader.h"
#include "Serialization/Zip/ZipFileWriter.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

using namespace ziptest;

namespace
{

// Bytes that do not deflate, so the archive takes several 1 MiB writes.
std::string noise(std::size_t size, unsigned seed)
{
    // The generator gives the same sequence for the same seed, so equal arguments give equal bytes
    // and a failing run can be repeated. Only the low byte of each 32-bit value is kept.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

std::vector<std::string> filesIn(const std::filesystem::path& dir)
{
    // The iterator also yields names that begin with a dot, so a leftover hidden temporary shows
    // up in the result.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; without the sort the comparisons with fixed lists could fail
    // at random.
    std::sort(names.begin(), names.end());
    return names;
}

std::string entryOf(const std::string& path, const std::string& name)
{
    Partio::ZipFileReader reader(path);
    auto stream = reader.Get_File(name);
    // The marker keeps an absent entry apart from one that is present but empty.
    return stream ? std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>())
                  : "<missing>";
}

const std::string kJsonA = "{\"Title\":\"old plan\"}";
const std::string kJsonB = "{\"Title\":\"new plan\"}";

// Saves A, then for every call of every kind that B's save makes, fails that
// one call: A must stay byte for byte and nothing else may be left beside it.
TEST(AtomicReplace, AnyFailedCallLeavesTheOldFileAndNoTemporary)
{
    ScratchDir dir;
    const std::string path = dir.file("plan.tvd");
    ASSERT_EQ(TLSerializeHelpers::compress(kJsonA, noise(100, 1), path, TLFileOperations::system()),
              TLSaveResult::Saved);
    ::chmod(path.c_str(), 0640);
    const std::string oldBytes = readFile(path);
    // 3 << 20 is 3 MiB. Base64 makes it 4 MiB of text carrying 6 random bits per character, so
    // deflate cannot get it much below 3 MiB again. That is what makes the save take several
    // writes.
    const std::string pngB = noise(3 << 20, 2);

    // Default construction leaves the fault index at -1 while calls count from 0, so nothing fails
    // and the object only counts.
    FaultyFileOperations counting;
    ScratchDir probe;
    // Saved in a directory of its own, so A stays in place; the result is also the reference for
    // the byte comparison at the end.
    ASSERT_EQ(TLSerializeHelpers::compress(kJsonB, pngB, probe.file("plan.tvd"), counting), TLSaveResult::Saved);
    // The directory sync after the rename is not part of the replace.
    const int fileSyncs = 1;
    ASSERT_GE(counting.counts[FileCall::Write], 4);

    struct Case
    {
        FileCall call;
        int calls;
        TLSaveResult result;
    };
    // A failure to create the temporary has its own result; a failure in a later step gives
    // DataError. The write count comes from the counting run, so the loop below reaches the last
    // write as well as the first.
    const Case cases[] = {
        {FileCall::MakeTemporary, 1, TLSaveResult::NoTemporaryFile},
        {FileCall::Write, counting.counts[FileCall::Write], TLSaveResult::DataError},
        {FileCall::Fchmod, 1, TLSaveResult::DataError},
        {FileCall::Fsync, fileSyncs, TLSaveResult::DataError},
        {FileCall::Close, 1, TLSaveResult::DataError},
        {FileCall::Rename, 1, TLSaveResult::DataError},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        for (const int error : {ENOSPC, EIO}) {
            // The same path serves each round, because a failed save has to leave A there for the
            // next one. With 4 writes, for example, the write case runs 2 x 4 = 8 saves.
            for (int index = 0; index < c.calls; ++index) {
                SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(c.call) << " #" << index
                                                << " errno " << error);
                // A new object for each round starts the call counts at 0 again, which the index
                // relies on.
                FaultyFileOperations faulty(c.call, index, error);
                EXPECT_EQ(TLSerializeHelpers::compress(kJsonB, pngB, path, faulty), c.result);
                EXPECT_EQ(readFile(path), oldBytes);
                EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"plan.tvd"});
            }
        }
    }
    testing::internal::GetCapturedStderr();

    // Without a fault the file is exactly B, with A's permission bits.
    FaultyFileOperations shortWrites;
    // At most 1000 bytes are accepted per call, so the writer has to carry on from where the last
    // write stopped, over 3000 times for this archive.
    shortWrites.shortWrites = 1000;
    EXPECT_EQ(TLSerializeHelpers::compress(kJsonB, pngB, path, shortWrites), TLSaveResult::Saved);
    // Byte equality needs saves of equal input to give equal archives, so nothing in them may
    // depend on the time or the path.
    EXPECT_EQ(readFile(path), readFile(probe.file("plan.tvd")));
    EXPECT_EQ(entryOf(path, "metadata"), kJsonB);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"plan.tvd"});
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions, set to 0640 on A before the
    // first replace.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(AtomicReplace, NewFileTakesTheUmaskAndALinkKeepsPointingAtTheSavedFile)
{
    ScratchDir dir;
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(TLSerializeHelpers::compress(kJsonA, "", dir.file("new.tvd")));
    ::umask(mask);
    struct stat st{};
    ASSERT_EQ(::stat(dir.file("new.tvd").c_str(), &st), 0);
    // 0666 without the bits of 027 is 0640. The 0600 that mkstemp gives a temporary would fail
    // here.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    std::filesystem::create_directory(dir.file("real"));
    // The target is relative to the link's own directory, and the link dangles until the rename on
    // the next line.
    std::filesystem::create_symlink("real/new.tvd", dir.file("link.tvd"));
    std::filesystem::rename(dir.file("new.tvd"), dir.file("real/new.tvd"));
    ASSERT_TRUE(TLSerializeHelpers::compress(kJsonB, "", dir.file("link.tvd")));
    // Renaming onto the link's own path would have put a regular file in its place; the save has
    // to go to the link's target.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.tvd")));
    EXPECT_EQ(entryOf(dir.file("real/new.tvd"), "metadata"), kJsonB);
    EXPECT_EQ(filesIn(dir.file("real")), std::vector<std::string>{"new.tvd"});
}

// Failures the file system itself gives, which root cannot bypass.
TEST(AtomicReplace, RealFailuresLeaveEverythingAsItWas)
{
    ScratchDir dir;
    writeFile(dir.file("plain"), "a regular file");
    std::filesystem::create_directory(dir.file("folder.tvd"));
    writeFile(dir.file("folder.tvd/inside"), "kept");
    testing::internal::CaptureStderr();
    // A regular file stands where a directory is needed, and in the next call the directory does
    // not exist, so no temporary can be created in either case.
    EXPECT_EQ(TLSerializeHelpers::compress(kJsonB, "", dir.file("plain") + "/doc.tvd", TLFileOperations::system()),
              TLSaveResult::NoTemporaryFile);
    EXPECT_EQ(TLSerializeHelpers::compress(kJsonB, "", dir.file("missing/doc.tvd"), TLFileOperations::system()),
              TLSaveResult::NoTemporaryFile);
    // The target is a directory that is not empty, which a rename cannot replace with a file.
    EXPECT_EQ(TLSerializeHelpers::compress(kJsonB, "", dir.file("folder.tvd"), TLFileOperations::system()),
              TLSaveResult::DataError);
    // A device is never replaced, not even by root.
    EXPECT_EQ(TLSerializeHelpers::compress(kJsonB, "", "/dev/null", TLFileOperations::system()),
              TLSaveResult::DataError);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(dir.file("plain")), "a regular file");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"folder.tvd", "plain"}));
    EXPECT_EQ(filesIn(dir.file("folder.tvd")), std::vector<std::string>{"inside"});
    struct stat st{};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(AtomicReplace, FullFileSystemLeavesTheOldFile)
{
    ScratchDir dir;
    const std::string mountPoint = dir.file("small");
    std::filesystem::create_directory(mountPoint);
    // Mounting needs privileges, so the test is skipped where the call is refused.
    if (::mount("tavrel-test", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
    }
    const std::string path = mountPoint + "/plan.tvd";
    // The checks from here on are EXPECT, not ASSERT: a fatal one would return before the unmount
    // below.
    EXPECT_EQ(TLSerializeHelpers::compress(kJsonA, noise(100, 3), path, TLFileOperations::system()),
              TLSaveResult::Saved);
    const std::string oldBytes = readFile(path);
    testing::internal::CaptureStderr();
    // 1 MiB of noise cannot fit into 256 KiB, while A with its 100 bytes did.
    EXPECT_EQ(TLSerializeHelpers::compress(kJsonB, noise(1 << 20, 4), path, TLFileOperations::system()),
              TLSaveResult::DataError);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(path), oldBytes);
    EXPECT_EQ(filesIn(mountPoint), std::vector<std::string>{"plan.tvd"});
    ::umount(mountPoint.c_str());
}

// The writer on its own: a replace that is never committed leaves nothing.
TEST(AtomicReplace, UncommittedWriterRemovesItsTemporary)
{
    ScratchDir dir;
    writeFile(dir.file("a"), "old");
    {
        TLAtomicFileWriter writer(dir.file("a"));
        ASSERT_TRUE(writer.open());
        // rfind with position 0 is a prefix test: the temporary for "a" has a name that starts
        // with ".a.".
        EXPECT_EQ(std::filesystem::path(writer.temporaryPath()).filename().string().rfind(".a.", 0), 0u);
        EXPECT_TRUE(writer.write("new"));
    }
    EXPECT_EQ(readFile(dir.file("a")), "old");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"a"});
    {
        // The archive writer too, when its Close is never reached.
        FaultyFileOperations faulty(FileCall::Write, 0, ENOSPC);
        // The operations object is declared before the writer, so it is destroyed after it.
        Partio::ZipFileWriter writer(std::make_unique<TLAtomicFileWriter>(dir.file("a"), faulty));
        {
            auto stream = writer.Add_File("metadata");
            *stream << "new";
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writer.Close());
        // A second Close must not turn the earlier failure into a success.
        EXPECT_FALSE(writer.Close());
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(readFile(dir.file("a")), "old");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"a"});
}

} // namespace
