#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/TLLifetime.h"

class AppDelegate;
class QMenuBar;
class TLDocument;
class TLQtPictureRenderer;
class UITLDrawableDocumentView;
class UITLDrawableFoundationWidget;
class UITLWindow;

// Runs the window of one document: owns the document, shows it in the
// scroll container with the canvas, keeps its entry in the window
// registry, and asks before a modified document's window closes.
class UITLWindowController {
public:
    // Registers itself with the application's registry, which owns it.
    UITLWindowController(AppDelegate& application, std::unique_ptr<TLDocument> document,
                         std::optional<std::string> path);
    ~UITLWindowController();
    UITLWindowController(const UITLWindowController&) = delete;
    UITLWindowController& operator=(const UITLWindowController&) = delete;

    TLDocument* kernelDocument() const { return m_kernelDocument.get(); }
    UITLDrawableDocumentView* document_View() const { return m_documentView.get(); }
    const std::optional<std::string>& docPath() const { return m_docPath; }
    UITLWindow* window() const { return m_window.get(); }
    UITLDrawableFoundationWidget* documentScroll() const { return m_documentScroll; }

    // Re-registers under the new path and retitles the window.
    void setDocPath(std::optional<std::string> path);
    void showWindow();
    // Makes the window key and puts it in front of the others.
    void bringToFront();

    // True when the window may close: nothing to save, saved silently to
    // its path, or the user chose to discard or saved from the prompt.
    bool askForSave();
    bool windowShouldClose();
    void windowWillClose();
    // From the accepted close until the registry lets the controller go.
    bool isClosing() const { return m_closing; }

private:
    bool saveDocument(bool force);
    void buildMenus(QMenuBar* bar);

    AppDelegate& m_application;
    std::unique_ptr<TLDocument> m_kernelDocument;
    std::optional<std::string> m_docPath;
    std::unique_ptr<TLQtPictureRenderer> m_renderer;
    std::unique_ptr<UITLDrawableDocumentView> m_documentView;
    std::unique_ptr<UITLWindow> m_window;
    UITLDrawableFoundationWidget* m_documentScroll = nullptr;
    bool m_closing = false;
    TLLifetime m_lifetime;
};
