#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kernel/TLColor.h"
#include "platform/TLLifetime.h"
#include "platform/TLWindowRef.h"
#include "shell/TLShellServices.h"

class QMenuBar;
class QScreen;
class QWidget;
class TLAboutWindowController;
class TLDocument;
class TLGalleryWindow;
class UITLWindowController;

// The application's delegate: the launch, the only place where document
// windows are born (open a document, open a template moved to start today,
// a new document), the routing of open-file requests, the open panel,
// reopening, the quit sequence and the single About window.
class AppDelegate {
public:
    static constexpr int kPaletteSize = 29;

    explicit AppDelegate(const TLShellServices& services);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    const TLShellServices& services() const { return m_services; }

    // Shows the start window unless the launch brings files to open.
    void applicationDidFinishLaunching(bool openingFiles = false);
    // True to terminate now; false when a window refused to close.
    bool applicationShouldTerminate();
    // Routes the path by its extension, 0.01 s later; always true.
    bool openFile(const std::string& path);
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    bool hasVisibleWindows() const;

    // Menu actions.
    void openDocumentAction();
    void newDocumentAction();
    void showHelp();
    // The quit sequence; when no window refuses, the event loop ends
    // without closing the windows a second time.
    void quit();

    void openDocumentWithPath(const std::string& path);
    void openTemplateWithPath(const std::string& path);
    UITLWindowController* newDocument();
    static void templateDoc(TLDocument* document, std::int64_t offset);
    TLColor generateRandomColor();
    static TLColor paletteColor(int index);
    void askForRate();

    // Presentation mode: the view (the presentation view, made by its
    // caller) fills the given screen; leaving gives it its window back.
    // Displays are not faded on this system.
    void enterFullScreen(QScreen* screen, QWidget* view);
    void exitFullScreen(QWidget* view);
    void fadeOut() {}
    void fadeIn() {}

    // The start window, built on first use; it comes back when the last
    // document window closes and after a failed open with no window left.
    TLGalleryWindow* startWindow() const { return m_startWindow.get(); }
    void showStartWindow();
    void closeStartWindow();
    bool openPanelRunning() const { return m_openPanelRunning; }

    // The one About window's controller, made on the first showHelp().
    TLAboutWindowController* aboutWindowController() const { return m_aboutWindowController.get(); }
    void addHelpMenu(QMenuBar* bar);

    // Absolute, with links and dot components resolved as far as the file exists.
    static std::string canonicalPath(const std::string& path);
    static bool isTemplatePath(const std::string& path);

private:
    std::unique_ptr<TLDocument> readDocument(const std::string& path) const;
    void showOpenFailure();
    TLWindowRef alertParent();

    TLShellServices m_services;
    std::unique_ptr<TLGalleryWindow> m_startWindow;
    std::unique_ptr<TLAboutWindowController> m_aboutWindowController;
    bool m_openPanelRunning = false;
    bool m_generatorSeeded = false;
    TLLifetime m_lifetime;
};
