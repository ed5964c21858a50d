#pragma once

#include <QMainWindow>

#include "platform/TLObserverToken.h"

class AppDelegate;
class QPushButton;

// The start window: what the program shows when no document is open. It
// offers a new document and the open panel, and closes itself once a
// document or template has been opened.
class TLGalleryWindow : public QMainWindow {
public:
    explicit TLGalleryWindow(AppDelegate& application);
    ~TLGalleryWindow() override;

    QPushButton* newDocumentButton() const { return m_newButton; }
    QPushButton* openDocumentButton() const { return m_openButton; }

private:
    AppDelegate& m_application;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_openButton = nullptr;
    TLObserverToken m_closeObserver;
};
