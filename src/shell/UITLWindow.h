#pragma once

#include <QMainWindow>

class UITLDocumentView;
class UITLWindowController;

// A document window: asks its controller before it closes and tells it
// when it does; a press anywhere in it outside the canvas's visible area
// ends connection mode before the press does anything else, and every
// press or key re-checks which commands are enabled.
class UITLWindow : public QMainWindow {
public:
    explicit UITLWindow(UITLWindowController* controller);
    ~UITLWindow() override;

    UITLWindowController* controller() const { return m_controller; }
    // Shows the file's path (none for an untitled window) and its icon.
    void setRepresentedURL(const QString& path);
    QString representedURL() const { return windowFilePath(); }

    UITLDocumentView* documentView = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sendEvent(QWidget* target, QEvent* event);

    UITLWindowController* m_controller;
};
