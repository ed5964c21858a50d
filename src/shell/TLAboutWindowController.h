#pragma once

#include <memory>
#include <string>

#include <QObject>

class AppDelegate;
class QLabel;
class QWidget;
class UITLSeparatorView;

// The About window: the product, its version from the build, and links to
// the product page, support, rating and help. One exists at a time; it
// opens centred each time it is shown.
class TLAboutWindowController : public QObject {
public:
    TLAboutWindowController(AppDelegate& application, std::string version);
    ~TLAboutWindowController() override;

    // Builds the window on first use.
    QWidget* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    void showWindow();

    void windowDidLoad();
    void windowWillClose();
    void windowDidBecomeKey() {}

    void onLinkClick();
    void onContactSupport();
    void onRateUs();
    void showHelp();

    // Itself while its window is open, none once it closed.
    TLAboutWindowController* aboutWindowController() const { return m_aboutWindowController; }
    UITLSeparatorView* separator() const { return m_separator; }
    UITLSeparatorView* aboutBG() const { return m_aboutBG; }
    QLabel* versionLabel() const { return m_versionLabel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadWindow();

    AppDelegate& m_application;
    std::string m_version;
    std::unique_ptr<QWidget> m_window;
    TLAboutWindowController* m_aboutWindowController = nullptr;
    UITLSeparatorView* m_separator = nullptr;
    UITLSeparatorView* m_aboutBG = nullptr;
    QLabel* m_versionLabel = nullptr;
};
