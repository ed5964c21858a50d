#include "shell/UITLWindow.h"

#include <QCloseEvent>

#include "shell/UITLWindowController.h"

UITLWindow::UITLWindow(UITLWindowController* controller) : m_controller(controller)
{
}

void UITLWindow::closeEvent(QCloseEvent* event)
{
    if (!m_controller->windowShouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    m_controller->windowWillClose();
}
