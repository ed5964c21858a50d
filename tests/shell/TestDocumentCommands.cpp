// The commands of a document window with the real canvas, gesture
// controller and title editor: which target, which undo step, which hook.

#include "ShellTestSupport.h"

#include <QAction>
#include <QPrinter>
#include <QWidget>

#include "canvas/TLDnDController.h"
#include "canvas/TLEditController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "canvas/qt/TLQtPrintOperation.h"
#include "canvas/qt/UITLFullScreenWindow.h"
#include "kernel/TLUndoManager.h"
#include "platform/ITLTextField.h"
#include "shell/TLXibLocalizer.h"
#include "shell/UITLWindowController.h"

namespace {

// Gives the tests the concrete gesture controller behind the interface the view returns, for calls
// such as selectItem and isConnectingMode. The result of the cast is dereferenced at once, so the
// window must have been built with the real controller.
TLDnDController& gestures(UITLWindowController* window)
{
    return *dynamic_cast<TLDnDController*>(window->document_View()->dndController());
}

// The same for the title editor, whose field the tests fill in place of a keyboard.
TLEditController& editor(UITLWindowController* window)
{
    return *dynamic_cast<TLEditController*>(window->document_View()->editController());
}

// The index points at the last step done and counts from zero, so one is added to get a number of
// steps. The tests compare only differences between two calls.
int stepsDone(UITLWindowController* window)
{
    return window->kernelDocument()->getUndoManager()->getCurrentIndex() + 1;
}

// A window on a document of two projects, the first with two items.
struct Window {
    Shell shell;
    TempFolder folder;
    UITLWindowController* controller = nullptr;
    Window()
    {
        // This document is only written to the file. The window loads its own copy, so the tests
        // reach projects and items through the rows.
        TLDocument document;
        document.setStartDate(1700006400);
        document.setFinishDate(1700006400 + 60 * kDay);
        // Each project gets one item, named after it, such as "First item", from day 3 to day 6.
        for (const char* title : {"First", "Second"}) {
            auto* project = new TLProject(&document);
            document.addChild(project);
            project->setTitle(title);
            auto* item = new TLItem(project);
            item->setTitle(std::string(title) + " item");
            item->setStartDate(1700006400 + 3 * kDay);
            item->setFinishDate(1700006400 + 6 * kDay);
            project->addChild(item);
        }
        // The name of the file matters: the print test expects the window title "two" as the name
        // of the print job.
        const std::string path = folder.file("two.tvd");
        TLSerializeContext context;
        EXPECT_TRUE(context.saveToFile(path, &document, nullptr, true));
        shell.delegate->openDocumentWithPath(path);
        controller = shell.windows.windowForDocument(AppDelegate::canonicalPath(path));
    }
    UITLProjectView* row(std::size_t index) const
    {
        // An index past the last row throws and fails the test at that point.
        return controller->document_View()->projectViews().at(index).get();
    }
};

} // namespace

TEST(DocumentCommands, NewProjectAppendsARowEditsItsTitleAndIsOneStepBeforeTheTitle)
{
    Window w;
    UITLWindowController* c = w.controller;
    const int steps = stepsDone(c);
    c->toolbarItem(UITLWindowController::kNewProjectToolbar)->trigger();
    ASSERT_EQ(c->kernelDocument()->getProjects().size(), 3u);
    UITLProjectView* added = c->document_View()->projectViews().back().get();
    EXPECT_EQ(added->kernelProject(), c->kernelDocument()->getProjects().back());
    EXPECT_EQ(added->kernelProject()->getTitle(), "");
    EXPECT_EQ(gestures(c).operatingObject(), added);
    // Creating the project is already recorded while the title is still open, so it can be undone
    // apart from the title.
    EXPECT_EQ(stepsDone(c), steps + 1);
    // The empty title is open for typing; what is typed is a step of its own.
    ASSERT_TRUE(editor(c).isEditing());
    ASSERT_NE(editor(c).editableField(), nullptr);
    editor(c).editableField()->setStringValue(u"Launch");
    // Ending the edit is what writes the typed text into the project and records the second step.
    editor(c).endEdit();
    EXPECT_EQ(added->kernelProject()->getTitle(), "Launch");
    EXPECT_EQ(stepsDone(c), steps + 2);
    // The steps come back in reverse order: first the title, then the project. The project still
    // exists after the first undo, so the row can be read here, but not after the second.
    c->onUndo();
    EXPECT_EQ(added->kernelProject()->getTitle(), "");
    c->onUndo();
    EXPECT_EQ(c->kernelDocument()->getProjects().size(), 2u);

    // Undo while a title is still being typed takes back the typing only.
    c->onNewProject();
    TLProject* typed = c->kernelDocument()->getProjects().back();
    ASSERT_TRUE(editor(c).isEditing());
    editor(c).editableField()->setStringValue(u"Half");
    // Undo first closes the open edit and keeps "Half" as a step, then takes that step back. That
    // is why the project stays, its title is empty and redo can bring "Half" back.
    c->onUndo();
    EXPECT_FALSE(editor(c).isEditing());
    EXPECT_EQ(c->kernelDocument()->getProjects().size(), 3u);
    EXPECT_EQ(typed->getTitle(), "");
    c->onRedo();
    EXPECT_EQ(typed->getTitle(), "Half");
}

TEST(DocumentCommands, NewItemGoesToTheProjectOfTheSelection)
{
    Window w;
    UITLWindowController* c = w.controller;
    TLProject* second = w.row(1)->kernelProject();
    UITLItemView* bar = w.row(1)->lines().front()->itemViews().front().get();
    gestures(c).selectItem(bar);
    // The gesture controller is called directly here, so the window is validated by hand. A
    // disabled menu action ignores trigger, and the item would then not be inserted.
    c->validate();
    const int steps = stepsDone(c);
    c->menuItem("onInsertItem")->trigger();
    EXPECT_EQ(second->getItems().size(), 2u);
    // The first project keeps its single item, which shows that the new one followed the selected
    // bar and not simply the first row.
    EXPECT_EQ(w.row(0)->kernelProject()->getItems().size(), 1u);
    EXPECT_EQ(stepsDone(c), steps + 1);
}

TEST(DocumentCommands, ConnectionModeTurnsOnAndOffAndTheToolbarFollows)
{
    Window w;
    UITLWindowController* c = w.controller;
    QAction* toolbar = c->toolbarItem(UITLWindowController::kAddDependencyToolbar);
    c->menuItem("onAddDependency")->trigger();
    EXPECT_TRUE(gestures(c).isConnectingMode());
    EXPECT_TRUE(toolbar->isChecked());
    // The same command switches the mode off again, and the toolbar button has to follow although
    // the menu was used.
    c->menuItem("onAddDependency")->trigger();
    EXPECT_FALSE(gestures(c).isConnectingMode());
    EXPECT_FALSE(toolbar->isChecked());
}

TEST(DocumentCommands, DeleteTakesTheSelectionAwayAndWithoutOneDoesNothing)
{
    Window w;
    UITLWindowController* c = w.controller;
    const int steps = stepsDone(c);
    gestures(c).setOperatingObject(nullptr);
    c->deleteSelection();
    // Deleting nothing must not record a step, or the next undo would appear to do nothing.
    EXPECT_EQ(stepsDone(c), steps);
    gestures(c).selectProject(w.row(0));
    c->deleteSelection();
    ASSERT_EQ(c->kernelDocument()->getProjects().size(), 1u);
    EXPECT_EQ(c->kernelDocument()->getProjects().front()->getTitle(), "Second");
    EXPECT_EQ(stepsDone(c), steps + 1);
}

TEST(DocumentCommands, PrintStartsFromLandscapeWithItsMarginsAndTheWindowTitle)
{
    Window w;
    const std::string pdf = w.folder.file("printed.pdf");
    // The printer lives only inside the runner, so the settings to be checked are copied out of
    // it.
    struct Job {
        QPageLayout::Orientation orientation;
        QMarginsF margins;
        QString name;
        bool printed;
    };
    std::vector<Job> jobs;
    // The runner stands in for the part that would ask the user for a printer, so the job goes to
    // a PDF file without any dialog.
    w.controller->setPrintRunner([&](TLQtPrintOperation& operation) {
        QPrinter printer(QPrinter::HighResolution);
        // Whatever an earlier job left, the operation sets its own.
        printer.setPageOrientation(QPageLayout::Portrait);
        // Orientation and margins are deliberately unlike the expected ones, so the checks below
        // pass only if configure replaced them.
        printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Point);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        operation.configure(printer);
        // Values in braces are evaluated from left to right, so the layout and name are read
        // before the job is printed.
        const Job job{printer.pageLayout().orientation(), printer.pageLayout().margins(QPageLayout::Point),
                      printer.docName(), operation.print(printer)};
        jobs.push_back(job);
        return job.printed;
    });
    w.controller->menuItem("print")->trigger();
    w.controller->toolbarItem(UITLWindowController::kPrintToolbarItem)->trigger();
    ASSERT_EQ(jobs.size(), 2u);
    for (const Job& job : jobs) {
        EXPECT_EQ(job.orientation, QPageLayout::Landscape);
        // The margins are in points, so 36 is half an inch on each side.
        EXPECT_EQ(job.margins, QMarginsF(36, 36, 36, 36));
        EXPECT_EQ(job.name.toStdString(), "two");
        EXPECT_TRUE(job.printed);
    }
    // Both jobs write to the same file. A missing file makes file_size throw, and the lower limit
    // rules out one that is all but empty.
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

TEST(DocumentCommands, PresentationRunsOnceAndAnotherWindowEndsIt)
{
    Window w;
    UITLWindowController* c = w.controller;
    c->menuItem("onFullScreen")->trigger();
    QWidget* view = c->fullScreenView();
    ASSERT_NE(dynamic_cast<UITLFullScreenWindow*>(view), nullptr);
    // Asking again during a presentation must keep the running view, as the comparison of pointers
    // shows, and not open a second one.
    c->onFullScreen();
    EXPECT_EQ(c->fullScreenView(), view);
    EXPECT_FALSE(c->menuItem("copy")->isEnabled());
    w.shell.delegate->newDocument();
    // Opening another document ends the presentation, and the window has dropped its view by the
    // time the call returns.
    EXPECT_EQ(c->fullScreenView(), nullptr);
    w.shell.advance(0.5);
    // Presenting again works after the first one ended.
    c->onFullScreen();
    EXPECT_NE(c->fullScreenView(), nullptr);
    c->closePresentationMode();
    w.shell.advance(0.5);
    EXPECT_EQ(c->fullScreenView(), nullptr);
}

TEST(DocumentCommands, SidePanelBacklogSheetAndFeedback)
{
    Window w;
    UITLWindowController* c = w.controller;
    // The side panel starts shown.
    EXPECT_TRUE(c->floatingPanelVisible());
    c->onShowHideFloatingPanel();
    EXPECT_FALSE(c->floatingPanelVisible());
    // The menu text names what the next click will do, so it offers to show the panel while it is
    // hidden. Looking the text up by key keeps the check independent of the language.
    EXPECT_EQ(c->menuItem("onShowHideFloatingPanel")->text().toStdString(),
              TLXibLocalizer::lookup(std::string("S_SHOW_EDIT_PANEL")));
    c->onShowHideFloatingPanel();
    EXPECT_TRUE(c->floatingPanelVisible());
    EXPECT_EQ(c->menuItem("onShowHideFloatingPanel")->text().toStdString(),
              TLXibLocalizer::lookup(std::string("S_HIDE_EDIT_PANEL")));

    // The sheet preselects the project of a selected item, or nothing.
    std::vector<TLProject*> preselected;
    // The sheet is a local of the test, so it is gone before the window is. The window has to let
    // go of it first, which the last setBacklogSheetWindow call sees to.
    QWidget sheet;
    c->setBacklogSheetHook([&](TLProject* project) -> QWidget* {
        preselected.push_back(project);
        return &sheet;
    });
    gestures(c).selectItem(w.row(1)->lines().front()->itemViews().front().get());
    c->toolbarItem(UITLWindowController::kBacklogToolbarItem)->trigger();
    EXPECT_EQ(c->backlogSheet(), &sheet);
    // This call must not reach the hook while a sheet is open. Of three requests only two are
    // recorded, the first and the one after the sheet was cleared.
    c->showBacklogSheet();  // one sheet at a time
    c->setBacklogSheetWindow(nullptr);
    gestures(c).setOperatingObject(nullptr);
    c->showBacklogSheet();
    ASSERT_EQ(preselected.size(), 2u);
    EXPECT_EQ(preselected[0], w.row(1)->kernelProject());
    EXPECT_EQ(preselected[1], nullptr);
    c->setBacklogSheetWindow(nullptr);

    c->menuItem("onFeedback")->trigger();
    // The shell's opener records the address, so the test can check what was opened and that it
    // happened once.
    ASSERT_EQ(w.shell.urlOpener.opened().size(), 1u);
    EXPECT_EQ(w.shell.urlOpener.opened().front(), TLFixedAddress::Feedback);
}
