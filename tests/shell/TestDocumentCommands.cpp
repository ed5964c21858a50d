// The commands of a document window with the real canvas, gesture
// controller and title editor: which target, which undo step, which hook.

#include "ShellTestSupport.h"

#include <QAction>
#include <QWidget>

#include "canvas/TLDnDController.h"
#include "canvas/TLEditController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "kernel/TLUndoManager.h"
#include "platform/ITLTextField.h"
#include "shell/TLXibLocalizer.h"
#include "shell/UITLWindowController.h"

namespace {

TLDnDController& gestures(UITLWindowController* window)
{
    return *dynamic_cast<TLDnDController*>(window->document_View()->dndController());
}

TLEditController& editor(UITLWindowController* window)
{
    return *dynamic_cast<TLEditController*>(window->document_View()->editController());
}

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
        TLDocument document;
        document.setStartDate(1700006400);
        document.setFinishDate(1700006400 + 60 * kDay);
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
        const std::string path = folder.file("two.tvd");
        TLSerializeContext context;
        EXPECT_TRUE(context.saveToFile(path, &document, nullptr, true));
        shell.delegate->openDocumentWithPath(path);
        controller = shell.windows.windowForDocument(AppDelegate::canonicalPath(path));
    }
    UITLProjectView* row(std::size_t index) const
    {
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
    EXPECT_EQ(stepsDone(c), steps + 1);
    // The empty title is open for typing; what is typed is a step of its own.
    ASSERT_TRUE(editor(c).isEditing());
    ASSERT_NE(editor(c).editableField(), nullptr);
    editor(c).editableField()->setStringValue(u"Launch");
    editor(c).endEdit();
    EXPECT_EQ(added->kernelProject()->getTitle(), "Launch");
    EXPECT_EQ(stepsDone(c), steps + 2);
    c->onUndo();
    EXPECT_EQ(added->kernelProject()->getTitle(), "");
    c->onUndo();
    EXPECT_EQ(c->kernelDocument()->getProjects().size(), 2u);
}

TEST(DocumentCommands, NewItemGoesToTheProjectOfTheSelection)
{
    Window w;
    UITLWindowController* c = w.controller;
    TLProject* second = w.row(1)->kernelProject();
    UITLItemView* bar = w.row(1)->lines().front()->itemViews().front().get();
    gestures(c).selectItem(bar);
    c->validate();
    const int steps = stepsDone(c);
    c->menuItem("onInsertItem")->trigger();
    EXPECT_EQ(second->getItems().size(), 2u);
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
    EXPECT_EQ(stepsDone(c), steps);
    gestures(c).selectProject(w.row(0));
    c->deleteSelection();
    ASSERT_EQ(c->kernelDocument()->getProjects().size(), 1u);
    EXPECT_EQ(c->kernelDocument()->getProjects().front()->getTitle(), "Second");
    EXPECT_EQ(stepsDone(c), steps + 1);
}

TEST(DocumentCommands, PrintStartsFromLandscapeFitToWidthWithItsMarginsAndTheWindowTitle)
{
    Window w;
    std::vector<UITLWindowController::TLPrintSettings> jobs;
    w.controller->setPrintHook([&](const UITLWindowController::TLPrintSettings& s) { jobs.push_back(s); });
    w.controller->menuItem("print")->trigger();
    w.controller->toolbarItem(UITLWindowController::kPrintToolbarItem)->trigger();
    ASSERT_EQ(jobs.size(), 2u);
    for (const auto& job : jobs) {
        EXPECT_TRUE(job.landscape);
        EXPECT_DOUBLE_EQ(job.marginPoints, 36.0);
        EXPECT_TRUE(job.fitToWidth);
        EXPECT_TRUE(job.verticallyCentered);
        EXPECT_TRUE(job.headerAndFooter);
        EXPECT_DOUBLE_EQ(job.scalingFactor, 1.0);
        EXPECT_EQ(job.jobTitle, "two");
    }
}

TEST(DocumentCommands, PresentationRunsOnceAndAnotherWindowEndsIt)
{
    Window w;
    UITLWindowController* c = w.controller;
    int shown = 0;
    auto* view = new QWidget;
    view->setAttribute(Qt::WA_DeleteOnClose);
    c->setPresentationHook([&]() -> QWidget* {
        ++shown;
        return view;
    });
    c->onFullScreen();
    c->onFullScreen();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(c->fullScreenView(), view);
    EXPECT_FALSE(c->menuItem("copy")->isEnabled());
    w.shell.delegate->newDocument();
    EXPECT_EQ(c->fullScreenView(), nullptr);
}

TEST(DocumentCommands, SidePanelBacklogSheetAndFeedback)
{
    Window w;
    UITLWindowController* c = w.controller;
    EXPECT_FALSE(c->floatingPanelVisible());
    c->onShowHideFloatingPanel();
    EXPECT_TRUE(c->floatingPanelVisible());
    EXPECT_EQ(c->menuItem("onShowHideFloatingPanel")->text().toStdString(),
              TLXibLocalizer::lookup(std::string("S_HIDE_EDIT_PANEL")));
    c->onShowHideFloatingPanel();
    EXPECT_FALSE(c->floatingPanelVisible());

    // The sheet preselects the project of a selected item, or nothing.
    std::vector<TLProject*> preselected;
    QWidget sheet;
    c->setBacklogSheetHook([&](TLProject* project) -> QWidget* {
        preselected.push_back(project);
        return &sheet;
    });
    gestures(c).selectItem(w.row(1)->lines().front()->itemViews().front().get());
    c->toolbarItem(UITLWindowController::kBacklogToolbarItem)->trigger();
    EXPECT_EQ(c->backlogSheet(), &sheet);
    c->showBacklogSheet();  // one sheet at a time
    c->setBacklogSheetWindow(nullptr);
    gestures(c).setOperatingObject(nullptr);
    c->showBacklogSheet();
    ASSERT_EQ(preselected.size(), 2u);
    EXPECT_EQ(preselected[0], w.row(1)->kernelProject());
    EXPECT_EQ(preselected[1], nullptr);
    c->setBacklogSheetWindow(nullptr);

    c->menuItem("onFeedback")->trigger();
    ASSERT_EQ(w.shell.urlOpener.opened().size(), 1u);
    EXPECT_EQ(w.shell.urlOpener.opened().front(), TLFixedAddress::Feedback);
}
