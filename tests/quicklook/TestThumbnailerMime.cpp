// The installed MIME package, compiled by update-mime-database into a data
// directory of its own and read by real clients of the shared database.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QMimeType>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
        makeDatabase(root / "data/mime", {kPrefix / "share/mime/packages/tavrel.xml"});
        // As installed beside the system's own types: one compiled database.
        makeDatabase(root / "merged/mime",
                     {kPrefix / "share/mime/packages/tavrel.xml", "/usr/share/mime/packages/freedesktop.org.xml"});
        fs::create_directories(root / "home");

        docs::writeDocument(root / "plan.tvd", docs::quadPNG(150, 150));
        docs::writeDocument(root / "weekly.tvdtemplate", docs::quadPNG(150, 150));
        docs::writeDocument(root / "PLAN.TVD", docs::quadPNG(150, 150));
        // Without a name to go by, the content decides.
        fs::copy_file(root / "plan.tvd", root / "plan copy");
        docs::writeArchive(root / "other archive", {{"preview", "x"}, {"metadata", "{}"}});
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    static void makeDatabase(const fs::path& mime, const std::vector<fs::path>& packages) {
        fs::create_directories(mime / "packages");
        for (const fs::path& package : packages) fs::copy_file(package, mime / "packages" / package.filename());
        auto r = QuickLookProcess::run({"update-mime-database", mime.string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(fs::exists(mime / "mime.cache"));
    }

    // Our database first, the system's after it for the parent types.
    static std::string dataDirs() { return (root / "data").string() + ":/usr/local/share:/usr/share"; }

    static std::string gioInfo(const std::string& file) {
        auto r = QuickLookProcess::run(
            {"gio", "info", "-a", "standard::content-type,standard::icon", (root / file).string()},
            {{"XDG_DATA_DIRS", dataDirs()}, {"XDG_DATA_HOME", (root / "home").string()}, {"GIO_USE_VFS", "local"}});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }

    static fs::path root;
};

fs::path ThumbnailerMime::root;

struct Detection {
    const char* file;
    const char* mimeType;
    const char* icons;  // as gio lists them, the icon themes' fallbacks left out
};

const Detection kDetections[] = {
    {"plan.tvd", "application/x-tavrel-document", "application-x-tavrel-document, package-x-generic"},
    {"PLAN.TVD", "application/x-tavrel-document", "application-x-tavrel-document, package-x-generic"},
    {"weekly.tvdtemplate", "application/x-tavrel-template", "application-x-tavrel-template, package-x-generic"},
    {"plan copy", "application/x-tavrel-document", "application-x-tavrel-document, package-x-generic"},
    {"other archive", "application/zip", "application-zip, package-x-generic"},
};

TEST_F(ThumbnailerMime, GioSeesTheDocumentTypesByNameAndByContent) {
    for (const Detection& d : kDetections) {
        const std::string info = gioInfo(d.file);
        EXPECT_NE(info.find(std::string("standard::content-type: ") + d.mimeType + "\n"), std::string::npos)
            << d.file << ": " << info;
        EXPECT_NE(info.find(std::string("standard::icon: ") + d.icons + ","), std::string::npos)
            << d.file << ": " << info;
    }
}

// Qt 6.4 takes the magic match of the last data directory that has one,
// whatever its priority, so it is asked of the merged database alone.
TEST_F(ThumbnailerMime, QtSeesTheDocumentTypesAsKindsOfZip) {
    // Read once per process, so set before the first lookup.
    setenv("XDG_DATA_DIRS", (root / "merged").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
    QMimeDatabase db;
    for (const Detection& d : kDetections) {
        QMimeType type = db.mimeTypeForFile(QString::fromStdString((root / d.file).string()));
        EXPECT_EQ(type.name().toStdString(), d.mimeType) << d.file;
        EXPECT_TRUE(type.inherits("application/zip") || type.name() == "application/zip") << d.file;
    }
    EXPECT_EQ(db.mimeTypeForName("application/x-tavrel-document").comment().toStdString(), "Tavrel document");
}

// Every size of both icons, found the way a Qt file dialog looks up the
// icon a MIME type names.
TEST(ThumbnailerIcons, EachTypeHasItsIconAtEverySize) {
    const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    int argc = 1;
    char name0[] = "test";
    char* argv[] = {name0, nullptr};
    QGuiApplication app(argc, argv);
    // The theme's folders are described by the system's hicolor index.
    QIcon::setThemeSearchPaths({QString::fromStdString((kPrefix / "share/icons").string()), "/usr/share/icons"});
    QIcon::setThemeName("hicolor");
    // The names the types give by default, as gio lists them above.
    for (const char* icon : {"application-x-tavrel-document", "application-x-tavrel-template"}) {
        const QString name = QString::fromLatin1(icon);
        SCOPED_TRACE(icon);
        ASSERT_TRUE(QIcon::hasThemeIcon(name));
        const QList<QSize> found = QIcon::fromTheme(name).availableSizes();
        for (int size : sizes) {
            const fs::path file = kPrefix / "share/icons/hicolor" /
                                  (std::to_string(size) + "x" + std::to_string(size)) / "mimetypes" /
                                  (name.toStdString() + ".png");
            QImage image(QString::fromStdString(file.string()), "PNG");
            EXPECT_EQ(image.size(), QSize(size, size)) << file;
            EXPECT_TRUE(image.hasAlphaChannel()) << file;
            EXPECT_TRUE(found.contains(QSize(size, size))) << size;
        }
    }
}

}  // namespace
