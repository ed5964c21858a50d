#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Serialization/TLSaveResult.h"
#include "canvas/ITLCanvasWindowController.h"
#include "platform/TLLifetime.h"
#include "platform/TLObserverToken.h"

class AppDelegate;
class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;
class QToolBar;
class QWidget;
class TLDocument;
class TLFileOperations;
class TLProject;
class TLQtImageCatalogue;
class TLQtPictureRenderer;
class TLQtPrintOperation;
class UITLDocumentSplitView;
class UITLDocumentView;
class UITLDrawableFoundationWidget;
class UITLProjectView;
class UITLWindow;
class UITLZoomSliderController;

// Why a save failed, as the alert tells it.
struct TLSaveError {
    static constexpr const char* kDomain = "serialization";
    static constexpr int kCode = 200;
    std::string domain = kDomain;
    int code = kCode;
    std::string localizedDescription;
};

// Runs the window of one document: owns the document, shows it in the
// scroll container with the editing canvas, builds the toolbar and the
// menus, decides which of their commands are enabled, keeps its entry in
// the window registry, saves, and asks before a modified document's
// window closes.
class UITLWindowController : public ITLCanvasWindowController {
public:
    // Toolbar identifiers.
    static constexpr const char* kNewProjectToolbar = "kNewProjectToolbar";
    static constexpr const char* kNewItemToolbarItem = "kNewItemToolbarItem";
    static constexpr const char* kAddDependencyToolbar = "kAddDependencyToolbar";
    static constexpr const char* kUndoToolbar = "kUndoToolbar";
    static constexpr const char* kRedoToolbar = "kRedoToolbar";
    static constexpr const char* kZoomToolbarItem = "ZoomToolbarItem";
    static constexpr const char* kFeedbackToolbar = "kFeedbackToolbar";
    static constexpr const char* kBacklogToolbarItem = "kBacklogToolbarItem";
    static constexpr const char* kPresentationToolbar = "kPresentationToolbar";
    static constexpr const char* kPrintToolbarItem = "NSToolbarPrintItem";
    static constexpr const char* kShowHideFloatingToolbar = "kShowHideFloatingToolbar";
    static constexpr const char* kFlexibleSpaceItem = "NSToolbarFlexibleSpaceItem";
    static constexpr const char* kSpaceItem = "NSToolbarSpaceItem";
    // The window frame is kept in the settings under this name.
    static constexpr const char* kFrameAutosaveName = "DocumentWindowController";
    static constexpr const char* kItemPasteboardType = "TLItemPasteboardType";
    static constexpr const char* kProjectPasteboardType = "TLProjectPasteboardType";

    // Registers itself with the application's registry, which owns it.
    UITLWindowController(AppDelegate& application, std::unique_ptr<TLDocument> document,
                         std::optional<std::string> path);
    ~UITLWindowController() override;
    UITLWindowController(const UITLWindowController&) = delete;
    UITLWindowController& operator=(const UITLWindowController&) = delete;

    TLDocument* kernelDocument() const { return _kernelDocument.get(); }
    UITLDocumentView* document_View() const { return documentView.get(); }
    const std::optional<std::string>& docPath() const { return _docPath; }
    UITLWindow* window() const { return m_window.get(); }
    UITLDrawableFoundationWidget* documentScroll() const { return m_documentScroll; }
    QToolBar* toolbar() const { return m_toolbar; }
    UITLZoomSliderController* zoomSliderController() const { return m_zoom.get(); }
    const TLQtImageCatalogue* imageCatalogue() const;
    // A toolbar or menu entry by its identifier or menu action name.
    QAction* toolbarItem(const std::string& identifier) const;
    QAction* menuItem(const std::string& action) const;

    // Re-registers under the new path and retitles the window.
    void setDocPath(std::optional<std::string> path);
    void showWindow();
    // Makes the window key and puts it in front of the others.
    void bringToFront();

    // The default and allowed toolbar entries, in their order.
    static const std::vector<std::string>& toolbarDefaultItemIdentifiers();
    static const std::vector<std::string>& toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }
    static const std::vector<std::string>& toolbarSelectableItemIdentifiers();

    // The enabling rules; validate() applies them to every entry and
    // refreshes the title's modified mark.
    bool validateMenuItem(QAction* item);
    bool validateToolbarItem(QAction* item);
    void validate();
    // Re-validates once control returns to the event loop; many changes
    // in one go cost one pass.
    void scheduleValidation();

    // Commands. Those whose work belongs to parts of the program not yet
    // built (side panel, copy and paste) do nothing.
    void onNewProject();
    UITLProjectView* makeNewProject() override;
    void onInsertItem();
    void onAddDependency();
    void deleteSelection();
    void onUndo();
    void onRedo();
    void onFeedback();
    void print();
    void onFullScreen();
    void closePresentationMode();
    void onShowHideFloatingPanel();
    void showBacklogSheet();
    void copy() override;
    void paste() override;
    void onSuperOperationChanged();
    bool isInUndo() const { return m_isInUndo; }

    // The running presentation window (set by onFullScreen), and the open
    // backlog sheet, which its own part of the program hands over.
    void setFullScreenView(QWidget* view) { _fullScreenView = view; scheduleValidation(); }
    QWidget* fullScreenView() const { return _fullScreenView.data(); }
    void setBacklogSheetWindow(QWidget* sheet) { backlogSheetWindow = sheet; scheduleValidation(); }
    QWidget* backlogSheet() const { return backlogSheetWindow.data(); }
    // How a print operation runs: the system print dialog, unless a test
    // runs it another way (to a PDF, or only looks at it).
    void setPrintRunner(std::function<bool(TLQtPrintOperation&)> runner) { m_printRunner = std::move(runner); }
    // The backlog sheet opened on this window with the project it
    // preselects (none for no sheet), handed in by the backlog's part of
    // the program.
    void setBacklogSheetHook(std::function<QWidget*(TLProject*)> hook) { m_backlogSheetHook = std::move(hook); }
    // The canvas and the side panel beside it.
    UITLDocumentSplitView* splitView() const { return _splitView; }
    bool floatingPanelVisible() const;

    // Save: with a path forced, else through the save panel.
    void saveDocument();
    void saveDocumentAs();
    bool doSaveDocumentAs();
    bool saveDocument_force(bool force);
    // The file calls saves go through; tests make them fail.
    void setFileOperations(TLFileOperations* operations) { m_fileOperations = operations; }
    const std::optional<TLSaveError>& lastSaveError() const { return m_lastSaveError; }
    bool savePanelRunning() const { return m_modalPanel; }
    static TLSaveError saveError(TLSaveResult result);

    // True when the window may close: nothing to save, saved silently to
    // its path, or the user chose to discard or saved from the prompt.
    bool askForSave();
    bool windowShouldClose();
    void windowWillClose();
    void windowDidBecomeKey();
    // The frame moved or changed size: keep it for the next window.
    void windowFrameChanged();
    // From the accepted close until the registry lets the controller go.
    bool isClosing() const { return m_closing; }

private:
    using Command = std::function<void()>;

    void windowDidLoad();
    void buildToolbar();
    void buildMenus(QMenuBar* bar);
    QAction* toolbarItemWithIdentifier(const std::string& identifier, const std::string& label,
                                       const std::string& paletteLabel, const std::string& toolTip,
                                       const std::string& image, QWidget* view, Command action, QMenu* menu);
    QAction* addMenuItem(QMenu* menu, const std::string& action, const std::string& titleKey, int shortcut,
                         Command command);
    QAction* addMenuItem(QMenu* menu, const std::string& action, const std::string& titleKey,
                         const QKeySequence& shortcut, Command command);
    void toolbarWillAddItem(QAction* item);
    void rebuildRecentsMenu();
    void restoreFrame();
    void reportSaveError(const TLSaveError& error);
    // The error alert of a failed save; the close prompt waits for it.
    bool m_waitForErrorAlert = false;
    bool canUndo() const;
    bool canRedo() const;
    // The selected project row or item bar; none without a canvas or a
    // gesture controller.
    int selectedType() const;
    UITLProjectView* selectedProjectRow() const;

    AppDelegate& m_application;
    bool m_isInUndo = false;
    std::unique_ptr<TLDocument> _kernelDocument;
    std::unique_ptr<TLQtPictureRenderer> m_renderer;
    std::unique_ptr<UITLDocumentView> documentView;
    std::unique_ptr<UITLWindow> m_window;
    std::unique_ptr<UITLZoomSliderController> m_zoom;
    UITLDrawableFoundationWidget* m_documentScroll = nullptr;
    std::optional<std::string> _docPath;
    QPointer<QWidget> _fullScreenView;
    UITLDocumentSplitView* _splitView = nullptr;
    bool m_modalPanel = false;
    QPointer<QWidget> backlogSheetWindow;
    QToolBar* m_toolbar = nullptr;
    QMenu* m_recentsMenu = nullptr;
    std::map<std::string, QAction*> m_toolbarItems;
    std::map<std::string, QAction*> m_menuItems;
    TLFileOperations* m_fileOperations = nullptr;
    std::optional<TLSaveError> m_lastSaveError;
    bool m_validationPending = false;
    bool m_closing = false;
    bool m_frameRestored = false;
    TLObserverToken m_superOperationObserver;
    TLObserverToken m_openDialogObserver;
    QMetaObject::Connection m_clipboardConnection;
    std::function<bool(TLQtPrintOperation&)> m_printRunner;
    std::function<QWidget*(TLProject*)> m_backlogSheetHook;
    TLLifetime m_lifetime;
};
