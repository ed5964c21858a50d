// The installed MIME package, compiled by update-mime-database into a data
// directory of its own and read by real clients of the shared database.

#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <QMimeType>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "QuickLookProcess.h"
#include "QuickLookTestDocuments.h"

namespace docs = QuickLookTestDocuments;
namespace fs = std::filesystem;

namespace {

const fs::path kPrefix = TAVREL_QUICKLOOK_INSTALL_PREFIX;

class ThumbnailerMime : public testing::Test {
protected:
    static void SetUpTestSuite() {
        root = docs::freshDirectory("ql-mime");
        fs::create_directories(root / "data/mime/packages");
        fs::create_directories(root / "home");
        fs::copy_file(kPrefix / "share/mime/packages/tavrel.xml", root / "data/mime/packages/tavrel.xml");
        auto r = QuickLookProcess::run({"update-mime-database", (root / "data/mime").string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(fs::exists(root / "data/mime/mime.cache"));

        docs::writeDocument(root / "plan.tvd", docs::quadPNG(150, 150));
        docs::writeDocument(root / "weekly.tvdtemplate", docs::quadPNG(150, 150));
        docs::writeDocument(root / "PLAN.TVD", docs::quadPNG(150, 150));
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    // Our database first, the system's after it for the parent types.
    static std::string dataDirs() { return (root / "data").string() + ":/usr/local/share:/usr/share"; }

    static fs::path root;
};

fs::path ThumbnailerMime::root;

struct Detection {
    const char* file;
    const char* mimeType;
};

const Detection kDetections[] = {
    {"plan.tvd", "application/x-tavrel-document"},
    {"PLAN.TVD", "application/x-tavrel-document"},
    {"weekly.tvdtemplate", "application/x-tavrel-template"},
};

TEST_F(ThumbnailerMime, GioSeesTheDocumentTypes) {
    for (const Detection& d : kDetections) {
        auto r = QuickLookProcess::run({"gio", "info", "-a", "standard::content-type", (root / d.file).string()},
                                       {{"XDG_DATA_DIRS", dataDirs()},
                                        {"XDG_DATA_HOME", (root / "home").string()},
                                        {"GIO_USE_VFS", "local"}});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("standard::content-type: ") + d.mimeType + "\n"), std::string::npos)
            << d.file << ": " << r.output;
    }
}

TEST_F(ThumbnailerMime, QtSeesTheDocumentTypesAsKindsOfZip) {
    // Read once per process, so set before the first lookup.
    setenv("XDG_DATA_DIRS", dataDirs().c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
    QMimeDatabase db;
    for (const Detection& d : kDetections) {
        QMimeType type = db.mimeTypeForFile(QString::fromStdString((root / d.file).string()));
        EXPECT_EQ(type.name().toStdString(), d.mimeType) << d.file;
        EXPECT_TRUE(type.inherits("application/zip")) << d.file;
    }
    EXPECT_EQ(db.mimeTypeForName("application/x-tavrel-document").comment().toStdString(), "Tavrel document");
}

}  // namespace
