/*
 * Tests the start window that shows documents as a grid of picture tiles under a Templates and a
 * Recents tab. The window tests build a Shell and a temporary folder, fill the folder with
 * documents, then move the shell's clock forward so that the first tab fills after its delay.
 * Tiles appear as soon as the folder is listed, while their pictures arrive later from a reader,
 * so waitForPictures has to run before images are compared. The remaining checks cover the
 * remembered tab, clicks on tiles and the link, and the window's closing and return.
 */
#include <chrono>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/IUserDefaults.h"
#include "Serialization/TLImage.h"
#include "shell/TLAboutLinkButton.h"
#include "shell/TLGalleryWindow.h"
#include "shell/TLNavigationButton.h"
#include "shell/TLNavigationContentView.h"
#include "shell/TLNavigationSelectorButton.h"
#include "shell/TLNavigationTableDelegate.h"
#include "shell/TLTilePictureReader.h"
#include "shell/UITLWindowController.h"
#include "ShellTestSupport.h"

namespace {

using Delegate = TLNavigationTableDelegate;

std::int64_t today()
{
    return startOfDay(TLSystemClock::shared().now());
}

// A document whose stored picture is a small solid square.
std::string writeDocumentWithPicture(const std::string& path)
{
    // The 8 x 8 picture takes 256 bytes, four to a pixel. They start at zero and the loop sets
    // only the first and fourth of each group, which gives an opaque (200, 0, 0) that the tile
    // test reads back at pixel (3, 3).
    TLDocument document;
    document.setStartDate(today());
    document.setFinishDate(today() + 40 * kDay);
    std::vector<std::uint8_t> pixels(8 * 8 * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 3] = 255;
    }
    auto picture = TLImage::imageWithPixels(8, 8, std::move(pixels), 8, 8);
    TLSerializeContext context;
    // An EXPECT and not an ASSERT, because an ASSERT returns without a value and cannot be used in
    // a function that returns a string.
    EXPECT_TRUE(context.saveToFile(path, &document, picture.get(), true));
    return path;
}

// Lets the reader finish and then runs the pending Qt events, so that results queued for this
// thread reach the tiles. A failed ASSERT leaves only this helper; the calling test goes on.
void waitForPictures(TLGalleryWindow* window)
{
    ASSERT_TRUE(window->navigationDelegate().pictureReader().waitForDone(10000));
    QApplication::processEvents();
}

// Gives the last path component of each tile's identifier in tile order, so a caller that compares
// without sorting also checks the order.
std::vector<std::string> tileNames(TLGalleryWindow* window)
{
    std::vector<std::string> names;
    for (TLNavigationButton* tile : window->navigationDelegate().tiles())
        names.push_back(std::filesystem::path(tile->identifier()).filename().string());
    return names;
}

// Opens the start window on a templates folder of the test's own and
// shows its first tab.
TLGalleryWindow* openStartWindow(Shell& shell, const std::filesystem::path& templates)
{
    // The order matters: the window exists only once it is shown, and the folder must be set
    // before the clock passes the delay, since that is when the tab is filled.
    shell.delegate->showStartWindow();
    TLGalleryWindow* window = shell.delegate->startWindow();
    window->navigationDelegate().setTemplatesFolder(templates.string());
    shell.advance(Delegate::kFirstTabDelay);
    return window;
}

// Checks the grid arithmetic without a window. At width 700 three tiles of 170 leave 190 points
// for four gaps, 47.5 each, so the second tile starts at 47.5 + 170 + 47.5 = 265. At width 204 the
// single tile has (204 - 170) / 2 = 17 on either side. At width 120 the gap would be negative, and
// the tile stays at 0.
TEST(GalleryLayout, TilesSpreadOverEqualGapsInAtLeastOneColumn)
{
    struct Case {
        float width;
        int index;
        double x, y;
    };
    for (const Case c : {Case{700, 0, 47.5, 34}, Case{700, 1, 265, 34}, Case{700, 2, 482.5, 34},
                         // The fourth tile starts the second row, 161 points lower.
                         Case{700, 3, 47.5, 195}, Case{204, 0, 17, 34}, Case{204, 1, 17, 195},
                         // Narrower than one column: still one, at the left edge.
                         Case{120, 0, 0, 34}, Case{120, 2, 0, 356}}) {
        const QRectF frame = Delegate::tileFrame(c.index, c.width);
        EXPECT_DOUBLE_EQ(frame.x(), c.x) << c.width << " #" << c.index;
        EXPECT_DOUBLE_EQ(frame.y(), c.y) << c.width << " #" << c.index;
        EXPECT_EQ(frame.size(), QSizeF(170, 127));
    }
    EXPECT_EQ(Delegate::columnsForWidth(0), 1);
    // A column needs 204 points, its 170 and a gap of 34, so a third one appears at exactly 3 *
    // 204 = 612.
    EXPECT_EQ(Delegate::columnsForWidth(611), 2);
    EXPECT_EQ(Delegate::columnsForWidth(612), 3);
    // Room for the last row and the gap below it.
    EXPECT_FLOAT_EQ(Delegate::contentHeightFor(4, 700), 34 + 2 * 161);
    // With no tiles only the top gap of 34 remains; four tiles at width 700 make two rows and 356
    // points.
    EXPECT_FLOAT_EQ(Delegate::contentHeightFor(0, 700), 34);
}

// Fills one folder with every kind of entry the listing has to tell apart. The directory, the pipe
// and the dangling link must give no tile, while a link to a regular file, a hidden file and files
// that hold no document must each give one.
TEST(GalleryWindow, OnlyRegularFilesBecomeTilesAndUnreadableOnesShowTheStandIn)
{
    Shell shell;
    TempFolder folder;
    const std::filesystem::path templates = folder.path / "Templates";
    // Creates the templates folder on the way, together with a directory whose name ends like a
    // document's.
    std::filesystem::create_directories(templates / "x.tvd");
    writeDocumentWithPicture((templates / "Plan.tvdtemplate").string());
    writeDocumentWithPicture((templates / ".hidden.tvdtemplate").string());
    // Starts with the signature of a zip archive but has no valid content after it, so looking at
    // the first bytes is not enough to reject it.
    std::ofstream(templates / "Damaged.tvdtemplate") << "PK\x03\x04 not really";
    std::ofstream(templates / "notes.txt") << "no document";
    ASSERT_EQ(::mkfifo((templates / "Pipe.tvdtemplate").c_str(), 0600), 0);
    ::symlink("Plan.tvdtemplate", (templates / "Link.tvdtemplate").c_str());
    ::symlink("gone.tvdtemplate", (templates / "Dangling.tvdtemplate").c_str());
    // The bytes E9 and FF do not form valid UTF-8 here, so this name survives only if paths are
    // kept as bytes and not passed through a text conversion.
    const std::string oddName = std::string("Caf\xe9 \xff.tvdtemplate");
    writeDocumentWithPicture((templates / oddName).string());

    TLGalleryWindow* window = openStartWindow(shell, templates);
    waitForPictures(window);
    std::vector<std::string> names = tileNames(window);
    std::vector<std::string> expected{".hidden.tvdtemplate", "Damaged.tvdtemplate", "Link.tvdtemplate",
                                      "Plan.tvdtemplate", oddName, "notes.txt"};
    // The order of the templates is not part of this test, so both lists are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    const QImage standIn = shell.images.image("empty_preview");
    ASSERT_FALSE(standIn.isNull());
    for (TLNavigationButton* tile : window->navigationDelegate().tiles()) {
        const std::string name = std::filesystem::path(tile->identifier()).filename().string();
        ASSERT_TRUE(tile->hasImage()) << name;
        const bool readable = name != "Damaged.tvdtemplate" && name != "notes.txt";
        EXPECT_EQ(tile->image() == standIn, !readable) << name;
        if (readable) {
            // The tile holds the picture at its stored size of 8 x 8, not enlarged to the tile.
            // For the link this is the picture of the file it points to.
            EXPECT_EQ(tile->image().size(), QSize(8, 8)) << name;
            EXPECT_EQ(tile->image().pixelColor(3, 3), QColor(200, 0, 0)) << name;
        }
        // Only the letters before the first invalid byte are compared, which leaves open how the
        // invalid bytes are displayed.
        if (name == oddName) {
            EXPECT_TRUE(tile->text().startsWith(QStringLiteral("Caf"))) << "a name that is no UTF-8 still shows";
        }
        // Only the last extension is cut off, so the leading dot does not turn the whole name into
        // an extension.
        if (name == ".hidden.tvdtemplate") {
            EXPECT_EQ(tile->text(), QStringLiteral(".hidden"));
        }
    }
    // Asked directly, a pipe gives no picture and does not block.
    EXPECT_TRUE(TLTilePictureReader::readPicture((templates / "Pipe.tvdtemplate").string()).isNull());
    // With nothing remembered in the defaults, the Templates tab is the one selected.
    EXPECT_TRUE(window->templatesButton()->isSelected());
    EXPECT_FALSE(window->recentsButton()->isSelected());
}

TEST(GalleryWindow, FiveHundredTilesShowAtOnceAndScroll)
{
    Shell shell;
    TempFolder folder;
    const std::filesystem::path templates = folder.path / "Templates";
    std::filesystem::create_directories(templates);
    // One document is written and then copied 499 times, which keeps the preparation short and
    // makes 500 files with the numbers 0 to 499.
    const std::string one = writeDocument((templates / "0.tvdtemplate").string(), today());
    for (int i = 1; i < 500; ++i)
        std::filesystem::copy_file(one, templates / (std::to_string(i) + ".tvdtemplate"));

    // Repeats the steps of openStartWindow so that the timer can enclose the clock step alone,
    // which is where the folder is listed and the tiles are made.
    shell.delegate->showStartWindow();
    TLGalleryWindow* window = shell.delegate->startWindow();
    window->navigationDelegate().setTemplatesFolder(templates.string());
    const auto started = std::chrono::steady_clock::now();
    shell.advance(Delegate::kFirstTabDelay);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(window->navigationDelegate().tiles().size(), 500u);
    // The pictures come later; listing and laying out is what the user waits for.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1000);
    // Pending layout events have to run before the sizes of the tile area are read.
    QApplication::processEvents();
    const int columns = Delegate::columnsForWidth(static_cast<float>(window->tileArea()->width()));
    // Rounds up so that a partly filled last row counts. With three columns this is (500 + 2) / 3
    // = 167 rows, and the area must then be at least 34 + 167 * 161 = 26921 high.
    const int rows = (500 + columns - 1) / columns;
    EXPECT_GE(window->tileArea()->height(), 34 + rows * 161);
    EXPECT_GT(window->scrollArea()->verticalScrollBar()->maximum(), 0);
    // Ends the reads while the files are still needed: the folder is declared after the shell and
    // is therefore destroyed before it.
    waitForPictures(window);
}

TEST(GalleryWindow, ResizingRelaysTheTilesOutAtOnce)
{
    Shell shell;
    TempFolder folder;
    const std::filesystem::path templates = folder.path / "Templates";
    std::filesystem::create_directories(templates);
    for (const char* name : {"a.tvdtemplate", "b.tvdtemplate", "c.tvdtemplate", "d.tvdtemplate"})
        writeDocument((templates / name).string(), today());
    TLGalleryWindow* window = openStartWindow(shell, templates);
    waitForPictures(window);
    TLNavigationContentView* area = window->tileArea();
    // This copy of the list is used across all the resizes, so the test relies on the same buttons
    // being moved and not replaced by new ones.
    const std::vector<TLNavigationButton*> tiles = window->navigationDelegate().tiles();
    ASSERT_EQ(tiles.size(), 4u);
    // Goes wider and then narrower, so that the number of columns both grows and shrinks.
    for (const int windowWidth : {700, 1300, 560}) {
        window->resize(windowWidth, 560);
        QApplication::processEvents();
        // The frames depend on the width of the tile area, which need not equal the window's
        // width.
        const auto width = static_cast<float>(area->width());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tiles[i]->geometry(), Delegate::tileFrame(i, width).toRect()) << windowWidth << " #" << i;
    }
    window->resize(1300, 560);
    QApplication::processEvents();
    // The fourth tile is in the first row only if the area is at least 4 * 204 = 816 wide.
    EXPECT_EQ(tiles[3]->geometry().y(), 34) << "four columns fit a wide window";
}

TEST(GalleryWindow, TheRememberedTabNeedsRecentsAndIsWrittenBack)
{
    struct Case {
        bool remembered;
        bool hasRecent;
        bool showsRecents;
    };
    // In the first case the Recents tab is remembered but has nothing to show, so Templates is
    // chosen and the stored value changes from true to false. The last case shows that having
    // recents does not select their tab by itself.
    for (const Case c : {Case{true, false, false}, Case{true, true, true}, Case{false, true, false}}) {
        Shell shell;
        TempFolder folder;
        std::filesystem::create_directories(folder.path / "Templates");
        writeDocument(folder.file("T.tvdtemplate"), today());
        std::filesystem::rename(folder.file("T.tvdtemplate"), folder.path / "Templates" / "T.tvdtemplate");
        if (c.hasRecent)
            shell.recents.noteNewRecentDocument(writeDocument(folder.file("Recent.tvd"), today()));
        shell.defaults.setValue(Delegate::kSelectedIsRecentTab, c.remembered);
        shell.delegate->showStartWindow();
        TLGalleryWindow* window = shell.delegate->startWindow();
        window->navigationDelegate().setTemplatesFolder((folder.path / "Templates").string());
        // The two steps enclose the delay: no tiles after 0.09, a filled tab after 0.11.
        shell.advance(0.09);
        EXPECT_TRUE(window->navigationDelegate().tiles().empty()) << "filled before its delay";
        shell.advance(0.02);
        EXPECT_EQ(window->recentsButton()->isSelected(), c.showsRecents);
        EXPECT_EQ(window->templatesButton()->isSelected(), !c.showsRecents);
        EXPECT_EQ(shell.defaults.boolForKey(Delegate::kSelectedIsRecentTab), c.showsRecents);
        EXPECT_EQ(tileNames(window), std::vector<std::string>{c.showsRecents ? "Recent.tvd" : "T.tvdtemplate"});
        waitForPictures(window);
    }
}

TEST(GalleryWindow, RecentsListOnlyFilesThatAreThereInTheirOrder)
{
    Shell shell;
    TempFolder folder;
    const std::string older = writeDocument(folder.file("Older.tvd"), today());
    const std::string gone = writeDocument(folder.file("Gone.tvd"), today());
    std::filesystem::create_directories(folder.path / "Folder.tvd");
    ASSERT_EQ(::mkfifo(folder.file("Pipe.tvd").c_str(), 0600), 0);
    const std::string newer = writeDocument(folder.file("Newer.tvd"), today());
    // Noted from oldest to newest, while the tab is expected to list the newest first.
    for (const std::string& path : {older, gone, folder.file("Folder.tvd"), folder.file("Pipe.tvd"), newer})
        shell.recents.noteNewRecentDocument(path);
    // Removed only after it was noted, so the file was there when it entered the recents and is
    // missing when the tab is filled.
    std::filesystem::remove(gone);
    TLGalleryWindow* window = openStartWindow(shell, folder.path / "none");
    window->recentsButton()->click();
    EXPECT_EQ(tileNames(window), (std::vector<std::string>{"Newer.tvd", "Older.tvd"}));
    EXPECT_EQ(window->navigationDelegate().tiles().front()->text(), QStringLiteral("Newer"));
    // Clicking a tab stores the choice as well, not only the automatic selection after the delay.
    EXPECT_TRUE(shell.defaults.boolForKey(Delegate::kSelectedIsRecentTab));
    window->templatesButton()->click();
    EXPECT_TRUE(tileNames(window).empty()) << "a templates folder that is not there gives an empty tab";
    waitForPictures(window);
}

TEST(GalleryWindow, ATileOpensThroughTheDoorsAndTheLinkOpensOnlyTheProductPage)
{
    Shell shell;
    TempFolder folder;
    const std::filesystem::path templates = folder.path / "Templates";
    std::filesystem::create_directories(templates);
    // Starts 400 days in the past, so the check further down can tell that opening the template
    // moved its start to today.
    writeDocument((templates / "Plan.tvdtemplate").string(), today() - 400 * kDay);
    TLGalleryWindow* window = openStartWindow(shell, templates);
    waitForPictures(window);
    ASSERT_TRUE(window->isVisible());
    // The click hides the window at once, but the document opens only when the clock moves, so the
    // count of windows is still zero in between.
    window->navigationDelegate().tiles().front()->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(shell.windowCount(), 0u) << "opened through the deferred door";
    shell.advance(0.01);
    ASSERT_EQ(shell.windowCount(), 1u);
    UITLWindowController* opened = shell.windows.windows().front();
    // A document made from a template has no path, so the template file is not its place to save
    // to.
    EXPECT_FALSE(opened->docPath().has_value());
    EXPECT_EQ(opened->kernelDocument()->getStartDate(), today());

    window->productLink()->click();
    EXPECT_EQ(shell.urlOpener.opened(), std::vector<TLFixedAddress>{TLFixedAddress::ProductPage});
}

TEST(GalleryWindow, ClosesWhenADocumentOpensAndRefillsWhenItComesBack)
{
    Shell shell;
    TempFolder folder;
    // The temporary folder itself serves as the templates folder and is still empty, which is why
    // the document is written only after this first check.
    TLGalleryWindow* window = openStartWindow(shell, folder.path);
    EXPECT_TRUE(window->navigationDelegate().tiles().empty());
    shell.notifications.post("NOTIFICATION_CLOSE_GALLERY");
    EXPECT_FALSE(window->isVisible());
    const std::string saved = writeDocument(folder.file("Saved.tvd"), today());
    shell.recents.noteNewRecentDocument(saved);
    shell.defaults.setValue(Delegate::kSelectedIsRecentTab, true);
    // The same window object is shown again. It reads the remembered tab anew and fills it after
    // the usual delay.
    shell.delegate->showStartWindow();
    shell.advance(Delegate::kFirstTabDelay);
    EXPECT_EQ(tileNames(window), std::vector<std::string>{"Saved.tvd"});
    waitForPictures(window);
}

TEST(GalleryWindow, ADocumentSavedUnderANameIsInTheRecentsTabWhenTheWindowComesBack)
{
    Shell shell;
    TempFolder folder;
    shell.defaults.setValue(Delegate::kSelectedIsRecentTab, true);
    UITLWindowController* untitled = shell.delegate->newDocument();
    untitled->kernelDocument()->setModified(true);
    const std::string saved = folder.file("Saved.tvd");
    // Both answers must be waiting before askForSave runs: one for the alert, one for the file
    // dialog that supplies the path.
    shell.alerts.queueReply(TLAlertFirstButtonReturn);
    shell.fileDialogs.setSaveAnswer(saved);
    ASSERT_TRUE(untitled->askForSave());
    ASSERT_TRUE(std::filesystem::is_regular_file(saved));
    EXPECT_EQ(shell.recents.recentDocuments(), std::vector<std::string>{saved});

    shell.delegate->showStartWindow();
    TLGalleryWindow* window = shell.delegate->startWindow();
    // The saved file lies in this folder too, so its name would appear under either tab; the check
    // of the selected button is what shows that the tile comes from the recents.
    window->navigationDelegate().setTemplatesFolder(folder.path.string());
    shell.advance(Delegate::kFirstTabDelay);
    EXPECT_TRUE(window->recentsButton()->isSelected());
    EXPECT_EQ(tileNames(window), std::vector<std::string>{"Saved.tvd"});
    waitForPictures(window);
    // The saved file carries the canvas's picture, so the tile shows it.
    EXPECT_NE(window->navigationDelegate().tiles().front()->image(), shell.images.image("empty_preview"));
}

} // namespace
