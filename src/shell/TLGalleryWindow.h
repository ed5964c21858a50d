#pragma once

#include <QMainWindow>

class AppDelegate;
class QPushButton;
class QScrollArea;
class TLAboutLinkButton;
class TLNavigationContentView;
class TLNavigationSelectorButton;
class TLNavigationTableDelegate;

// The start window: the Templates and Recents tabs with their tiles, the
// product link, New Document and Open. It closes itself once a document
// or template has been opened, and fills its tiles afresh each time it
// comes back.
class TLGalleryWindow : public QMainWindow {
public:
    explicit TLGalleryWindow(AppDelegate& application);
    ~TLGalleryWindow() override;

    TLNavigationTableDelegate& navigationDelegate() const { return *m_delegate; }
    TLNavigationSelectorButton* templatesButton() const { return m_templatesButton; }
    TLNavigationSelectorButton* recentsButton() const { return m_recentsButton; }
    TLNavigationContentView* tileArea() const { return m_tileArea; }
    QScrollArea* scrollArea() const { return m_scroll; }
    TLAboutLinkButton* productLink() const { return m_productLink; }
    QPushButton* newDocumentButton() const { return m_newButton; }
    QPushButton* openDocumentButton() const { return m_openButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppDelegate& m_application;
    TLNavigationTableDelegate* m_delegate = nullptr;
    TLNavigationSelectorButton* m_templatesButton = nullptr;
    TLNavigationSelectorButton* m_recentsButton = nullptr;
    TLNavigationContentView* m_tileArea = nullptr;
    QScrollArea* m_scroll = nullptr;
    TLAboutLinkButton* m_productLink = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_openButton = nullptr;
    bool m_shownBefore = false;
};
