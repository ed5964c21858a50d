// tavrel-thumbnailer as installed and as a file manager runs it: the Exec
// line of the installed thumbnailer entry with its fields filled in.

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "QuickLookInstalledHost.h"
#include "QuickLookTestDocuments.h"

namespace docs = QuickLookTestDocuments;
namespace fs = std::filesystem;

namespace {

using namespace QuickLookInstalledHost;

// Each test works in a directory of its own, made fresh in SetUp. If the installed program is
// missing, SetUp stops before dir is set; TearDown still runs, and remove_all on an empty path
// removes nothing.
class ThumbnailerHost : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kPrefix / "bin/tavrel-thumbnailer")) << "install step did not run";
        dir = docs::freshDirectory("ql-host");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ThumbnailerHost, InstalledEntryNamesTheProgramAndBothDocumentTypes) {
    auto entry = thumbnailerEntry();
    // The fields come in the order size, input URI, output path, which is also the order in which
    // runAsFileManager takes its arguments.
    EXPECT_EQ(entry["Exec"], "tavrel-thumbnailer -s %s %u %o");
    EXPECT_EQ(entry["TryExec"], "tavrel-thumbnailer");
    EXPECT_EQ(entry["MimeType"], "application/x-tavrel-document;application/x-tavrel-template;");
}

TEST_F(ThumbnailerHost, FileManagerCallWritesTheStoredPictureWithinTheSize) {
    struct Case {
        const char* fileName;
        float width, height;
        int size;
        int pixelWidth, pixelHeight;
    };
    // The longer side takes the requested size and the other follows the picture's ratio: 300 by
    // 150 at 512 gives 512 by 512 * 150 / 300 = 256, and 150 by 300 at 100 gives 50 by 100. One
    // name holds a space and an accented letter, so the URI has to carry both through to the
    // program.
    const Case cases[] = {
        {"plan.tvd", 150, 150, 128, 128, 128},
        {"my plan é.tvd", 150, 150, 256, 256, 256},
        {"wide plan.tvdtemplate", 300, 150, 512, 512, 256},
        {"tall.tvd", 150, 300, 100, 50, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const fs::path document = dir / c.fileName;
        const fs::path output = dir / "out.png";
        // The cases share one output path, so a picture left by the case before must not pass for
        // this one's.
        fs::remove(output);
        docs::writeDocument(document, docs::quadPNG(c.width, c.height, 64));
        Result r = runAsFileManager(c.size, docs::fileURI(document), output);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        QImage png(QString::fromStdString(output.string()), "PNG");
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(png.width(), c.pixelWidth);
        EXPECT_EQ(png.height(), c.pixelHeight);
        // The samples sit at the middle of each quadrant, away from edges that scaling may blend;
        // at 512 by 256 the first one is (128, 64). Four different colours make a flipped or
        // turned picture fail.
        const int w = png.width(), h = png.height();
        EXPECT_EQ(png.pixelColor(w / 4, h / 4), QColor(255, 0, 0));
        EXPECT_EQ(png.pixelColor(3 * w / 4, h / 4), QColor(0, 255, 0));
        EXPECT_EQ(png.pixelColor(w / 4, 3 * h / 4), QColor(0, 0, 255));
        EXPECT_EQ(png.pixelColor(3 * w / 4, 3 * h / 4), QColor(255, 255, 255));
    }
}

// Reads with pread at the count of bytes collected so far, so reading starts at offset 0 wherever
// the descriptor's own position stands and leaves that position alone. The loop ends at the end of
// the file or on an error, and in both cases returns what it has.
std::string readAll(int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// Bytes that do not decode give a null image of size 0 by 0, so the size test fails first and
// pixelColor is not called on it. For a side of 128 the samples are (32, 32) and (96, 96), the red
// and the white quadrant.
bool isTheQuad(const std::string& bytes, int side) {
    QImage png = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "PNG");
    return png.size() == QSize(side, side) && png.pixelColor(side / 4, side / 4) == QColor(255, 0, 0) &&
           png.pixelColor(3 * side / 4, 3 * side / 4) == QColor(255, 255, 255);
}

// The way a desktop thumbnail service runs us: it creates the output file,
// keeps it open, and reads the picture back through its own descriptor.
TEST_F(ThumbnailerHost, ServiceReadsThePictureThroughTheDescriptorItKept) {
    const fs::path document = dir / "plan.tvd";
    const fs::path output = dir / "service-output.png";
    docs::writeDocument(document, docs::quadPNG(150, 150, 64));
    // O_EXCL makes the open fail if the file is already there, so this descriptor belongs to a
    // new, empty file. O_CLOEXEC keeps it from being inherited across exec; the program is given
    // only the path.
    const int fd = open(output.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // The inode is noted before the run and compared at the end. A program that wrote elsewhere
    // and renamed the result over the output would leave this descriptor on the old, empty file,
    // and readAll would return nothing.
    struct stat kept {};
    ASSERT_EQ(fstat(fd, &kept), 0);

    Result r = runAsFileManager(128, docs::fileURI(document), output);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string throughDescriptor = readAll(fd);
    close(fd);
    EXPECT_TRUE(isTheQuad(throughDescriptor, 128)) << throughDescriptor.size() << " bytes through the descriptor";

    std::ifstream byPath(output, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(byPath)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, throughDescriptor);
    struct stat st {};
    ASSERT_EQ(stat(output.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, kept.st_ino) << "the output file was replaced";
}

// A rendering that fails leaves OUTPUT as it was; a write that fails part
// way leaves it empty, never holding a cut picture.
TEST_F(ThumbnailerHost, FailuresLeaveOutputWholeOrEmpty) {
    // The archive holds no preview entry, so there is nothing to render and the program has to
    // give up before it empties the output.
    docs::writeArchive(dir / "nopreview.tvd", {{"metadata", "{}"}});
    const fs::path output = dir / "out.png";
    docs::writeFile(output, "what the service had");
    Result r = runAsFileManager(128, docs::fileURI(dir / "nopreview.tvd"), output);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    std::ifstream before(output, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>()),
              "what the service had");

    // A file size limit of 512 bytes cuts the write short; the signal it
    // raises is ignored so that the program sees the failed write.
    docs::writeDocument(dir / "plan.tvd", docs::quadPNG(150, 150, 64));
    // The old text is put back so that a size of 0 afterwards shows the run emptied the file, not
    // that it was empty from the start.
    docs::writeFile(output, "what the service had");
    // The second "sh" becomes $0, so "$@" begins at the program's name. An ignored signal stays
    // ignored across exec, and because exec replaces the shell, the exit code is the program's
    // own.
    r = QuickLookProcess::run({"sh", "-c", "ulimit -f 1; trap '' XFSZ; exec \"$@\"", "sh", "tavrel-thumbnailer", "-s",
                               "1024", (dir / "plan.tvd").string(), output.string()},
                              {{"PATH", searchPath()}}, kNoDisplay);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(fs::file_size(output), 0u);

    // The same run without the limit writes more than the limit allowed, so
    // the failure above was a cut write.
    r = runHost({"-s", "1024", (dir / "plan.tvd").string(), output.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GT(fs::file_size(output), 512u);
}

TEST_F(ThumbnailerHost, DocumentsWithoutAPictureExitOneAndWriteNothing) {
    docs::writeFile(dir / "text.tvd", "plain words");
    docs::writeArchive(dir / "nopreview.tvd", {{"metadata", "{}"}});
    docs::writeDocument(dir / "notpng.tvd", "not a picture");
    // The inputs fail in different ways: a missing file, plain text, an archive without a preview
    // entry, a preview that is not a PNG, and a URI of another scheme. No case creates out.png
    // beforehand, so finding it would mean the program did.
    const std::string uris[] = {
        docs::fileURI(dir / "absent.tvd"),
        docs::fileURI(dir / "text.tvd"),
        docs::fileURI(dir / "nopreview.tvd"),
        docs::fileURI(dir / "notpng.tvd"),
        "sftp://host" + (dir / "notpng.tvd").string(),
    };
    for (const std::string& uri : uris) {
        SCOPED_TRACE(uri);
        Result r = runAsFileManager(128, uri, dir / "out.png");
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_FALSE(fs::exists(dir / "out.png"));
    }
}

TEST_F(ThumbnailerHost, PathsPreviewsAndTheDefaultSize) {
    docs::writeDocument(dir / "plan.tvd", docs::quadPNG(150, 150, 64));
    struct Case {
        std::vector<std::string> args;
        int pixels;
    };
    const std::string in = (dir / "plan.tvd").string();
    const std::string out = (dir / "out.png").string();
    // Input may be a plain path or a file URI, --preview is accepted with or without a size, and
    // "--" ends the options. Where -s is absent the picture comes out at 256.
    for (const Case& c : {Case{{in, out}, 256}, Case{{"--preview", in, out}, 256},
                          Case{{"-s", "64", "--preview", docs::fileURI(in), out}, 64},
                          Case{{"-s", "32", "--", in, out}, 32}}) {
        fs::remove(out);
        Result r = runHost(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        QImage png(QString::fromStdString(out), "PNG");
        EXPECT_EQ(png.size(), QSize(c.pixels, c.pixels));
        EXPECT_EQ(png.pixelColor(c.pixels / 4, c.pixels / 4), QColor(255, 0, 0));
    }
}

TEST_F(ThumbnailerHost, CommandLineMistakesExitOneAndWriteNothing) {
    docs::writeDocument(dir / "plan.tvd", docs::quadPNG(150, 150, 64));
    const std::string in = (dir / "plan.tvd").string();
    const std::string out = (dir / "out.png").string();
    // In {"-s", in, out} the option takes the input path as its value, which is no number and
    // leaves a single path. "12abc" shows that the whole argument must be a number, and 0, -5 and
    // 100000 lie outside the accepted range. As no case may write out, nothing has to be removed
    // between runs.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {in},
        {in, out, "extra"},
        {"-s", in, out},
        {"-s", "0", in, out},
        {"-s", "-5", in, out},
        {"-s", "12abc", in, out},
        {"-s", "100000", in, out},
        {"--size=64", in, out},
        {in, (dir / "no such folder" / "out.png").string()},
    };
    for (const auto& args : cases) {
        Result r = runHost(args);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
