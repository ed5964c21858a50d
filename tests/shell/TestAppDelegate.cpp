/*
 * Tests how AppDelegate opens, creates, closes and quits, with real files in a TempFolder and
 * fakes for alerts, panels and addresses. openFile only schedules its work, so a test must call
 * advance before it looks for a window, while openDocumentWithPath and openTemplateWithPath act at
 * once. Results are read from the window server, from the kernel document behind a window and from
 * the alerts shown. Closing also finishes later: a closed window stays in the server's list until
 * the scheduler moves on.
 */
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>

#include "canvas/UITLDrawableDocumentView.h"
#include "platform/TLVersionTracker.h"
#include "shell/TLGalleryWindow.h"
#include "shell/TLXibLocalizer.h"
#include "shell/UITLWindow.h"
#include "shell/UITLWindowController.h"
#include "ShellTestSupport.h"

namespace {

// Reads the same system clock that Shell gives the delegate, so the dates can be compared for
// equality.
std::int64_t today()
{
    return startOfDay(TLSystemClock::shared().now());
}

TEST(AppDelegate, RoutesByExtensionCaseInsensitivelyAndOnlyAfterTheDeferral)
{
    struct Case {
        const char* name;
        bool asTemplate;
    };
    // Only the last extension counts, in any case of letters: "plan.tvdtemplate.tvd" is a
    // document, and so is a name without an extension.
    for (const Case c : {Case{"plan.tvd", false}, Case{"plan.tvdtemplate", true}, Case{"plan.TVDTEMPLATE", true},
                         Case{"plan.TvdTemplate", true}, Case{"plan.tvdtemplate.tvd", false},
                         Case{"plan.TVD", false}, Case{"plan", false}}) {
        Shell shell;
        TempFolder folder;
        // The document starts ten days ago, so that a template's move to today can be told from a
        // document that keeps its date.
        writeDocument(folder.file(c.name), today() - 10 * kDay);
        EXPECT_TRUE(shell.delegate->openFile(folder.file(c.name)));
        EXPECT_EQ(shell.windowCount(), 0u) << "opened before the deferral: " << c.name;
        // The two steps put the deferral between 9 and 11 milliseconds: nothing may be open after
        // 0.009, and the window must be there after 0.009 + 0.002.
        shell.advance(0.009);
        EXPECT_EQ(shell.windowCount(), 0u) << c.name;
        shell.advance(0.002);
        ASSERT_EQ(shell.windowCount(), 1u) << c.name;
        UITLWindowController* window = shell.windows.windows().front();
        // A template opens untitled, moved to start today.
        EXPECT_EQ(!window->docPath().has_value(), c.asTemplate) << c.name;
        EXPECT_EQ(window->kernelDocument()->getStartDate() == today(), c.asTemplate) << c.name;
    }
}

TEST(AppDelegate, AnOpenFileIsRaisedWithoutASecondRead)
{
    Shell shell;
    TempFolder folder;
    const std::string path = writeDocument(folder.file("Budget.tvd"), today());
    shell.delegate->openFile(path);
    // The second request arrives while the first is still waiting, so the file is not yet open
    // when it is made. One window must still be the result.
    shell.delegate->openFile(path);
    shell.advance(0.01);
    ASSERT_EQ(shell.windowCount(), 1u);
    UITLWindowController* first = shell.windows.windows().front();
    // Qt uses "[*]" in a title as the place for the modified mark, so it is taken out before
    // comparing.
    EXPECT_EQ(first->window()->windowTitle().remove(QStringLiteral("[*]")), "Budget");
    EXPECT_EQ(shell.recents.recentDocuments(), std::vector<std::string>{path});

    // Nothing left to read: a second read would fail with the alert.
    std::filesystem::remove(path);
    std::filesystem::create_directories(folder.path / "sub");
    // The same file by another spelling: the path goes through sub and back, so it matches the
    // open window only once it has been normalised.
    shell.delegate->openFile((folder.path / "sub" / ".." / "Budget.tvd").string());
    shell.delegate->openDocumentWithPath(path);
    shell.advance(0.01);
    EXPECT_EQ(shell.windowCount(), 1u);
    EXPECT_EQ(shell.windows.windows().front(), first);
    EXPECT_TRUE(shell.alerts.shown().empty());
}

TEST(AppDelegate, ARelativePathIsMadeAbsoluteAtTheDoor)
{
    Shell shell;
    TempFolder folder;
    const std::string path = writeDocument(folder.file("Plan.tvd"), today());
    const auto previous = std::filesystem::current_path();
    // The current directory belongs to the whole process. It is changed for this one call and put
    // back before any ASSERT can leave the test, as TempFolder deletes the directory on the way
    // out.
    std::filesystem::current_path(folder.path);
    shell.delegate->openDocumentWithPath("./Plan.tvd");
    std::filesystem::current_path(previous);
    ASSERT_EQ(shell.windowCount(), 1u);
    // The stored path is compared in canonical form, because the temporary directory may itself be
    // reached through a symbolic link.
    EXPECT_EQ(shell.windows.windows().front()->docPath(), std::filesystem::canonical(path).string());
    EXPECT_EQ(shell.windows.windowForDocument(std::filesystem::canonical(path).string()),
              shell.windows.windows().front());
}

TEST(AppDelegate, BadInputShowsTheAlertOnTheStartWindowAndOpensNothing)
{
    TempFolder folder;
    const std::string good = writeDocument(folder.file("good.tvd"), today());
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Half of a real document: the beginning is genuine and the rest is missing. The stream is a
    // temporary, so the file is closed by the end of the statement.
    std::ofstream(folder.file("damaged.tvd"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(folder.file("text.tvd")) << "not a document";
    std::ofstream(folder.file("empty.tvdtemplate"));
    std::filesystem::create_directories(folder.path / "folder.tvd");
    // Reading a pipe would wait for a writer that never comes.
    ASSERT_EQ(::mkfifo(folder.file("pipe.tvd").c_str(), 0600), 0);

    // The bad inputs are a missing file, a folder, plain text, a cut document, an empty template,
    // a missing template, a pipe and an empty path.
    for (const std::string name : {"missing.tvd", "folder.tvd", "text.tvd", "damaged.tvd", "empty.tvdtemplate",
                                   "missing.tvdtemplate", "pipe.tvd", ""}) {
        Shell shell;
        // The empty name is passed on as an empty path; folder.file would turn it into the path of
        // the folder.
        const std::string path = name.empty() ? std::string() : folder.file(name);
        shell.delegate->openFile(path);
        shell.advance(0.01);
        EXPECT_EQ(shell.windowCount(), 0u) << name;
        ASSERT_EQ(shell.alerts.shown().size(), 1u) << name;
        const auto& shown = shell.alerts.shown().front();
        EXPECT_EQ(shown.alert.messageText, TLXibLocalizer::lookup(std::string("S_CANT_OPEN_FILE"))) << name;
        // Guards the check above, which would also hold if the lookup had no text for the key and
        // both sides were the bare key.
        EXPECT_NE(shown.alert.messageText, "S_CANT_OPEN_FILE");
        // The alert does not hold up the caller, unlike the prompts in the quit sequence, where
        // waited is true.
        EXPECT_FALSE(shown.waited);
        ASSERT_NE(shell.delegate->startWindow(), nullptr);
        // With no document window open, the start window is brought up to carry the alert.
        EXPECT_EQ(shown.parent.native, static_cast<void*>(shell.delegate->startWindow())) << name;
        EXPECT_TRUE(shell.delegate->startWindow()->isVisible()) << name;
    }
    // Opening never writes.
    std::ifstream again(good, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
}

TEST(AppDelegate, AnUnreadableFileShowsTheAlert)
{
    // Root can read a file whatever its permissions say, so the open would succeed and no alert
    // would come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    Shell shell;
    TempFolder folder;
    // The name matters: TempFolder's destructor gives permissions back to locked.tvd and to no
    // other file.
    const std::string path = writeDocument(folder.file("locked.tvd"), today());
    std::filesystem::permissions(path, std::filesystem::perms::none);
    shell.delegate->openDocumentWithPath(path);
    EXPECT_EQ(shell.windowCount(), 0u);
    EXPECT_EQ(shell.alerts.shown().size(), 1u);
}

TEST(AppDelegate, AFailedOpenWithADocumentWindowLeftAlertsOnThatWindow)
{
    Shell shell;
    TempFolder folder;
    UITLWindowController* open = shell.delegate->newDocument();
    shell.delegate->openDocumentWithPath(folder.file("missing.tvd"));
    ASSERT_EQ(shell.alerts.shown().size(), 1u);
    // The document window that is already open carries the alert, so no start window is needed for
    // it.
    EXPECT_EQ(shell.alerts.shown()[0].parent.native, static_cast<void*>(open->window()));
}

TEST(AppDelegate, ATemplate400DaysOldStartsTodayKeepsItsDurationsAndIsUnchanged)
{
    Shell shell;
    TempFolder folder;
    const std::int64_t old = today() - 400 * kDay;
    const std::string path = writeDocument(folder.file("Offsite.tvdtemplate"), old, 2);
    // Loaded before the template is opened, as the measure for the shifted dates below.
    TLDocument original;
    ASSERT_TRUE(TLSerializeContext().loadFromFile(path, &original));

    for (int round = 0; round < 2; ++round)
        shell.delegate->openTemplateWithPath(path);
    // The same template twice: two untitled windows.
    ASSERT_EQ(shell.windowCount(), 2u);
    for (UITLWindowController* window : shell.windows.windows()) {
        TLDocument* document = window->kernelDocument();
        EXPECT_FALSE(window->docPath().has_value());
        EXPECT_EQ(window->window()->windowTitle().remove(QStringLiteral("[*]")), QString::fromStdString(TLXibLocalizer::lookup(std::string("S_NEW_DOCUMENT"))));
        EXPECT_EQ(document->getStartDate(), today());
        // The canvas may widen the span to fill its window, never shorten it.
        EXPECT_GE(document->getFinishDate() - document->getStartDate(),
                  original.getFinishDate() - original.getStartDate());
        const TLItem* item = document->getProjects().at(0)->getItems().at(0);
        const TLItem* before = original.getProjects().at(0)->getItems().at(0);
        // The item began one day after the template's start, at today - 399 days; moved by 400
        // days it begins tomorrow.
        EXPECT_EQ(item->getStartDate(), before->getStartDate() + 400 * kDay);
        EXPECT_EQ(item->getFinishDate() - item->getStartDate(), 2 * kDay);
        // The move to today counts neither as a change nor as an undo step, so the user cannot
        // undo back to the old dates and an untouched window closes without a question.
        EXPECT_FALSE(document->isModified());
        EXPECT_EQ(document->getUndoManager()->getStepCount(), 0);
    }
    // Templates do not enter the recent documents, where an ordinary document does once it is
    // opened.
    EXPECT_TRUE(shell.recents.recentDocuments().empty());
}

TEST(AppDelegate, TemplateOffsetsMoveBackwardsAndBeyondThirtyTwoBits)
{
    struct Case {
        std::int64_t offset;
    };
    // The offsets cover a move back, no move and a very long one: 30000 * 86400 = 2592000000,
    // which is more than a signed 32-bit number can hold (2147483647).
    for (const Case c : {Case{-5 * kDay}, Case{0}, Case{30000LL * kDay}}) {
        TLDocument document;
        // Dividing and multiplying in whole numbers rounds down to a day boundary: 1900000000 /
        // 86400 gives 21990, and 21990 * 86400 = 1899936000.
        const std::int64_t start = 1'900'000'000LL / kDay * kDay;
        document.setStartDate(start);
        document.setFinishDate(start + 60 * kDay);
        auto* project = new TLProject(&document);
        document.addChild(project);
        auto* item = new TLItem(project);
        item->setStartDate(start + 2 * kDay);
        item->setFinishDate(start + 4 * kDay);
        project->addChild(item);
        // templateDoc is static and works on a bare document, so this test needs no Shell. It has
        // to move the document's own span along with the items.
        AppDelegate::templateDoc(&document, c.offset);
        EXPECT_EQ(item->getStartDate(), start + 2 * kDay + c.offset) << c.offset;
        EXPECT_EQ(item->getFinishDate(), start + 4 * kDay + c.offset) << c.offset;
        EXPECT_EQ(document.getStartDate(), start + c.offset) << c.offset;
        EXPECT_EQ(document.getFinishDate(), start + 60 * kDay + c.offset) << c.offset;
    }
}

TEST(AppDelegate, ANewDocumentRunsTodayToThreeDaysOnAndClosesWithoutAPrompt)
{
    Shell shell;
    // The start window is shown first, so that the action can be seen to hide it.
    shell.delegate->showStartWindow();
    shell.delegate->newDocumentAction();
    EXPECT_FALSE(shell.delegate->startWindow()->isVisible());
    ASSERT_EQ(shell.windowCount(), 1u);
    UITLWindowController* window = shell.windows.windows().front();
    TLDocument* document = window->kernelDocument();
    ASSERT_EQ(document->getProjects().size(), 1u);
    const TLProject* project = document->getProjects()[0];
    EXPECT_EQ(project->getTitle(), TLXibLocalizer::lookup(std::string("S_NEW_PROJECT")));
    ASSERT_EQ(project->getItems().size(), 1u);
    const TLItem* item = project->getItems()[0];
    EXPECT_EQ(item->getTitle(), TLXibLocalizer::lookup(std::string("S_NEW_ITEM")));
    EXPECT_EQ(item->getStartDate(), today());
    EXPECT_EQ(item->getFinishDate(), today() + 3 * kDay);
    // The project and item put into a new document are not the user's changes; if they counted,
    // closing it would ask about saving.
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->getUndoManager()->getStepCount(), 0);

    EXPECT_TRUE(window->window()->close());
    EXPECT_TRUE(shell.alerts.shown().empty());
    // The last document window gone: the start window is back.
    EXPECT_TRUE(shell.delegate->startWindow()->isVisible());
    // The closed window is still listed straight after close and leaves only when scheduled work
    // runs, so code that counts windows here sees one too many for open windows.
    EXPECT_EQ(shell.windowCount(), 1u);
    shell.advance(0.1);
    EXPECT_EQ(shell.windowCount(), 0u);
}

TEST(AppDelegate, TheQuitSequenceStopsAtTheFirstRefusal)
{
    Shell shell;
    for (int i = 0; i < 3; ++i)
        shell.delegate->newDocument()->kernelDocument()->setModified(true);
    // The second button lets the sequence go on to the next document and the third stops it. The
    // last reply must stay unused: two alerts for three modified documents show that the third
    // document was not asked about.
    shell.alerts.queueReply(TLAlertSecondButtonReturn);
    shell.alerts.queueReply(TLAlertThirdButtonReturn);
    shell.alerts.queueReply(TLAlertSecondButtonReturn);
    EXPECT_FALSE(shell.delegate->applicationShouldTerminate());
    ASSERT_EQ(shell.alerts.shown().size(), 2u);
    for (const auto& shown : shell.alerts.shown()) {
        EXPECT_TRUE(shown.waited);
        EXPECT_EQ(shown.alert.style, TLAlertStyle::Warning);
        EXPECT_EQ(shown.alert.buttons.size(), 3u);
        // The index counts from 0, so 2 is the third button, the one that refuses.
        EXPECT_EQ(shown.alert.escapeButton, 2);
    }
    // The window whose prompt was already answered stays open too; a refused quit closes nothing.
    EXPECT_EQ(shell.windowCount(), 3u);
    for (UITLWindowController* window : shell.windows.windows())
        EXPECT_TRUE(window->window()->isVisible());
}

TEST(AppDelegate, QuittingWithNothingModifiedAsksNothing)
{
    Shell shell;
    shell.delegate->newDocument();
    shell.delegate->newDocument();
    EXPECT_TRUE(shell.delegate->applicationShouldTerminate());
    EXPECT_TRUE(shell.alerts.shown().empty());
}

TEST(AppDelegate, AModifiedDocumentWithAPathIsSavedSilentlyOnClose)
{
    Shell shell;
    TempFolder folder;
    const std::string path = writeDocument(folder.file("Plan.tvd"), today());
    shell.delegate->openDocumentWithPath(path);
    UITLWindowController* window = shell.windows.windows().at(0);
    // The title is changed through the kernel object, and that alone must mark the document as
    // modified.
    window->kernelDocument()->getProjects()[0]->setTitle("Renamed");
    ASSERT_TRUE(window->kernelDocument()->isModified());
    EXPECT_TRUE(window->window()->close());
    EXPECT_TRUE(shell.alerts.shown().empty());
    TLDocument reread;
    // Read back from disk into a new document, so it is the saved file that is checked and not the
    // one in memory.
    ASSERT_TRUE(TLSerializeContext().loadFromFile(path, &reread));
    EXPECT_EQ(reread.getProjects()[0]->getTitle(), "Renamed");
}

TEST(AppDelegate, CancellingTheClosePromptKeepsTheWindow)
{
    Shell shell;
    UITLWindowController* window = shell.delegate->newDocument();
    window->kernelDocument()->setModified(true);
    // No reply queued: the fake presses Escape.
    EXPECT_FALSE(window->window()->close());
    EXPECT_TRUE(window->window()->isVisible());
    // Removal of a closed window is deferred, so time has to pass before an unchanged count proves
    // that the window was kept.
    shell.advance(0.2);
    EXPECT_EQ(shell.windowCount(), 1u);
}

TEST(AppDelegate, TheOpenPanelRunsOnceAndACancelKeepsTheStartWindow)
{
    Shell shell;
    TempFolder folder;
    shell.delegate->showStartWindow();
    shell.delegate->openDocumentAction();
    // The first panel is still open, so this second request must not begin another.
    shell.delegate->openDocumentAction();
    EXPECT_EQ(shell.fileDialogs.openPanelsBegun(), 1);
    const auto& options = shell.fileDialogs.lastOpenOptions();
    EXPECT_EQ(options.allowedFileTypes, (std::vector<std::string>{"tvd", "tvdtemplate"}));
    EXPECT_TRUE(options.allowsOtherFileTypes);
    EXPECT_FALSE(options.allowsMultipleSelection);
    // An empty list is how the panel reports a cancel.
    shell.fileDialogs.finishOpenPanel({});
    shell.advance(1.0);
    EXPECT_EQ(shell.windowCount(), 0u);
    EXPECT_TRUE(shell.delegate->startWindow()->isVisible());

    // Finishing the panel, even by a cancel, must free the way for a new one.
    shell.delegate->openDocumentAction();
    EXPECT_EQ(shell.fileDialogs.openPanelsBegun(), 2);
    shell.fileDialogs.finishOpenPanel({writeDocument(folder.file("a.tvd"), today())});
    shell.advance(0.1);
    EXPECT_EQ(shell.windowCount(), 1u);
    EXPECT_FALSE(shell.delegate->startWindow()->isVisible());
}

TEST(AppDelegate, TheFirstLaunchEverOpensTheWelcomePage)
{
    Shell shell;
    TLVersionTracker tracker(shell.defaults, "1.0.0");
    // The services are copied from the shell's delegate and only the version tracker is added, so
    // the delegates below share the same defaults, windows and URL opener.
    TLShellServices services = shell.delegate->services();
    services.versionTracker = &tracker;
    // Each round builds a new delegate over the same tracker and defaults, as a second launch
    // would find them. The welcome page may be opened in the first round only.
    for (int launch = 0; launch < 2; ++launch) {
        AppDelegate delegate(services);
        delegate.applicationDidFinishLaunching();
        EXPECT_TRUE(delegate.startWindow()->isVisible());
        EXPECT_EQ(shell.windowCount(), 0u);
    }
    EXPECT_EQ(shell.urlOpener.opened(), std::vector<TLFixedAddress>{TLFixedAddress::WelcomePage});
}

TEST(AppDelegate, ReopenBringsTheStartWindowBackOnlyWithoutVisibleWindows)
{
    Shell shell;
    shell.delegate->newDocument();
    EXPECT_TRUE(shell.delegate->applicationShouldHandleReopen(shell.delegate->hasVisibleWindows()));
    // Still null and not merely hidden: the start window is not created until something needs it.
    EXPECT_EQ(shell.delegate->startWindow(), nullptr);
    // Hidden and not closed, so the document window stays in the server's list. Reopening
    // therefore has to go by visibility, not by the number of windows.
    shell.windows.windows().front()->window()->hide();
    shell.delegate->applicationShouldHandleReopen(shell.delegate->hasVisibleWindows());
    ASSERT_NE(shell.delegate->startWindow(), nullptr);
    EXPECT_TRUE(shell.delegate->startWindow()->isVisible());
}

TEST(AppDelegate, PaletteColours)
{
    const TLColor last = AppDelegate::paletteColor(28);
    EXPECT_EQ(last, TLColor(98 / 255.0f, 62 / 255.0f, 138 / 255.0f, 1.0f));
    EXPECT_EQ(AppDelegate::paletteColor(0), TLColor(126 / 255.0f, 211 / 255.0f, 33 / 255.0f, 1.0f));
    Shell shell;
    // The result is random, so the test asks only that each of 100 draws equals some palette
    // entry. It says nothing about how evenly they are spread.
    for (int i = 0; i < 100; ++i) {
        const TLColor c = shell.delegate->generateRandomColor();
        bool found = false;
        for (int k = 0; k < AppDelegate::kPaletteSize; ++k)
            found = found || c == AppDelegate::paletteColor(k);
        EXPECT_TRUE(found);
    }
}

} // namespace

namespace {

TEST(AppDelegate, FullScreenIsEnteredAndLeftOnlyOnce)
{
    Shell shell;
    QWidget view;
    // Leaving before entering must do nothing; the view would otherwise be shown by the way out of
    // full screen.
    shell.delegate->exitFullScreen(&view);
    EXPECT_FALSE(view.isVisible());
    shell.delegate->enterFullScreen(QGuiApplication::primaryScreen(), &view);
    EXPECT_TRUE(view.isFullScreen());
    shell.delegate->exitFullScreen(&view);
    EXPECT_FALSE(view.isFullScreen());
    // Leaving full screen returns the view to an ordinary window and does not hide it.
    EXPECT_TRUE(view.isVisible());
}

} // namespace

namespace {

TEST(AppDelegate, ALaunchWithFilesShowsNoStartWindowUnlessTheOpenFails)
{
    Shell shell;
    TempFolder folder;
    // The argument tells the delegate that files come with the launch, so it waits with the start
    // window.
    shell.delegate->applicationDidFinishLaunching(true);
    EXPECT_EQ(shell.delegate->startWindow(), nullptr);
    shell.delegate->openFile(folder.file("missing.tvd"));
    shell.advance(0.01);
    // The failed open leaves no window at all, so the start window is created now, to carry the
    // alert and give the user somewhere to go on from.
    ASSERT_NE(shell.delegate->startWindow(), nullptr);
    EXPECT_TRUE(shell.delegate->startWindow()->isVisible());
    EXPECT_EQ(shell.alerts.shown().size(), 1u);
}

} // namespace
