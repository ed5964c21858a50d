// The document window: its toolbar and menus, which commands are enabled
// when, the title, the save with its failures, and the close flows.

#include "ShellTestSupport.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

#include <QClipboard>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "../Serialization/FaultyFileOperations.h"
#include "canvas/ITLDnDController.h"
#include "canvas/ITLEditController.h"
#include "canvas/UITLProjectTitleView.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLProjectView.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoManager.h"
#include "panels/UITLDocumentSplitView.h"
#include "panels/UITLEditPanel.h"
#include "panels/UITLEditPanelSegment.h"
#include "panels/UITLItemEditPanel.h"
#include "panels/UITLProjectEditPanel.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLViewItemsCache.h"
#include "shell/TLDocumentPasteboard.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLUndoManager.h"
#include "panels/UITLBacklogWindow.h"
#include "shell/TLXibLocalizer.h"
#include "shell/UITLWindow.h"
#include "shell/UITLWindowController.h"

namespace {

// Stands in for the gesture controller: holds a selection and the mode.
class FakeGestures : public ITLDnDController {
public:
    // The mouse handlers do nothing, so events that reach the canvas change neither the selection
    // nor the mode. A test sets both through the public fields, or through the commands under
    // test.
    void mouseDown(const TLMouseEvent&) override {}
    void mouseDragged(const TLMouseEvent&) override {}
    void mouseUp(const TLMouseEvent&) override {}
    void rightMouseDown(const TLMouseEvent&) override {}
    void rightMouseUp(const TLMouseEvent&) override {}
    void mouseMoved(const TLMouseEvent&) override {}
    ITouchable* operatingObject() const override { return selected; }
    void setOperatingObject(ITouchable* object) override { selected = object; }
    bool isConnectingMode() const override { return connecting; }
    // Counts each call, even one made while nothing is being connected. A test that checks the
    // count must therefore reset it after its setup.
    void cancelOperation() override { connecting = false; ++cancels; }
    void dependencyBuildMode() override { connecting = true; }
    void tryAddNewProject(const TLPoint*) override {}
    void updateConnectionRect() override {}
    void showEditMenu(ITouchable*) override {}
    // A row becomes the operating object here, while selectItem below leaves the selection alone.
    void selectProject(UITLProjectView* row) override { selected = row; }
    void selectItem(UITLItemView*) override {}
    void moveItemTo(UITLItemView*, const TLRect&) override {}

    // A borrowed pointer, null when nothing is selected. The fake never deletes it, so the view it
    // points to must outlive its use here.
    ITouchable* selected = nullptr;
    bool connecting = false;
    int cancels = 0;
};

// Every write fails as on a full disk.
class FullDisk : public TLPosixFileOperations {
public:
    // Fails the way POSIX write does, with -1 and the reason in errno. The other operations are
    // inherited unchanged, so a save gets as far as its first write before it fails.
    long write(int, const char*, std::size_t) override
    {
        errno = ENOSPC;
        return -1;
    }
};

// Reads in binary so that two results can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the bare names directly inside the folder, without descending into subfolders. A
// temporary file left behind by a save would show up as an extra name.
std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to let tests compare against a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Qt keeps the [*] placeholder for the modified mark in windowTitle(), so it is taken out before
// the text is compared.
QString title(UITLWindowController* controller)
{
    return controller->window()->windowTitle().remove(QStringLiteral("[*]"));
}

// A window on a saved document with one change not yet saved.
struct ModifiedWindow {
    // The Shell is held by reference and the controller by plain pointer, so the Shell must be
    // declared before this struct and outlive it.
    Shell& shell;
    std::string path;
    std::string before;
    UITLWindowController* controller;
    ModifiedWindow(Shell& s, const std::string& file) : shell(s), path(writeDocument(file, 1700000000))
    {
        // The bytes are read before the document is opened and changed, so they show what a failed
        // save must leave on disk.
        before = readAll(path);
        shell.delegate->openDocumentWithPath(path);
        // The lookup takes the canonical path, not the path as it was given.
        controller = shell.windows.windowForDocument(AppDelegate::canonicalPath(path));
        // The added project is the unsaved change. The file holds one project, so a successful
        // save afterwards writes two.
        controller->onNewProject();
        // Clears anything shown during setup, so that the alert counts in the tests start from
        // zero.
        shell.alerts.clear();
    }
};

} // namespace

TEST(DocumentWindow, ToolbarHasItsFourteenEntriesInOrder)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    std::vector<std::string> shown;
    for (QAction* action : controller->toolbar()->actions()) {
        std::string name = action->objectName().toStdString();
        // An object name may carry a suffix after '#', which is not part of the identifier: "a#2"
        // gives "a". Without a '#', find returns npos and substr keeps the whole name.
        shown.push_back(name.substr(0, name.find('#')));
    }
    EXPECT_EQ(shown, UITLWindowController::toolbarDefaultItemIdentifiers());
    EXPECT_EQ(shown.size(), 14u);
    // Adding a dependency is the one entry that stands for a mode, not a single action, so it
    // alone is selectable and its action must be checkable.
    EXPECT_EQ(UITLWindowController::toolbarSelectableItemIdentifiers(),
              std::vector<std::string>{UITLWindowController::kAddDependencyToolbar});
    EXPECT_TRUE(controller->toolbarItem(UITLWindowController::kAddDependencyToolbar)->isCheckable());
    QAction* print = controller->toolbarItem(UITLWindowController::kPrintToolbarItem);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->toolTip().toStdString(), TLXibLocalizer::lookup(std::string("S_PRINT_CURRENT_DOCUMENT")));
    // Every image entry has its picture at both scales.
    for (const char* id : {"kNewProjectToolbar", "kUndoToolbar", "kPresentationToolbar", "NSToolbarPrintItem"}) {
        QAction* item = controller->toolbarItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->icon().availableSizes().size(), 2) << id;
    }
    EXPECT_EQ(title(controller).toStdString(), TLXibLocalizer::lookup(std::string("S_NEW_DOCUMENT")));
}

// A new document already has a project row, yet it starts unmodified. The first command that
// changes it sets the document's flag.
TEST(DocumentWindow, TheModifiedMarkFollowsTheDocument)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    EXPECT_FALSE(controller->window()->isWindowModified());
    controller->onNewProject();
    EXPECT_TRUE(controller->kernelDocument()->isModified());
}

// No validate() call appears between the commands here, so each command has to refresh the toolbar
// and menu states itself.
TEST(DocumentWindow, UndoAndRedoFollowTheHistoryAlsoAfterAnUndoFromTheToolbar)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    QAction* undo = controller->toolbarItem(UITLWindowController::kUndoToolbar);
    QAction* redo = controller->toolbarItem(UITLWindowController::kRedoToolbar);
    QAction* undoMenu = controller->menuItem("onUndo");
    QAction* redoMenu = controller->menuItem("onRedo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // Counted before the command, so the checks below do not depend on how many rows a new
    // document starts with.
    const std::size_t rows = controller->document_View()->projectViews().size();

    controller->onNewProject();
    EXPECT_EQ(controller->document_View()->projectViews().size(), rows + 1);
    // Added through the gesture controller, which selects the new row.
    EXPECT_EQ(controller->document_View()->dndController()->operatingObject(),
              static_cast<ITouchable*>(controller->document_View()->projectViews().back().get()));
    // The new bottom row's title is open for typing; the row is one undo step.
    ITLEditController* editor = controller->document_View()->editController();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->operatingObject(), controller->document_View()->projectViews().back()->titleView());
    EXPECT_EQ(controller->kernelDocument()->getUndoManager()->getStepCount(), 1);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undoMenu->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // Triggers the toolbar action itself instead of calling onUndo, so the connection from the
    // button is covered too.
    undo->trigger();
    EXPECT_EQ(controller->document_View()->projectViews().size(), rows);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(undoMenu->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_TRUE(redoMenu->isEnabled());
    // The controller's undo state must be cleared again once the undo has finished, not stay set
    // until the next command.
    EXPECT_FALSE(controller->isInUndo());

    redo->trigger();
    EXPECT_EQ(controller->document_View()->projectViews().size(), rows + 1);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

// Runs a table of clipboard formats and selections against the real validation, with the fake
// supplying the selection. A project on the clipboard can be pasted with nothing selected, an item
// needs a selected row, and plain text cannot be pasted at all. Copy, delete and new item depend
// on the selection alone.
TEST(DocumentWindow, SelectionClipboardAndBacklogRules)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    auto owned = std::make_unique<FakeGestures>();
    // The plain pointer is taken before the move, because the view owns the fake afterwards. It
    // stays usable as long as the view keeps this controller.
    FakeGestures* gestures = owned.get();
    controller->document_View()->setDnDController(std::move(owned));
    UITLProjectView* row = controller->document_View()->projectViews().front().get();

    // One row of the table: the format on the clipboard, whether a row is selected, and the
    // expected enabled states. The copy value also stands for delete, and insertItem covers both
    // the menu entry and the toolbar button.
    struct Case {
        const char* clipboardType;
        bool select;
        bool paste, copy, insertItem;
    };
    const Case cases[] = {
        {UITLWindowController::kItemPasteboardType, true, true, true, true},
        {UITLWindowController::kItemPasteboardType, false, false, false, false},
        {UITLWindowController::kProjectPasteboardType, false, true, false, false},
        {"text/plain", true, false, true, true},
    };
    for (const Case& c : cases) {
        // Allocated with new because the clipboard takes ownership of the data in setMimeData.
        auto* data = new QMimeData;
        // The content is a single letter and paste is still expected to be enabled, so the rule
        // goes by the format and does not need content that can be decoded.
        data->setData(QString::fromLatin1(TLDocumentPasteboard::mimeType(c.clipboardType)), "x");
        QGuiApplication::clipboard()->setMimeData(data);
        gestures->selected = c.select ? row : nullptr;
        // The fake sends no notice when its field is changed, so the states have to be recomputed
        // by hand.
        controller->validate();
        SCOPED_TRACE(std::string(c.clipboardType) + (c.select ? " selected" : " nothing selected"));
        EXPECT_EQ(controller->menuItem("paste")->isEnabled(), c.paste);
        EXPECT_EQ(controller->menuItem("copy")->isEnabled(), c.copy);
        EXPECT_EQ(controller->menuItem("delete")->isEnabled(), c.copy);
        EXPECT_EQ(controller->menuItem("onInsertItem")->isEnabled(), c.insertItem);
        EXPECT_EQ(controller->toolbarItem(UITLWindowController::kNewItemToolbarItem)->isEnabled(), c.insertItem);
    }

    // New item with the row selected lands in that row.
    gestures->selected = row;
    // Counted just before the command, so the check holds however many items the row starts with.
    const std::size_t items = row->kernelProject()->getItems().size();
    controller->onInsertItem();
    EXPECT_EQ(row->kernelProject()->getItems().size(), items + 1);

    // While the backlog sheet is open every menu entry is off; the toolbar keeps its own rules.
    QWidget sheet;
    controller->setBacklogSheetWindow(&sheet);
    controller->validate();
    for (const char* action : {"onUndo", "copy", "saveDocument", "onFeedback", "onShowHideFloatingPanel"})
        EXPECT_FALSE(controller->menuItem(action)->isEnabled()) << action;
    // Undo is enabled because the item inserted above left a step in the history. An open sheet
    // does not switch it off in the toolbar as it does in the menu.
    EXPECT_TRUE(controller->toolbarItem(UITLWindowController::kUndoToolbar)->isEnabled());
    // The backlog button is the toolbar's exception: it goes off while a sheet is open, so that a
    // second one cannot be started.
    EXPECT_FALSE(controller->toolbarItem(UITLWindowController::kBacklogToolbarItem)->isEnabled());
    EXPECT_TRUE(controller->toolbarItem(UITLWindowController::kNewProjectToolbar)->isEnabled());
    // The sheet is a local widget that is destroyed before the Shell, so it is detached from the
    // controller while it still exists.
    controller->setBacklogSheetWindow(nullptr);
    controller->validate();
    EXPECT_TRUE(controller->menuItem("copy")->isEnabled());
    // The side panel starts shown.
    EXPECT_EQ(controller->menuItem("onShowHideFloatingPanel")->text().toStdString(),
              TLXibLocalizer::lookup(std::string("S_HIDE_EDIT_PANEL")));
    // The clipboard belongs to the whole application, so it is emptied to keep this test's data
    // out of later ones.
    QGuiApplication::clipboard()->clear();
}

// Uses the real gesture controller, so a click on the canvas runs the full path: the item is
// selected, the panel turns to its page, and typing there changes the document through its undo
// history.
TEST(DocumentWindow, SidePanelBesideTheCanvasFollowsItsSelectionAndTheShowHideCommand)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    controller->showWindow();
    // Lets the layout settle first, since the widths compared below are not final until the
    // pending events have run.
    QApplication::processEvents();
    UITLDocumentSplitView* split = controller->splitView();
    ASSERT_NE(split, nullptr);
    UITLEditPanel* panel = split->editPanel();
    QWidget* canvasPane = split->canvasPane();
    EXPECT_TRUE(controller->floatingPanelVisible());
    EXPECT_EQ(panel->shownPage(), panel->noItemsField());
    EXPECT_EQ(panel->noItemsField()->text().toStdString(), TLXibLocalizer::lookup(std::string("S_NO_ITEMS_SELECTED")));
    EXPECT_EQ(panel->segments()->label(0).toStdString(), TLXibLocalizer::lookup(std::string("S_ITEM")));
    const int full = split->width();
    // The panel has a fixed width and the canvas takes the rest. Once the panel is hidden, the
    // canvas must get exactly that width back.
    EXPECT_EQ(canvasPane->width(), full - UITLDocumentSplitView::kPanelWidth);
    // Backlog cards dragged from the project page must reach this window's canvas.
    auto* projectPage = dynamic_cast<UITLProjectEditPanel*>(panel->projectEditPanel());
    ASSERT_NE(projectPage, nullptr);
    EXPECT_EQ(projectPage->canvasWidget(), controller->documentScroll()->documentWidget());

    controller->onShowHideFloatingPanel();
    QApplication::processEvents();
    EXPECT_FALSE(controller->floatingPanelVisible());
    EXPECT_EQ(canvasPane->width(), full);
    controller->validate();
    EXPECT_EQ(controller->menuItem("onShowHideFloatingPanel")->text().toStdString(),
              TLXibLocalizer::lookup(std::string("S_SHOW_EDIT_PANEL")));

    // Clicking the new document's item on this window's canvas opens the
    // panel on it; a title typed there is one undo step of the document.
    UITLDocumentView* canvas = controller->document_View();
    TLItem* item = controller->kernelDocument()->getProjects().front()->getItems().front();
    // Finds the view drawn for the item through its ID. The cache keeps ownership, so the pointer
    // is good only while the item's view stays cached.
    UITLItemView* bar = canvas->_itemsCache().cacheItemFind(item->getID()).get();
    ASSERT_NE(bar, nullptr);
    QWidget* canvasWidget = controller->documentScroll()->documentWidget();
    // The frame is used directly as a position inside the canvas widget. mapToGlobal below then
    // gives the matching screen position that the event also needs.
    const TLRect frame = bar->globalFrame();
    const QPointF centre(frame.midX(), frame.midY());
    // A click is a press followed by a release. Qt's buttons value lists what is still held after
    // the event, so it is the left button for the press and none for the release.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent press(type, centre, canvasWidget->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvasWidget, &press);
    }
    QApplication::processEvents();
    // The panel was hidden by the command above, so the click on the item is what brought it back.
    EXPECT_TRUE(controller->floatingPanelVisible());
    UITLItemEditPanel* page = panel->itemEditPanel();
    EXPECT_EQ(panel->shownPage(), page);
    const std::string title = item->getTitle();
    EXPECT_EQ(page->titleField()->text().toStdString(), title);
    // Read before typing, so the check measures just the steps that the typing adds.
    const int32_t index = controller->kernelDocument()->getUndoManager()->getCurrentIndex();
    page->titleField()->setFocus();
    // Moves the cursor to the end without selecting, so the typed text is appended and does not
    // replace the title.
    page->titleField()->end(false);
    QTest::keyClicks(page->titleField(), "!!");
    EXPECT_EQ(item->getTitle(), title + "!!");
    EXPECT_TRUE(controller->kernelDocument()->isModified());
    // Two keystrokes must join into one step. From index 3, typing "!!" gives 4, not 5, and the
    // single undo below removes both characters.
    EXPECT_EQ(controller->kernelDocument()->getUndoManager()->getCurrentIndex(), index + 1);
    controller->kernelDocument()->getUndoManager()->undo();
    EXPECT_EQ(item->getTitle(), title);

    // Deleting from the page empties the panel, and the window's undo brings the item back.
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(controller->kernelDocument()->getProjects().front()->getItems().empty());
    EXPECT_EQ(panel->shownPage(), panel->noItemsField());
    // Goes through the window's own command, while the undo above called the manager directly, so
    // both ways in are covered.
    controller->onUndo();
    EXPECT_EQ(controller->kernelDocument()->getProjects().front()->getItems().size(), 1u);
}

// A press on the canvas is part of connecting and must leave the mode on, while a press elsewhere
// in the window ends it. The fake ignores the mouse, so a cancel counted here comes from the
// window and not from the gestures.
TEST(DocumentWindow, APressOutsideTheCanvasEndsConnectingFirst)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    auto owned = std::make_unique<FakeGestures>();
    FakeGestures* gestures = owned.get();
    controller->document_View()->setDnDController(std::move(owned));
    controller->showWindow();
    // Fitting the canvas at show time ends any connecting too; only the commands and presses count here.
    gestures->cancels = 0;
    // The add-dependency command starts connecting, and leaves it again.
    controller->onAddDependency();
    EXPECT_TRUE(gestures->connecting);
    controller->onAddDependency();
    EXPECT_FALSE(gestures->connecting);
    EXPECT_EQ(gestures->cancels, 1);
    gestures->cancels = 0;
    gestures->connecting = true;
    // The mode was set directly on the fake, so the controller has to be told before the toolbar
    // button takes over the new state.
    controller->onSuperOperationChanged();
    QAction* connect = controller->toolbarItem(UITLWindowController::kAddDependencyToolbar);
    EXPECT_TRUE(connect->isChecked());

    QWidget* canvasViewport = controller->documentScroll()->documentScroll()->viewport();
    QTest::mouseClick(canvasViewport, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(gestures->connecting);
    // widgetForAction gives the real button that the toolbar made for the action, so the press
    // passes through the window like a user's.
    QWidget* button = controller->toolbar()->widgetForAction(controller->toolbarItem("kFeedbackToolbar"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(gestures->connecting);
    // The click is a press and a release, but connecting must be cancelled once, not twice.
    EXPECT_EQ(gestures->cancels, 1);
    controller->onSuperOperationChanged();
    EXPECT_FALSE(connect->isChecked());
    // The press that ended connecting still reaches its button: the feedback address was opened,
    // and just once.
    EXPECT_EQ(shell.urlOpener.opened(), std::vector<TLFixedAddress>{TLFixedAddress::Feedback});
}

// The same keys mean undo and delete for the document and for a text field. The project added
// first gives the document a step to undo and a selected row to delete, so a shortcut sent to the
// wrong place would show.
TEST(DocumentWindow, EditShortcutsActOnTheTextWhileAFieldHasTheFocus)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    controller->onNewProject();
    const int32_t index = controller->kernelDocument()->getUndoManager()->getCurrentIndex();
    controller->showWindow();
    auto* field = new QLineEdit(controller->window());
    field->show();
    field->setFocus();
    // The window is made active so that the field really holds the focus the shortcuts are judged
    // by.
    QApplication::setActiveWindow(controller->window());
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controller->kernelDocument()->getUndoManager()->getCurrentIndex(), index);
    // The text has changed while the document's index has not, so the field's own undo took the
    // key.
    EXPECT_NE(field->text(), QStringLiteral("abc"));
    field->setText("abc");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QString());
    // The starting row and the added one are both still there, so Delete emptied the field and did
    // not reach the selected row.
    EXPECT_EQ(controller->document_View()->projectViews().size(), 2u);
}

TEST(DocumentWindow, SaveWritesInPlaceLeavesNoTemporaryFileAndNotesTheRecent)
{
    Shell shell;
    TempFolder folder;
    ModifiedWindow w(shell, folder.file("Budget.tvd"));
    EXPECT_EQ(title(w.controller), "Budget");
    w.controller->saveDocument();
    EXPECT_FALSE(w.controller->kernelDocument()->isModified());
    EXPECT_NE(readAll(w.path), w.before);
    // The document is alone in its folder, so whatever the save wrote on the way has been renamed
    // or removed.
    EXPECT_EQ(folderEntries(folder.path), std::vector<std::string>{"Budget.tvd"});
    EXPECT_TRUE(shell.alerts.shown().empty());
    EXPECT_EQ(shell.recents.recentDocuments().front(), AppDelegate::canonicalPath(w.path));
    // Reads the file back into a fresh document, which shows that the saved bytes can be loaded
    // and hold both projects, not merely that they changed.
    TLDocument back;
    TLSerializeContext context;
    ASSERT_TRUE(context.loadFromFile(w.path, &back));
    EXPECT_EQ(back.getProjects().size(), 2u);
    // An unchanged document is still written when asked: its preview is refreshed.
    EXPECT_TRUE(w.controller->saveDocument_force(true));
}

// Fails the save at one stage after another, from making the temporary file to the final rename.
// Whatever the stage, the old bytes stay, no extra file remains, the document stays modified and
// one alert is shown. Just the first stage has its own text.
TEST(DocumentWindow, AFailedWriteKeepsTheOldFileTheChangesAndTellsWhy)
{
    struct Case {
        FileCall call;
        int error;
        const char* text;
    };
    const Case cases[] = {
        {FileCall::MakeTemporary, EACCES, "No access to temporary folder"},
        {FileCall::Write, ENOSPC, "Can't save document. Data error."},
        {FileCall::Fsync, EIO, "Can't save document. Data error."},
        {FileCall::Close, EIO, "Can't save document. Data error."},
        {FileCall::Rename, EXDEV, "Can't save document. Data error."},
    };
    // Each case gets its own Shell and folder, so alerts or files from one failure cannot affect
    // the next.
    for (const Case& c : cases) {
        Shell shell;
        TempFolder folder;
        ModifiedWindow w(shell, folder.file("Budget.tvd"));
        FaultyFileOperations faulty(c.call, 0, c.error);
        w.controller->setFileOperations(&faulty);
        SCOPED_TRACE(c.text + std::string(" / errno ") + std::to_string(c.error));
        EXPECT_FALSE(w.controller->saveDocument_force(true));
        EXPECT_EQ(readAll(w.path), w.before);
        EXPECT_EQ(folderEntries(folder.path), std::vector<std::string>{"Budget.tvd"});
        EXPECT_TRUE(w.controller->kernelDocument()->isModified());
        ASSERT_EQ(shell.alerts.shown().size(), 1u);
        EXPECT_EQ(shell.alerts.shown()[0].alert.informativeText, c.text);
        EXPECT_EQ(shell.alerts.shown()[0].alert.messageText, TLXibLocalizer::lookup(std::string("S_CANT_OPEN_FILE")));
        // An ordinary save reports its error without waiting for an answer. The close flow
        // differs, as it must wait before it asks its own question.
        EXPECT_FALSE(shell.alerts.shown()[0].waited);
        ASSERT_TRUE(w.controller->lastSaveError());
        // The stages share one domain and code, so a caller cannot tell them apart by the code;
        // the difference shows in the alert's text.
        EXPECT_EQ(w.controller->lastSaveError()->domain, "serialization");
        EXPECT_EQ(w.controller->lastSaveError()->code, 200);
        // The faulty operations are a local object that goes away before the Shell, so the
        // controller is given its default back first.
        w.controller->setFileOperations(nullptr);
        // Clears the flag the failed save left set, so the Shell goes down with an unmodified
        // document.
        w.controller->kernelDocument()->setModified(false);
    }
}

// Root passes permission checks, so a read-only folder would not make a save fail for it. These
// targets fail by their shape instead, whoever runs the test.
TEST(DocumentWindow, RealFailuresThatRootCannotBypass)
{
    Shell shell;
    TempFolder folder;
    ModifiedWindow w(shell, folder.file("Budget.tvd"));
    const std::string file = folder.file("plain");
    std::ofstream(file) << "x";
    std::filesystem::create_directory(folder.file("Folder.tvd"));
    // The three targets are a path below a plain file, a path that is already a folder, and a path
    // whose parent does not exist.
    const std::string targets[] = {file + "/Budget.tvd", folder.file("Folder.tvd"), folder.file("gone/Budget.tvd")};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        shell.alerts.clear();
        // Points the open document at the bad target, so the original Budget.tvd is no longer what
        // the save writes to and must keep its bytes.
        w.controller->setDocPath(target);
        EXPECT_FALSE(w.controller->saveDocument_force(true));
        EXPECT_TRUE(w.controller->kernelDocument()->isModified());
        EXPECT_EQ(shell.alerts.shown().size(), 1u);
    }
    // The folder in the way must be neither replaced by the document nor left with a temporary
    // file inside it.
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("Folder.tvd")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("Folder.tvd")));
    EXPECT_EQ(readAll(file), "x");
    EXPECT_EQ(readAll(w.path), w.before);
    // The missing folder "gone" is not in the list, so a save does not create parent folders.
    EXPECT_EQ(folderEntries(folder.path), (std::vector<std::string>{"Budget.tvd", "Folder.tvd", "plain"}));
}

TEST(DocumentWindow, AFullDeviceKeepsTheOldFile)
{
    const char* mount = std::getenv("TAVREL_SMALL_TMPFS");
    // Without the variable the test is skipped, since it needs a small file system that it can
    // fill up completely.
    if (!mount)
        GTEST_SKIP() << "set TAVREL_SMALL_TMPFS to a small writable tmpfs to run this";
    Shell shell;
    const std::string path = std::string(mount) + "/Budget.tvd";
    // The document is written and opened before the space is used up; afterwards there would be no
    // room to create it.
    ModifiedWindow w(shell, path);
    const std::string filler = std::string(mount) + "/filler";
    {
        // The inner block closes the stream before the save is tried, so the filler's buffered
        // data has been flushed by then.
        std::ofstream out(filler, std::ios::binary);
        const std::string block(1 << 16, 'x');
        // Writes blocks of 65536 bytes until one fails, which is the sign that the device is full.
        while (out.write(block.data(), block.size()))
            ;
    }
    EXPECT_FALSE(w.controller->saveDocument_force(true));
    EXPECT_EQ(readAll(path), w.before);
    EXPECT_TRUE(w.controller->kernelDocument()->isModified());
    // The mount outlives the test, so both files are removed to give the next run its space back.
    std::filesystem::remove(filler);
    std::filesystem::remove(path);
}

TEST(DocumentWindow, SaveAsAsksForAPathWithTheSuffixAndACancelChangesNothing)
{
    Shell shell;
    TempFolder folder;
    UITLWindowController* controller = shell.delegate->newDocument();
    // A document without a path has nowhere to be written, so a plain save turns into Save As. No
    // answer has been set, which counts as a cancel.
    controller->saveDocument();
    EXPECT_EQ(shell.fileDialogs.lastSaveOptions().allowedFileTypes, std::vector<std::string>{"tvd"});
    EXPECT_TRUE(shell.fileDialogs.lastSaveOptions().allowsOtherFileTypes);
    EXPECT_EQ(shell.fileDialogs.lastSaveOptions().nameFieldValue, "");
    EXPECT_FALSE(controller->docPath());
    // The running mark must be cleared after a cancel as well.
    EXPECT_FALSE(controller->savePanelRunning());

    // The answer has no suffix: "Plan" is saved as "Plan.tvd", and the title and the next
    // suggested name show "Plan" again.
    shell.fileDialogs.setSaveAnswer(folder.file("Plan"));
    controller->saveDocumentAs();
    ASSERT_TRUE(controller->docPath());
    EXPECT_EQ(*controller->docPath(), AppDelegate::canonicalPath(folder.file("Plan.tvd")));
    EXPECT_EQ(title(controller), "Plan");
    EXPECT_TRUE(std::filesystem::exists(folder.file("Plan.tvd")));
    controller->saveDocumentAs();
    EXPECT_EQ(shell.fileDialogs.lastSaveOptions().nameFieldValue, "Plan");
}

// The blocks share one Shell and one folder, so each uses its own file name, and alerts are
// cleared where an earlier block could have left some.
TEST(DocumentWindow, CloseFlows)
{
    Shell shell;
    TempFolder folder;
    // Unchanged: closes, asks nothing, writes nothing.
    {
        const std::string path = writeDocument(folder.file("Same.tvd"), 1700000000);
        // Taken before opening, so the comparison below also covers a write during opening, not
        // just one during closing.
        const auto stamp = std::filesystem::last_write_time(path);
        shell.delegate->openDocumentWithPath(path);
        UITLWindowController* c = shell.windows.windowForDocument(AppDelegate::canonicalPath(path));
        EXPECT_TRUE(c->window()->close());
        EXPECT_TRUE(shell.alerts.shown().empty());
        EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
    }
    // Modified with a path: written silently, then closed.
    {
        ModifiedWindow w(shell, folder.file("Budget.tvd"));
        EXPECT_TRUE(w.controller->window()->close());
        EXPECT_TRUE(shell.alerts.shown().empty());
        EXPECT_NE(readAll(w.path), w.before);
        // The controller is read after its window has closed, so close() must not destroy it at
        // once.
        EXPECT_FALSE(w.controller->kernelDocument()->isModified());
    }
    // Untitled and modified: the prompt; Escape keeps the window, Discard writes nothing.
    {
        UITLWindowController* c = shell.delegate->newDocument();
        c->onNewProject();
        shell.alerts.clear();
        // No reply is queued, so the prompt gets its escape answer. close() returns false when the
        // window refuses to go.
        EXPECT_FALSE(c->window()->close());
        ASSERT_EQ(shell.alerts.shown().size(), 1u);
        // Refers into the list of shown alerts, so it has to be read before another alert can be
        // added.
        const TLAlert& prompt = shell.alerts.shown()[0].alert;
        EXPECT_EQ(prompt.messageText, TLXibLocalizer::lookup(std::string("S_SAVE_DOC_BEFORE_CLOSE")));
        EXPECT_EQ(prompt.style, TLAlertStyle::Warning);
        // Counted from zero, 2 is the last of the three buttons, the one that keeps the window
        // open.
        EXPECT_EQ(prompt.escapeButton, 2);
        EXPECT_EQ(prompt.buttons.size(), 3u);
        // A refused close must clear the closing state, so that the next attempt asks again.
        EXPECT_FALSE(c->isClosing());
        shell.alerts.queueReply(TLAlertSecondButtonReturn);
        EXPECT_TRUE(c->window()->close());
        // The options are still empty, so Discard closed the window without opening a save dialog
        // on this Shell.
        EXPECT_EQ(shell.fileDialogs.lastSaveOptions().allowedFileTypes, std::vector<std::string>{});
    }
    // A failed silent save: its error is answered first, then the prompt.
    {
        ModifiedWindow w(shell, folder.file("Locked.tvd"));
        FaultyFileOperations faulty(FileCall::Write, 0, ENOSPC);
        w.controller->setFileOperations(&faulty);
        shell.alerts.queueReply(TLAlertThirdButtonReturn);
        EXPECT_FALSE(w.controller->window()->close());
        ASSERT_EQ(shell.alerts.shown().size(), 2u);
        EXPECT_EQ(shell.alerts.shown()[0].alert.informativeText, "Can't save document. Data error.");
        // Here the error is waited for, unlike in an ordinary save, so the user has read the
        // reason before being asked what to do.
        EXPECT_TRUE(shell.alerts.shown()[0].waited);
        EXPECT_EQ(shell.alerts.shown()[1].alert.messageText, TLXibLocalizer::lookup(std::string("S_SAVE_DOC_BEFORE_CLOSE")));
        EXPECT_EQ(readAll(w.path), w.before);
        EXPECT_TRUE(w.controller->kernelDocument()->isModified());
        // Save from the prompt fails again: the window stays.
        FullDisk full;
        // These operations fail on every write, so neither the silent save nor the one chosen in
        // the prompt can get through, however many attempts are made.
        w.controller->setFileOperations(&full);
        shell.alerts.queueReply(TLAlertFirstButtonReturn);
        EXPECT_FALSE(w.controller->window()->close());
        // Put back while both failing objects still exist, since they are destroyed at the end of
        // this block and the controller lives on.
        w.controller->setFileOperations(nullptr);
        shell.alerts.queueReply(TLAlertSecondButtonReturn);
        EXPECT_TRUE(w.controller->window()->close());
    }
}

TEST(DocumentWindow, QuitAsksEachModifiedWindowOnce)
{
    Shell shell;
    UITLWindowController* a = shell.delegate->newDocument();
    UITLWindowController* b = shell.delegate->newDocument();
    // A third window with no changes: quitting must pass over it, which is why two alerts are
    // expected and not three.
    shell.delegate->newDocument();
    a->onNewProject();
    b->onNewProject();
    shell.alerts.clear();
    // One reply for each prompt, queued beforehand because the quit runs through both windows in a
    // single call.
    shell.alerts.queueReply(TLAlertSecondButtonReturn);
    shell.alerts.queueReply(TLAlertSecondButtonReturn);
    EXPECT_TRUE(shell.delegate->applicationShouldTerminate());
    EXPECT_EQ(shell.alerts.shown().size(), 2u);
    // Different parents show that each prompt belonged to its own window, and that no window was
    // asked twice.
    EXPECT_NE(shell.alerts.shown()[0].parent.native, shell.alerts.shown()[1].parent.native);
}

TEST(DocumentWindow, TheFrameIsKeptForTheNextWindow)
{
    Shell shell;
    UITLWindowController* a = shell.delegate->newDocument();
    a->window()->resize(900, 610);
    // The first window is closed before the second is created, so the size has to be remembered
    // beyond the window it came from.
    a->window()->close();
    UITLWindowController* b = shell.delegate->newDocument();
    EXPECT_EQ(b->window()->size(), QSize(900, 610));
}

// The presentation is a plain widget handed to the controller, so the rules can be tested without
// starting a real one.
TEST(DocumentWindow, ANewWindowEndsTheOthersPresentationAndPresentingDisablesTheMenus)
{
    Shell shell;
    UITLWindowController* a = shell.delegate->newDocument();
    // Created with new because WA_DeleteOnClose makes Qt delete it when it closes; a local widget
    // would then be destroyed twice.
    auto* presentation = new QWidget;
    presentation->setAttribute(Qt::WA_DeleteOnClose);
    presentation->show();
    // QPointer turns null when the widget is deleted, so its fate can be checked without touching
    // freed memory.
    QPointer<QWidget> alive(presentation);
    a->setFullScreenView(presentation);
    a->validate();
    EXPECT_FALSE(a->menuItem("saveDocument")->isEnabled());
    // As with the backlog sheet, presenting switches off the menus while the toolbar keeps its own
    // rules.
    EXPECT_TRUE(a->toolbarItem(UITLWindowController::kNewProjectToolbar)->isEnabled());

    UITLWindowController* b = shell.delegate->newDocument();
    QApplication::processEvents();
    EXPECT_EQ(a->fullScreenView(), nullptr);
    // Either outcome is accepted, because a closed widget may still be waiting for its deferred
    // deletion.
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    a->validate();
    EXPECT_TRUE(a->menuItem("saveDocument")->isEnabled());
    EXPECT_EQ(b->fullScreenView(), nullptr);
}

// Covers both ways a presentation ends, by command and by its window being removed. In each case
// the widget must be destroyed, not just hidden.
TEST(DocumentWindow, PresentingFromTheWindowAndLeavingWhenTheWindowGoes)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    controller->onFullScreen();
    QPointer<QWidget> presentation = controller->fullScreenView();
    ASSERT_FALSE(presentation.isNull());
    EXPECT_TRUE(presentation->isVisible());
    controller->validate();
    EXPECT_FALSE(controller->menuItem("onFullScreen")->isEnabled());
    // A second press does nothing.
    controller->onFullScreen();
    EXPECT_EQ(controller->fullScreenView(), presentation.data());

    controller->closePresentationMode();
    QApplication::processEvents();
    // Deferred deletions wait for a running event loop, which a test does not have, so they are
    // delivered explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(presentation.isNull());
    EXPECT_EQ(controller->fullScreenView(), nullptr);

    // A window that goes while presenting takes its presentation with it.
    controller->onFullScreen();
    presentation = controller->fullScreenView();
    ASSERT_FALSE(presentation.isNull());
    // The controller pointer is not used from here on. What follows looks just at the QPointer,
    // which stays valid to read after the widget is gone.
    shell.windows.removeWindow(controller);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(presentation.isNull());
}

TEST(DocumentWindow, PrintRunsThePrintDialogOnTheWindow)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    controller->showWindow();
    QString seen;
    // Must be set up before print(), which does not return until the dialog is closed. The timer
    // fires inside the dialog's own event loop, notes its class and closes it. Capturing seen by
    // reference is fine because the test is still waiting in print() then.
    QTimer::singleShot(200, [&seen] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            seen = dialog->metaObject()->className();
            dialog->close();
        }
    });
    controller->print();
    // If no dialog came up, seen is empty and the check fails. Only a part of the class name is
    // compared, since the dialog's exact class can differ.
    EXPECT_TRUE(seen.contains(QStringLiteral("Print"))) << seen.toStdString();
}

TEST(DocumentWindow, TheBacklogCommandOpensTheSheetOnTheSelectedProject)
{
    Shell shell;
    UITLWindowController* controller = shell.delegate->newDocument();
    auto owned = std::make_unique<FakeGestures>();
    FakeGestures* gestures = owned.get();
    controller->document_View()->setDnDController(std::move(owned));
    // Set before the command, since the sheet takes its starting project from the selection at the
    // moment it opens.
    gestures->selected = controller->document_View()->projectViews().front().get();
    controller->showBacklogSheet();
    auto* sheet = dynamic_cast<UITLBacklogWindow*>(controller->backlogSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // The selected project is the document's first but has index 1, so one other entry comes
    // before the projects in the list.
    EXPECT_EQ(sheet->projectsPopup()->currentIndex(), 1);
    // One sheet at a time.
    controller->showBacklogSheet();
    EXPECT_EQ(controller->backlogSheet(), sheet);
    controller->validate();
    EXPECT_FALSE(controller->toolbarItem(UITLWindowController::kBacklogToolbarItem)->isEnabled());

    sheet->titleField()->setText(QStringLiteral("From the toolbar"));
    sheet->saveBacklogItem();
    // Saving closes the sheet, and its deletion is delivered here by hand. After this line the
    // sheet pointer must not be used.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller->backlogSheet(), nullptr);
    EXPECT_EQ(controller->kernelDocument()->getBacklogDB()->records().size(), 1u);
    // Nothing calls validate() here: the button has to come back by itself once events run, so the
    // test waits for up to a second.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller->toolbarItem(UITLWindowController::kBacklogToolbarItem)->isEnabled(); }, 1000));
}
