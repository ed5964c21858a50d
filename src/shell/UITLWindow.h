#pragma once

#include <QMainWindow>

class UITLWindowController;

// A document window: asks its controller before it closes and tells it
// when it does.
class UITLWindow : public QMainWindow {
public:
    explicit UITLWindow(UITLWindowController* controller);

    UITLWindowController* controller() const { return m_controller; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    UITLWindowController* m_controller;
};
