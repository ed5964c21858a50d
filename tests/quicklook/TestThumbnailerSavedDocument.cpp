// Documents written by the kernel's own save, thumbnailed by the installed
// host as a file manager runs it.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>

#include "QuickLookInstalledHost.h"
#include "QuickLookTestDocuments.h"
#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"

namespace docs = QuickLookTestDocuments;
namespace fs = std::filesystem;

namespace {

using namespace QuickLookInstalledHost;

// Ties the two ends together: save writes a document through the kernel's serializer, and the
// installed program then reads that file. A change of format on one side alone shows up here.
class ThumbnailerSavedDocument : public testing::Test {
protected:
    void SetUp() override { dir = docs::freshDirectory("ql-saved"); }
    void TearDown() override { fs::remove_all(dir); }

    // A document with one project and one item, saved with picture.
    bool save(const fs::path& path, TLImage* picture) {
        // Returns the result instead of asserting, so that the calling test can stop with
        // ASSERT_TRUE. A null picture saves the same document without one.
        TLDocument document;
        auto* project = new TLProject(&document);
        document.addChild(project);
        project->setTitle("Launch");
        auto* item = new TLItem(project);
        item->setStartDate(document.getStartDate());
        // Dates are in seconds, so 3 * 86400 = 259200 makes the item three days long.
        item->setFinishDate(document.getStartDate() + 3 * 86400);
        item->setTitle("Prepare");
        project->addChild(item);
        TLSerializeContext context;
        return context.saveToFile(path.string(), &document, picture, true);
    }

    fs::path dir;
};

TEST_F(ThumbnailerSavedDocument, SavedPictureBecomesTheThumbnail) {
    // The picture has 64 by 64 pixels but a stated size of 150 by 150, so the 128 pixel thumbnail
    // matches neither number and has to be scaled.
    auto picture = TLImage::imageWithPixels(64, 64, docs::quadPixels(64), 150, 150);
    ASSERT_NE(picture, nullptr);
    const fs::path document = dir / "saved plan.tvd";
    ASSERT_TRUE(save(document, picture.get()));

    Result r = runAsFileManager(128, docs::fileURI(document), dir / "out.png");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    QImage png(QString::fromStdString((dir / "out.png").string()), "PNG");
    ASSERT_EQ(png.size(), QSize(128, 128));
    // 32 and 96 are a quarter and three quarters of 128, the middles of the four quadrants.
    EXPECT_EQ(png.pixelColor(32, 32), QColor(255, 0, 0));
    EXPECT_EQ(png.pixelColor(96, 32), QColor(0, 255, 0));
    EXPECT_EQ(png.pixelColor(32, 96), QColor(0, 0, 255));
    EXPECT_EQ(png.pixelColor(96, 96), QColor(255, 255, 255));
}

TEST_F(ThumbnailerSavedDocument, DocumentSavedWithoutAPictureGetsNoThumbnail) {
    const fs::path document = dir / "bare.tvd";
    // Only the picture differs from the test above, so the exit code of 1 comes from its absence.
    ASSERT_TRUE(save(document, nullptr));
    Result r = runAsFileManager(128, docs::fileURI(document), dir / "out.png");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}

}  // namespace
