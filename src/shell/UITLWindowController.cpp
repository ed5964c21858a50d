/*
 * Runs one document window: it builds the canvas, toolbar and menus around a kernel document and
 * carries out the commands they start. Commands that change the document or the panels end in
 * validate(), which enables or disables the actions and sets the modified mark;
 * scheduleValidation() puts the same check off to the next turn of the event loop. Saving comes
 * together in saveDocument_force(), whether asked for by the menu, the save panel or the close
 * prompt. Closing goes through windowShouldClose() and then windowWillClose(), which has the
 * window registry remove this controller. Callbacks that may arrive late watch m_lifetime, which
 * the destructor ends before the window and document go.
 */
#include "shell/UITLWindowController.h"

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "Serialization/TLFileOperations.h"
#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext.h"
#include "canvas/ITLDnDController.h"
#include "canvas/ITLEditController.h"
#include "canvas/ITouchable.h"
#include "canvas/UITLDocumentView.h"
#include "panels/UITLBacklogWindow.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "canvas/qt/TLQtPictureRenderer.h"
#include "canvas/qt/TLQtPrintOperation.h"
#include "canvas/qt/UITLFullScreenWindow.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "kernel/TLDocument.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoManager.h"
#include "kernel/TLItem.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "panels/UITLDocumentSplitView.h"
#include "panels/UITLEditPanel.h"
#include "panels/UITLProjectEditPanel.h"
#include "panels/UITLZoomSliderController.h"
#include "panels/ZDMultiHandleSlider.h"
#include "platform/IAlerts.h"
#include "platform/IFileDialogs.h"
#include "platform/IScheduler.h"
#include "platform/IURLOpener.h"
#include "platform/IUserDefaults.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLRecentDocuments.h"
#include "platform/qt/TLQtAlerts.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "shell/AppDelegate.h"
#include "shell/TLDocumentPasteboard.h"
#include "shell/TLXibLocalizer.h"
#include "shell/UITLWindow.h"
#include "shell/UITLWindowServer.h"

namespace {

// Translates at once, for text that is set ready to show. Menu titles take the other way: they are
// created as bare keys, before the constructor runs TLXibLocalizer::localize() over the window.
std::string localized(const char* key)
{
    return TLXibLocalizer::lookup(std::string(key));
}

QString qlocalized(const char* key)
{
    return QString::fromStdString(localized(key));
}

// Joined with kFrameAutosaveName to make the defaults key, both in restoreFrame() and in
// windowFrameChanged(). The two must agree, and a changed prefix would no longer find frames saved
// earlier.
constexpr const char* kFrameKeyPrefix = "TLWindowFrame ";

} // namespace

// Builds from the inside out: the renderer and canvas come before the window, and the window
// before the toolbar and menus that live in it. The document is attached in windowDidLoad(), once
// all of these exist. The path comes after that, because setDocPath() writes the window's title
// and registers this controller.
UITLWindowController::UITLWindowController(AppDelegate& application, std::unique_ptr<TLDocument> document,
                                           std::optional<std::string> path)
    : m_application(application), _kernelDocument(std::move(document))
{
    const TLShellServices& services = m_application.services();
    // Any window that presents gives the screen back to the new one; this
    // one observes only later, so it does not hear its own post.
    if (services.canvas.notifications)
        services.canvas.notifications->post("NOTIFICATION_OPEN_DIALOG");

    m_renderer = std::make_unique<TLQtPictureRenderer>(services.images);
    documentView = std::make_unique<UITLDocumentView>(services.canvas, TLRect(0, 0, 1000, 640));
    documentView->setPictureRenderer(m_renderer.get());
    documentView->setLocalizer([](const std::string& key) { return TLXibLocalizer::lookup(key); });
    // New project, copy and paste from the canvas's gestures and menu.
    documentView->setWindowController(this);

    m_window = std::make_unique<UITLWindow>(this);
    // The controller owns the window through a unique_ptr, so Qt must not delete it on close as
    // well.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setObjectName(QStringLiteral("DocumentWindow"));
    m_window->documentView = documentView.get();
    m_documentScroll = new UITLDrawableFoundationWidget(documentView.get(), services.images);
    _splitView = new UITLDocumentSplitView(documentView.get(), m_documentScroll, m_window.get());
    // The main window takes ownership of its central widget, so the split view goes when the
    // window does.
    m_window->setCentralWidget(_splitView);
    // Backlog cards dragged out of the project page land on this canvas.
    if (auto* projectPage = dynamic_cast<UITLProjectEditPanel*>(_splitView->editPanel()->projectEditPanel()))
        projectPage->setCanvasWidget(m_documentScroll->documentWidget());
    m_zoom = std::make_unique<UITLZoomSliderController>(documentView.get(), m_documentScroll->documentScroll());
    buildToolbar();
    buildMenus(m_window->menuBar());
    // Has to follow buildMenus(), which leaves string keys as the titles.
    TLXibLocalizer::localize(m_window.get());
    m_window->resize(1100, 720);
    // A saved frame replaces the default size set just before, which stays in force when there is
    // none.
    restoreFrame();
    windowDidLoad();

    setDocPath(std::move(path));
    // The clipboard can change through another program too, without any event in this window, so
    // Paste is re-checked from here. The connection is kept because the destructor cuts it by
    // hand.
    m_clipboardConnection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                             m_window.get(), [this] { scheduleValidation(); });
    validate();
}

UITLWindowController::~UITLWindowController()
{
    // The presentation shows this window's document: it goes first.
    QPointer<QWidget> presentation = _fullScreenView;
    // This call clears _fullScreenView, which is why a copy of the pointer was taken first. If
    // closing has already destroyed the widget, the QPointer copy is null and the delete below
    // does nothing.
    closePresentationMode();
    delete presentation.data();
    QObject::disconnect(m_clipboardConnection);
    // The observers' callbacks use this controller and its canvas, so they are let go while both
    // are still whole.
    m_superOperationObserver = {};
    m_openDialogObserver = {};
    // The canvas and its widgets let go of the document before it goes.
    m_lifetime.end();
    // The resets are spelled out to fix their order: the zoom controller was built on the canvas
    // and the scroll view, the window's widgets on the canvas, and the canvas shows the document.
    // Each goes before what it depends on.
    m_zoom.reset();
    m_window.reset();
    documentView.reset();
    _kernelDocument.reset();
}

void UITLWindowController::windowDidLoad()
{
    // The canvas gets its document before prepareUI() and fitDocument(), so that both work on the
    // real content and not on an empty canvas.
    documentView->setKernelDocument(_kernelDocument.get());
    documentView->setWindowController(this);
    documentView->prepareUI();
    documentView->fitDocument();
    if (TLNotificationCenter* center = m_application.services().canvas.notifications) {
        m_superOperationObserver = center->addObserver(kNotificationSuperOperationChanged, nullptr,
                                                       [this](const TLNotification&) { onSuperOperationChanged(); });
        m_openDialogObserver = center->addObserver("NOTIFICATION_OPEN_DIALOG", nullptr,
                                                   [this](const TLNotification&) { closePresentationMode(); });
    }
    // Comes after fitDocument(), so the zoom controller is told once the canvas has been fitted.
    m_zoom->onUpdateZoom();
}

// Toolbar

const std::vector<std::string>& UITLWindowController::toolbarDefaultItemIdentifiers()
{
    // The order here is the order on screen, since buildToolbar() walks this list. An identifier
    // added here also needs a row in that method's table, unless it gets a branch of its own like
    // the spaces, zoom and print; otherwise entries.at() throws.
    static const std::vector<std::string> identifiers = {
        kNewProjectToolbar, kNewItemToolbarItem, kAddDependencyToolbar, kUndoToolbar, kRedoToolbar,
        kFlexibleSpaceItem, kZoomToolbarItem, kFlexibleSpaceItem, kSpaceItem, kFeedbackToolbar,
        kBacklogToolbarItem, kPresentationToolbar, kPrintToolbarItem, kShowHideFloatingToolbar,
    };
    return identifiers;
}

const std::vector<std::string>& UITLWindowController::toolbarSelectableItemIdentifiers()
{
    static const std::vector<std::string> identifiers = {kAddDependencyToolbar};
    return identifiers;
}

// Makes one toolbar action, either around the given view or as a button with an icon, and files it
// under its identifier. The identifier is stored twice for a reason: toolbarItem() looks in the
// map, while validateToolbarItem() goes by the action's object name.
QAction* UITLWindowController::toolbarItemWithIdentifier(const std::string& identifier, const std::string& label,
                                                         const std::string& paletteLabel, const std::string& toolTip,
                                                         const std::string& image, QWidget* view, Command action,
                                                         QMenu* menu)
{
    QAction* item = nullptr;
    if (view) {
        item = m_toolbar->addWidget(view);
    } else {
        item = new QAction(m_toolbar);
        if (!image.empty() && m_application.services().images) {
            // Both scales, so the toolbar picks the sharp one on HiDPI screens.
            QIcon icon;
            const TLQtImageCatalogue& images = *m_application.services().images;
            for (const double ratio : {1.0, 2.0}) {
                const QImage pixels = images.image(image, ratio);
                if (!pixels.isNull())
                    icon.addPixmap(QPixmap::fromImage(pixels));
            }
            item->setIcon(icon);
        }
        m_toolbar->addAction(item);
    }
    item->setObjectName(QString::fromStdString(identifier));
    item->setText(QString::fromStdString(label));
    item->setIconText(QString::fromStdString(label));
    item->setToolTip(QString::fromStdString(toolTip));
    item->setProperty("paletteLabel", QString::fromStdString(paletteLabel));
    // Zoom and print come without a command: the slider is operated directly, and print is
    // connected in toolbarWillAddItem(). The window is the context of the connection, so the
    // connection ends with it.
    if (action)
        QObject::connect(item, &QAction::triggered, m_window.get(), [action] { action(); });
    if (menu)
        item->setMenu(menu);
    m_toolbarItems[identifier] = item;
    return item;
}

void UITLWindowController::buildToolbar()
{
    m_toolbar = m_window->addToolBar(QStringLiteral("toolbar"));
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The main window lists this action in its context menu; disabled, it can't be used there to
    // hide the toolbar.
    m_toolbar->toggleViewAction()->setEnabled(false);

    struct Entry {
        const char* identifier;
        const char* image;
        const char* label;
        const char* toolTip;
        Command action;
    };
    // Labels and tooltips are held as keys and translated in the loop below, when the item is
    // made.
    const std::map<std::string, Entry> entries = {
        {kNewProjectToolbar, {kNewProjectToolbar, "paperPlus", "S_ADD_PROJECT", "S_ADD_PROJ_DETAILS", [this] { onNewProject(); }}},
        {kNewItemToolbarItem, {kNewItemToolbarItem, "addItem", "S_ADD_ITEM", "S_ADD_ITEM_DETAILS", [this] { onInsertItem(); }}},
        {kAddDependencyToolbar, {kAddDependencyToolbar, "dependency", "S_ADD_DEPENDENCY", "S_ADD_DEPENDENCY_DETAILS", [this] { onAddDependency(); }}},
        {kUndoToolbar, {kUndoToolbar, "undo", "S_UNDO", "S_UNDO_DETAILS", [this] { onUndo(); }}},
        {kRedoToolbar, {kRedoToolbar, "redo", "S_REDO", "S_REDO_DETAILS", [this] { onRedo(); }}},
        {kFeedbackToolbar, {kFeedbackToolbar, "feedBack", "S_FEEDBACK", "S_FEEDBACK_DETAILS", [this] { onFeedback(); }}},
        {kBacklogToolbarItem, {kBacklogToolbarItem, "addBacklog", "S_ADD_BACKLOG_ITEM", "S_ADD_BACKLOG_ITEM_DETAILS", [this] { showBacklogSheet(); }}},
        {kPresentationToolbar, {kPresentationToolbar, "fullscreen", "S_PRESENTATION", "S_PRESENTATION_DETAILS", [this] { onFullScreen(); }}},
        {kShowHideFloatingToolbar, {kShowHideFloatingToolbar, "edithPanel", "S_EDIT_PANEL", "S_EDIT_PANEL_DETAILS", [this] { onShowHideFloatingPanel(); }}},
    };

    // Spaces repeat, so their object names get a running number: the flexible spaces around the
    // zoom slider end in #0 and #1, the fixed one after them in #2. They are not entered in
    // m_toolbarItems, so validate() passes them by.
    int spaces = 0;
    for (const std::string& identifier : toolbarDefaultItemIdentifiers()) {
        if (identifier == kFlexibleSpaceItem || identifier == kSpaceItem) {
            // Made without a parent; addWidget() hands it over to the toolbar.
            auto* space = new QWidget;
            if (identifier == kFlexibleSpaceItem)
                space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            else
                space->setFixedWidth(16);
            QAction* item = m_toolbar->addWidget(space);
            item->setObjectName(QString::fromStdString(identifier + "#" + std::to_string(spaces++)));
            continue;
        }
        if (identifier == kZoomToolbarItem) {
            ZDMultiHandleSlider* slider = m_zoom->prepareSlider();
            slider->setMinimumWidth(220);
            slider->setToolTip(qlocalized("S_ZOOM_DETAILS"));
            toolbarItemWithIdentifier(identifier, localized("S_ZOOM"), {}, localized("S_ZOOM_DETAILS"), {}, slider,
                                      nullptr, nullptr);
            continue;
        }
        if (identifier == kPrintToolbarItem) {
            // The tooltip, icon and command are left empty because toolbarWillAddItem() fills them
            // in. It knows the item by its object name, so it has to be called after this.
            QAction* print = toolbarItemWithIdentifier(identifier, localized("S_PRINT"), {}, {}, {}, nullptr,
                                                       nullptr, nullptr);
            toolbarWillAddItem(print);
            continue;
        }
        const Entry& entry = entries.at(identifier);
        toolbarItemWithIdentifier(identifier, localized(entry.label), {}, localized(entry.toolTip), entry.image,
                                  nullptr, entry.action, nullptr);
    }
    // An action that is not checkable doesn't show a checked state, and onSuperOperationChanged()
    // uses that state to show connection mode.
    m_toolbarItems[kAddDependencyToolbar]->setCheckable(true);
}

// Completes the print item and leaves others alone. The object name must already be set, as it is
// once toolbarItemWithIdentifier() has returned.
void UITLWindowController::toolbarWillAddItem(QAction* item)
{
    if (item->objectName() != QLatin1String(kPrintToolbarItem))
        return;
    item->setToolTip(qlocalized("S_PRINT_CURRENT_DOCUMENT"));
    QObject::connect(item, &QAction::triggered, m_window.get(), [this] { print(); });
    if (const TLQtImageCatalogue* images = m_application.services().images) {
        QIcon icon;
        for (const double ratio : {1.0, 2.0}) {
            const QImage pixels = images->image("print", ratio);
            if (!pixels.isNull())
                icon.addPixmap(QPixmap::fromImage(pixels));
        }
        item->setIcon(icon);
    }
}

QAction* UITLWindowController::toolbarItem(const std::string& identifier) const
{
    const auto found = m_toolbarItems.find(identifier);
    return found == m_toolbarItems.end() ? nullptr : found->second;
}

// Menus

QAction* UITLWindowController::addMenuItem(QMenu* menu, const std::string& action, const std::string& titleKey,
                                           const QKeySequence& shortcut, Command command)
{
    // The action name becomes both the object name, by which validateMenuItem() tells entries
    // apart, and the key in m_menuItems. It must be unique: a second entry under the same name
    // would take the first one's place in the map, and validate() would no longer reach the first.
    QAction* item = menu->addAction(QString::fromStdString(titleKey));
    item->setObjectName(QString::fromStdString(action));
    item->setShortcuts(shortcut.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{shortcut});
    QObject::connect(item, &QAction::triggered, m_window.get(), [command] { command(); });
    m_menuItems[action] = item;
    return item;
}

QAction* UITLWindowController::addMenuItem(QMenu* menu, const std::string& action, const std::string& titleKey,
                                           int standardKey, Command command)
{
    // QKeySequence::New and its like are plain enum values, which turn into int more readily than
    // into a QKeySequence, so they pick this overload. A standard key can stand for several key
    // combinations on one platform; the entry is made without a shortcut and then given all of
    // them, where a single QKeySequence would keep only the first.
    QAction* item = addMenuItem(menu, action, titleKey, QKeySequence(), std::move(command));
    item->setShortcuts(static_cast<QKeySequence::StandardKey>(standardKey));
    return item;
}

void UITLWindowController::buildMenus(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("S_MENU_FILE"));
    addMenuItem(file, "newDocument", "S_MENU_NEW", QKeySequence::New, [this] { m_application.newDocumentAction(); });
    addMenuItem(file, "openDocument", "S_MENU_OPEN", QKeySequence::Open, [this] { m_application.openDocumentAction(); });
    m_recentsMenu = file->addMenu(QStringLiteral("S_MENU_OPEN_RECENT"));
    m_recentsMenu->setObjectName(QStringLiteral("openRecent"));
    // The list of recent files is shared by the application's windows, so it can change without
    // this one being involved. It is therefore filled now and again just before it opens.
    QObject::connect(m_recentsMenu, &QMenu::aboutToShow, m_window.get(), [this] { rebuildRecentsMenu(); });
    rebuildRecentsMenu();
    file->addSeparator();
    addMenuItem(file, "performClose", "S_MENU_CLOSE", QKeySequence::Close, [this] { m_window->close(); });
    addMenuItem(file, "saveDocument", "S_MENU_SAVE", QKeySequence::Save, [this] { saveDocument(); });
    addMenuItem(file, "saveDocumentAs", "S_MENU_SAVE_AS", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                [this] { saveDocumentAs(); });
    file->addSeparator();
    addMenuItem(file, "print", "S_MENU_PRINT", QKeySequence::Print, [this] { print(); });
    file->addSeparator();
    addMenuItem(file, "terminate", "S_MENU_QUIT", QKeySequence::Quit, [this] { m_application.quit(); });

    QMenu* edit = bar->addMenu(QStringLiteral("S_MENU_EDIT"));
    addMenuItem(edit, "onUndo", "S_MENU_UNDO", QKeySequence::Undo, [this] { onUndo(); });
    addMenuItem(edit, "onRedo", "S_MENU_REDO", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { onRedo(); });
    edit->addSeparator();
    addMenuItem(edit, "copy", "S_MENU_COPY", QKeySequence::Copy, [this] { copy(); });
    addMenuItem(edit, "paste", "S_MENU_PASTE", QKeySequence::Paste, [this] { paste(); });
    addMenuItem(edit, "delete", "S_MENU_DELETE", QKeySequence(Qt::Key_Delete), [this] { deleteSelection(); });

    QMenu* document = bar->addMenu(QStringLiteral("S_MENU_DOCUMENT"));
    addMenuItem(document, "onInsertProject", "S_MENU_NEW_PROJECT", QKeySequence(), [this] { onNewProject(); });
    addMenuItem(document, "onInsertItem", "S_MENU_NEW_ITEM", QKeySequence(), [this] { onInsertItem(); });
    addMenuItem(document, "onAddDependency", "S_MENU_ADD_DEPENDENCY", QKeySequence(), [this] { onAddDependency(); });
    document->addSeparator();
    addMenuItem(document, "onShowBacklogSheet", "S_MENU_BACKLOG", QKeySequence(), [this] { showBacklogSheet(); });

    QMenu* view = bar->addMenu(QStringLiteral("S_MENU_VIEW"));
    addMenuItem(view, "onShowHideFloatingPanel", "S_SHOW_EDIT_PANEL", QKeySequence(),
                [this] { onShowHideFloatingPanel(); });
    addMenuItem(view, "onFullScreen", "S_MENU_PRESENTATION", QKeySequence(Qt::Key_F11), [this] { onFullScreen(); });

    // Whether addHelpMenu() has added a menu is told by the number of entries on the bar. If it
    // grew, the last entry is taken as the help menu and the feedback command goes below a
    // separator; if it didn't, a help menu is made here.
    const qsizetype menus = bar->actions().size();
    m_application.addHelpMenu(bar);
    QMenu* help = bar->actions().size() > menus ? bar->actions().back()->menu() : nullptr;
    if (help)
        help->addSeparator();
    else
        help = bar->addMenu(QStringLiteral("S_MENU_HELP"));
    addMenuItem(help, "onFeedback", "S_MENU_FEEDBACK", QKeySequence(), [this] { onFeedback(); });
    // Menus re-check their entries as they open, whatever changed since.
    for (QAction* top : bar->actions()) {
        if (QMenu* menu = top->menu())
            QObject::connect(menu, &QMenu::aboutToShow, m_window.get(), [this] { validate(); });
    }
}

QAction* UITLWindowController::menuItem(const std::string& action) const
{
    const auto found = m_menuItems.find(action);
    return found == m_menuItems.end() ? nullptr : found->second;
}

void UITLWindowController::rebuildRecentsMenu()
{
    m_recentsMenu->clear();
    TLRecentDocuments* recents = m_application.services().recents;
    const std::vector<std::string> paths = recents ? recents->recentDocuments() : std::vector<std::string>();
    for (const std::string& path : paths) {
        // Only the file name is shown, so "/home/plans/roadmap.tvd" appears as "roadmap.tvd"; the
        // tooltip tells apart files of the same name in different folders.
        QAction* entry = m_recentsMenu->addAction(QString::fromStdString(std::filesystem::path(path).filename().string()));
        entry->setToolTip(QString::fromStdString(path));
        entry->setData(QString::fromStdString(path));
        // The path is captured by value, because the list it comes from ends with this call.
        QObject::connect(entry, &QAction::triggered, m_window.get(), [this, path] { m_application.openFile(path); });
    }
    m_recentsMenu->setEnabled(!paths.empty());
}

// Validation

bool UITLWindowController::canUndo() const
{
    // The index points at the step that undo would take back, and -1 means there is none. With 3
    // steps, index 2 allows only undo, index 1 allows both, and index -1 allows only redo, since
    // canRedo() asks for an index below 3 - 1 = 2.
    const TLUndoManager* history = _kernelDocument->getUndoManager();
    return history->getStepCount() > 0 && history->getCurrentIndex() >= 0;
}

bool UITLWindowController::canRedo() const
{
    const TLUndoManager* history = _kernelDocument->getUndoManager();
    return history->getStepCount() > 0 && history->getCurrentIndex() < history->getStepCount() - 1;
}

// Gives 0 when nothing is selected or the canvas has no gesture controller.
int UITLWindowController::selectedType() const
{
    ITLDnDController* gestures = documentView ? documentView->dndController() : nullptr;
    ITouchable* selected = gestures ? gestures->operatingObject() : nullptr;
    return selected ? static_cast<int>(selected->type()) : 0;
}

// Finds the project that a command should work on. A selected row is the answer itself; from a
// selected bar the way leads up through its line to the row around it. The result is null for
// other selections, for none, and for a bar without a line, so callers must be ready for null.
UITLProjectView* UITLWindowController::selectedProjectRow() const
{
    ITLDnDController* gestures = documentView ? documentView->dndController() : nullptr;
    ITouchable* selected = gestures ? gestures->operatingObject() : nullptr;
    if (!selected)
        return nullptr;
    if (auto* row = dynamic_cast<UITLProjectView*>(selected))
        return row;
    if (auto* bar = dynamic_cast<UITLItemView*>(selected)) {
        TLCoordinatesAdapter* line = bar->parent();
        return line ? dynamic_cast<UITLProjectView*>(line->parent()) : nullptr;
    }
    return nullptr;
}

namespace {

bool isProjectOrItem(int type)
{
    return type == static_cast<int>(TLTouchableType::ProjectRow) || type == static_cast<int>(TLTouchableType::ItemBar);
}

bool clipboardHas(const char* type)
{
    // Qt may give null here when the clipboard can't be read. Only the format is asked for, not
    // the payload, which keeps this light enough to run on each validation.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QString::fromLatin1(TLDocumentPasteboard::mimeType(type)));
}

} // namespace

bool UITLWindowController::validateMenuItem(QAction* item)
{
    const std::string action = item->objectName().toStdString();
    // The title is set ahead of the early return below, so it stays right even while the entry is
    // disabled.
    if (action == "onShowHideFloatingPanel")
        item->setText(qlocalized(floatingPanelVisible() ? "S_HIDE_EDIT_PANEL" : "S_SHOW_EDIT_PANEL"));
    // During a presentation or with the backlog sheet up, every entry in m_menuItems is off. A
    // disabled action doesn't answer its shortcut either, so the keyboard can't start a command
    // behind the sheet.
    if (_fullScreenView || backlogSheetWindow)
        return false;
    if (action == "onUndo")
        return canUndo();
    if (action == "onRedo")
        return canRedo();
    const bool selected = isProjectOrItem(selectedType());
    if (action == "copy" || action == "delete" || action == "onInsertItem")
        return selected;
    // An item needs a selected row or bar to go to, while a project can be pasted with nothing
    // selected.
    if (action == "paste")
        return (clipboardHas(kItemPasteboardType) && selected) || clipboardHas(kProjectPasteboardType);
    return true;
}

// Both history buttons are off while m_isInUndo is set; onUndo() and onRedo() validate before and
// after the step to make that show. The menu check doesn't look at the flag, so those two methods
// also test it themselves.
bool UITLWindowController::validateToolbarItem(QAction* item)
{
    const std::string identifier = item->objectName().toStdString();
    if (identifier == kUndoToolbar)
        return !m_isInUndo && canUndo();
    if (identifier == kRedoToolbar)
        return !m_isInUndo && canRedo();
    if (identifier == kNewItemToolbarItem)
        return isProjectOrItem(selectedType());
    if (identifier == kBacklogToolbarItem)
        return !backlogSheetWindow;
    return true;
}

void UITLWindowController::validate()
{
    for (const auto& [identifier, item] : m_toolbarItems)
        item->setEnabled(validateToolbarItem(item));
    for (const auto& [action, item] : m_menuItems)
        item->setEnabled(validateMenuItem(item));
    // Qt draws the mark at the "[*]" in the title, which setDocPath() puts there.
    m_window->setWindowModified(_kernelDocument->isModified());
}

// Gathers many requests into one check: the first sets m_validationPending, and the rest return
// until the timer has run. A click alone asks at least twice, for its press and its release. The
// delay is needed as well, because UITLWindow calls this before the widget has received the event,
// and the check must see what the event changed.
void UITLWindowController::scheduleValidation()
{
    if (m_validationPending)
        return;
    m_validationPending = true;
    const std::weak_ptr<void> alive = m_lifetime.watch();
    QTimer::singleShot(0, m_window.get(), [this, alive] {
        if (alive.expired())
            return;
        // Cleared before validate(), so a request made during the check starts a new timer and is
        // not lost.
        m_validationPending = false;
        validate();
    });
}

// Commands

void UITLWindowController::onNewProject()
{
    {
        // The inner block closes the transaction before validate() runs, so the undo button is
        // judged by the finished step.
        TLUndoTransactionProxy transaction(_kernelDocument->getUndoManager());
        // The gesture controller adds through makeNewProject and selects the row.
        if (ITLDnDController* gestures = documentView->dndController())
            gestures->tryAddNewProject(nullptr);
        else
            makeNewProject();
    }
    validate();
}

// Adds a project to the document first and then a row for it to the canvas, and opens the title
// for typing once the row is in place and the canvas has its new size. It opens no transaction
// itself, so a caller that wants a single undo step has to hold one, as onNewProject() does.
UITLProjectView* UITLWindowController::makeNewProject()
{
    auto* project = new TLProject(_kernelDocument.get());
    project->setColor(m_application.generateRandomColor());
    _kernelDocument->addChild(project);
    auto row = std::make_shared<UITLProjectView>(documentView.get(), project);
    documentView->pushProjectView(row);
    documentView->updateDocumentSize();
    documentView->redraw();
    if (ITLEditController* editor = documentView->editController())
        editor->editProjectTitle(row->titleView());
    // The local shared_ptr ends here, so the returned pointer is good only as long as the canvas
    // holds the row.
    return row.get();
}

void UITLWindowController::onInsertItem()
{
    {
        TLUndoTransactionProxy transaction(_kernelDocument->getUndoManager());
        // The row may be null if the command is called without a selection; validation offers it
        // only while a row or bar is selected.
        documentView->onNewItem(selectedProjectRow());
    }
    validate();
}

void UITLWindowController::onAddDependency()
{
    // One command serves both ways: it enters connection mode, or leaves it if it is already on.
    if (ITLDnDController* gestures = documentView->dndController()) {
        if (gestures->isConnectingMode())
            gestures->cancelOperation();
        else
            gestures->dependencyBuildMode();
    }
    // A click has already flipped the checkable button, and the menu entry hasn't touched it.
    // Setting the button from the actual mode is right in both cases, also when the mode did not
    // change.
    onSuperOperationChanged();
}

void UITLWindowController::deleteSelection()
{
    // With no selection both casts below give null, so nothing is deleted and only the validation
    // runs.
    ITLDnDController* gestures = documentView->dndController();
    ITouchable* selected = gestures ? gestures->operatingObject() : nullptr;
    if (auto* bar = dynamic_cast<UITLItemView*>(selected))
        documentView->onDeleteItem(bar);
    else if (auto* row = dynamic_cast<UITLProjectView*>(selected))
        documentView->onDeleteProject(row);
    validate();
}

void UITLWindowController::onUndo()
{
    // A shortcut arriving while a step is being taken back waits its turn.
    if (m_isInUndo)
        return;
    // A half-typed title becomes a step of its own first, so the undo
    // takes back the typing, not what came before it.
    if (ITLEditController* editor = documentView->editController())
        editor->commitBeforeUndoRedo();
    // The flag goes up before validate(), which turns off both history buttons for as long as the
    // step and its redraw take. It must be down again before the second validate(), or they would
    // stay off.
    m_isInUndo = true;
    validate();
    _kernelDocument->getUndoManager()->undo();
    documentView->redraw();
    m_isInUndo = false;
    validate();
}

void UITLWindowController::onRedo()
{
    // The flag is shared with onUndo(), so neither can start inside the other.
    if (m_isInUndo)
        return;
    if (ITLEditController* editor = documentView->editController())
        editor->commitBeforeUndoRedo();
    m_isInUndo = true;
    validate();
    _kernelDocument->getUndoManager()->redo();
    documentView->redraw();
    m_isInUndo = false;
    validate();
}

void UITLWindowController::onFeedback()
{
    if (IURLOpener* opener = m_application.services().urlOpener)
        opener->openAddress(TLFixedAddress::Feedback);
}

void UITLWindowController::print()
{
    const TLShellServices& services = m_application.services();
    // The title is passed on without the "[*]" that Qt needs for the modified mark. windowTitle()
    // returns a copy, so the window's own title keeps it.
    TLQtPrintOperation operation(services.canvas, services.images, _kernelDocument.get(), documentView->zoom(),
                                 m_window->windowTitle().remove(QStringLiteral("[*]")).toStdString());
    // When m_printRunner is set it receives the prepared operation, and no dialog is opened from
    // here.
    if (m_printRunner)
        m_printRunner(operation);
    else
        operation.runWithDialog(m_window.get());
}

void UITLWindowController::onFullScreen()
{
    if (_fullScreenView)
        return;
    const TLShellServices& services = m_application.services();
    // The callback can arrive after this controller has begun to go away, so it tests the watch
    // before it touches any member.
    const std::weak_ptr<void> alive = m_lifetime.watch();
    setFullScreenView(UITLFullScreenWindow::enterFullScreen(services.canvas, services.images, _kernelDocument.get(),
                                                            m_window.get(), [this, alive] {
                                                                if (alive.expired())
                                                                    return;
                                                                _fullScreenView = nullptr;
                                                                scheduleValidation();
                                                            }));
}

// Called from the destructor and whenever a new document window announces itself, so having no
// presentation is the normal case and simply returns. The pointer is cleared here and not left to
// the presentation's callback, so onFullScreen() can start a new one at once.
void UITLWindowController::closePresentationMode()
{
    QWidget* view = _fullScreenView.data();
    if (!view)
        return;
    if (auto* presentation = dynamic_cast<UITLFullScreenWindow*>(view))
        presentation->closePresentation();
    else
        view->close();
    _fullScreenView = nullptr;
    scheduleValidation();
}

void UITLWindowController::onShowHideFloatingPanel()
{
    _splitView->toggle();
    // Brings the menu entry's title to "show" or "hide" to match the panel.
    validate();
}

void UITLWindowController::showBacklogSheet()
{
    if (backlogSheetWindow || !documentView)
        return;
    // A set hook takes the place of the real sheet. It gets the selected project, or null without
    // one, and what it returns counts as the open sheet.
    if (m_backlogSheetHook) {
        UITLProjectView* row = selectedProjectRow();
        setBacklogSheetWindow(m_backlogSheetHook(row ? row->kernelProject() : nullptr));
        return;
    }
    UITLBacklogWindow* sheet = UITLBacklogWindow::showBacklogSheet(documentView.get(), window());
    // The toolbar's button comes back once the sheet is gone.
    const std::weak_ptr<void> alive = m_lifetime.watch();
    // The signal comes from within the sheet's destructor; scheduleValidation() lets that finish
    // before the check runs.
    QObject::connect(sheet, &QObject::destroyed, window(), [this, alive] {
        if (!alive.expired())
            scheduleValidation();
    });
    setBacklogSheetWindow(sheet);
}

void UITLWindowController::copy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const TLPasteboardContents contents = TLDocumentPasteboard(*documentView).copySelection();
    // An empty type means there is nothing to copy. The clipboard is then emptied, so a later
    // paste can't bring back something copied earlier.
    if (contents.type.empty()) {
        clipboard->clear();
        return;
    }
    auto* data = new QMimeData;
    if (!contents.text.empty())
        data->setText(QString::fromStdString(contents.text));
    if (!contents.payload.empty())
        data->setData(QString::fromLatin1(TLDocumentPasteboard::mimeType(contents.type.c_str())),
                      QByteArray::fromStdString(contents.payload));
    // The clipboard takes ownership of the data. The change also comes back as dataChanged, which
    // schedules a validation and so lets Paste become available.
    clipboard->setMimeData(data);
}

void UITLWindowController::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    // The formats are the ones copy() writes through mimeType(), so both sides have to keep the
    // same names.
    const QString itemType = QString::fromLatin1(TLDocumentPasteboard::kItemMimeType);
    const QString projectType = QString::fromLatin1(TLDocumentPasteboard::kProjectMimeType);
    {
        TLUndoTransactionProxy transaction(_kernelDocument->getUndoManager());
        TLDocumentPasteboard pasteboard(*documentView);
        // Only one payload is pasted; when the clipboard carries both formats, the item wins.
        if (data->hasFormat(itemType))
            pasteboard.pasteItem(data->data(itemType).toStdString());
        else if (data->hasFormat(projectType))
            pasteboard.pasteProject(data->data(projectType).toStdString());
    }
    validate();
}

// Sets the dependency button from the gesture controller's state, because the mode can also end
// without the button, for instance by a press outside the canvas. setChecked() doesn't emit
// triggered, so this can't start onAddDependency() again.
void UITLWindowController::onSuperOperationChanged()
{
    ITLDnDController* gestures = documentView ? documentView->dndController() : nullptr;
    m_toolbarItems[kAddDependencyToolbar]->setChecked(gestures && gestures->isConnectingMode());
}

bool UITLWindowController::floatingPanelVisible() const
{
    return _splitView && _splitView->floatingPanelVisible();
}

// Path, title, window

void UITLWindowController::setDocPath(std::optional<std::string> path)
{
    _docPath = std::move(path);
    // Opened or saved under a new name, the file is among the recent ones.
    if (_docPath && m_application.services().recents)
        m_application.services().recents->noteNewRecentDocument(*_docPath);
    // An untitled window is registered too, with an empty path.
    if (UITLWindowServer* registry = m_application.services().windows)
        registry->registerWindow(this, _docPath);
    // "/home/plans/roadmap.tvd" gives the title "roadmap[*]": stem() drops the folder and the
    // suffix, and Qt shows the mark in place of "[*]" only while the document is modified. A title
    // set explicitly also keeps Qt from making one out of the file path below.
    const std::string title = _docPath ? std::filesystem::path(*_docPath).stem().string() : localized("S_NEW_DOCUMENT");
    m_window->setWindowTitle(QString::fromStdString(title) + QStringLiteral("[*]"));
    m_window->setRepresentedURL(_docPath ? QString::fromStdString(*_docPath) : QString());
}

void UITLWindowController::showWindow()
{
    m_window->show();
    // The fit needs the scroll view at its final size, not the size before layout.
    if (QLayout* layout = m_window->layout())
        layout->activate();
    documentView->fitDocument();
    // The scroll view's viewport takes its size only once the window is
    // mapped; fit again then, unless the window has gone.
    if (IScheduler* scheduler = m_application.services().canvas.scheduler)
        scheduler->after(0.0, m_lifetime, [this] { documentView->fitDocument(); });
    bringToFront();
}

void UITLWindowController::bringToFront()
{
    // show() leaves a minimized window minimized, so it is restored first.
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void UITLWindowController::restoreFrame()
{
    IUserDefaults* defaults = m_application.services().defaults;
    // The geometry is binary and the defaults hold strings, hence the base64 form, which
    // windowFrameChanged() writes.
    const std::string saved = defaults ? defaults->stringForKey(std::string(kFrameKeyPrefix) + kFrameAutosaveName) : "";
    if (!saved.empty())
        m_window->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
    // Set even when no frame was saved. Until then windowFrameChanged() ignores the resizes made
    // while the window is being built, which are not the user's and must not replace the saved
    // frame.
    m_frameRestored = true;
}

void UITLWindowController::windowFrameChanged()
{
    IUserDefaults* defaults = m_application.services().defaults;
    // A hidden or closing window has no frame worth keeping, so only changes to a visible one are
    // written.
    if (!m_frameRestored || !defaults || !m_window->isVisible() || m_closing)
        return;
    defaults->setValue(std::string(kFrameKeyPrefix) + kFrameAutosaveName,
                       m_window->saveGeometry().toBase64().toStdString());
}

void UITLWindowController::windowDidBecomeKey()
{
    // Each window carries its own menu bar here; what it shows is brought up to date.
    scheduleValidation();
}

// Save

TLSaveError UITLWindowController::saveError(TLSaveResult result)
{
    // A missing temporary file has its own text; any other result passed in shares the second one.
    TLSaveError error;
    error.localizedDescription = result == TLSaveResult::NoTemporaryFile ? "No access to temporary folder"
                                                                          : "Can't save document. Data error.";
    return error;
}

void UITLWindowController::reportSaveError(const TLSaveError& error)
{
    // Kept even when there is no one to show the alert, and cleared by the next successful save.
    m_lastSaveError = error;
    IAlerts* alerts = m_application.services().alerts;
    if (!alerts)
        return;
    TLAlert alert;
    alert.messageText = localized("S_CANT_OPEN_FILE");
    alert.informativeText = error.localizedDescription;
    alert.style = TLAlertStyle::Informational;
    // Before the close prompt the user reads why the silent save failed,
    // so that alert is answered first.
    if (m_waitForErrorAlert)
        alerts->runPrompt(TLQtAlerts::ref(m_window.get()), alert);
    else
        alerts->showAlert(TLQtAlerts::ref(m_window.get()), alert);
}

const TLQtImageCatalogue* UITLWindowController::imageCatalogue() const
{
    return m_application.services().images;
}

// Writes the document to _docPath and returns true only if the file was written. Without a path it
// returns false and shows nothing, so the caller has to ask for a name. The other false results
// are a failed save and NotModified, and the second is not reported as an error.
bool UITLWindowController::saveDocument_force(bool force)
{
    if (!_docPath)
        return false;
    std::unique_ptr<TLImage> preview = documentView->generatePreview();
    // Read before the save, which may change it, so that a failed attempt can put the document's
    // state back.
    const bool modified = _kernelDocument->isModified();
    TLSerializeContext context;
    // A set m_fileOperations is used in place of the system's file operations.
    TLFileOperations& operations = m_fileOperations ? *m_fileOperations : TLFileOperations::system();
    const TLSaveResult result = context.saveDocument(*_docPath, _kernelDocument.get(), preview.get(), force, operations);
    if (result == TLSaveResult::Saved) {
        m_lastSaveError.reset();
        if (TLRecentDocuments* recents = m_application.services().recents)
            recents->noteNewRecentDocument(*_docPath);
        m_window->setRepresentedURL(QString::fromStdString(*_docPath));
        validate();
        return true;
    }
    // The file at the path is as it was, so the document still counts as unsaved.
    _kernelDocument->setModified(modified);
    // A failure is reported if the save was forced or there were changes at stake; an unforced
    // save of an unmodified document fails silently.
    if (result != TLSaveResult::NotModified && (force || modified))
        reportSaveError(saveError(result));
    validate();
    return false;
}

void UITLWindowController::saveDocument()
{
    if (_docPath)
        saveDocument_force(true);
    else
        saveDocumentAs();
}

void UITLWindowController::saveDocumentAs()
{
    // The panel runs while this call waits, and the shortcut may arrive again in that time; the
    // flag keeps a second panel from opening on top.
    if (m_modalPanel)
        return;
    doSaveDocumentAs();
}

// Asks for a name, takes it as the document's path and saves there; false means cancelled, failed
// or no panel to ask with. A name without a suffix gets one, so "plan" becomes "plan.tvd", while
// "plan.txt" stays as typed because other types are allowed.
bool UITLWindowController::doSaveDocumentAs()
{
    IFileDialogs* dialogs = m_application.services().fileDialogs;
    if (!dialogs)
        return false;
    m_modalPanel = true;
    TLSavePanelOptions options;
    options.allowedFileTypes = {"tvd"};
    options.allowsOtherFileTypes = true;
    options.fileTypesDescription = localized("S_DOCUMENT_FILES");
    if (_docPath)
        options.nameFieldValue = std::filesystem::path(*_docPath).stem().string();
    // An empty result means the user cancelled; the old path then stays in force.
    std::optional<std::string> chosen = dialogs->runSavePanel(TLQtAlerts::ref(m_window.get()), options);
    m_modalPanel = false;
    if (!chosen)
        return false;
    // The panel is asked for the suffix; a name typed without one still gets it.
    if (std::filesystem::path(*chosen).extension().empty())
        *chosen += ".tvd";
    // Comes before the save, because saveDocument_force() writes to _docPath.
    setDocPath(AppDelegate::canonicalPath(*chosen));
    return saveDocument_force(true);
}

// Decides whether the window may close, true meaning yes. An unmodified document closes at once,
// and a modified one is first saved without asking. Only if that fails does the user choose
// between saving, discarding and staying.
bool UITLWindowController::askForSave()
{
    if (!_kernelDocument->isModified())
        return true;
    m_waitForErrorAlert = true;
    // An untitled document has no path, so this returns false without an alert and leads straight
    // to the prompt.
    const bool saved = saveDocument_force(false);
    m_waitForErrorAlert = false;
    if (saved)
        return true;
    IAlerts* alerts = m_application.services().alerts;
    // With no way to ask, the window stays open and the changes are kept.
    if (!alerts)
        return false;
    TLAlert prompt;
    prompt.messageText = localized("S_SAVE_DOC_BEFORE_CLOSE");
    prompt.style = TLAlertStyle::Warning;
    prompt.buttons = {localized("S_SAVE"), localized("S_DISCARD"), localized("S_CANCEL")};
    // Buttons are counted from 0 here, so 2 is Cancel and Escape keeps the window open.
    prompt.escapeButton = 2;
    const int reply = alerts->runPrompt(TLQtAlerts::ref(m_window.get()), prompt);
    // A save that fails, or a save panel that is cancelled, returns false and so keeps the window
    // open.
    if (reply == TLAlertFirstButtonReturn)
        return _docPath ? saveDocument_force(true) : doSaveDocumentAs();
    // The second button, discard, gives true and lets the changes go; only cancel gives false.
    return reply != TLAlertThirdButtonReturn;
}

bool UITLWindowController::windowShouldClose()
{
    // Once closing has begun, a further close request is granted without asking about the changes
    // again.
    return m_closing || askForSave();
}

void UITLWindowController::windowWillClose()
{
    if (m_closing)
        return;
    // Has to come before m_closing is set, since that flag stops windowFrameChanged() from
    // writing. The window is still visible inside closeEvent(), so its last frame is saved.
    windowFrameChanged();
    m_closing = true;
    UITLWindowServer* registry = m_application.services().windows;
    if (!registry)
        return;
    // Asked while this window is still registered, so "only this one left" is the right question.
    if (registry->leftOnlyThisWindow(this))
        m_application.showStartWindow();
    // The delay lets closeEvent(), from which this is called, return before removeWindow() takes
    // the controller off the registry. The task hangs on the registry's lifetime, as it is the
    // registry that the callback calls.
    if (IScheduler* scheduler = m_application.services().canvas.scheduler)
        scheduler->after(0.1, registry->lifetime(), [registry, this] { registry->removeWindow(this); });
    else
        registry->removeWindow(this);
}
