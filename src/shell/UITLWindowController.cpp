#include "shell/UITLWindowController.h"

#include <filesystem>

#include <QLayout>
#include <QMenuBar>

#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/qt/TLQtPictureRenderer.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "kernel/TLDocument.h"
#include "platform/IAlerts.h"
#include "platform/IFileDialogs.h"
#include "platform/IScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLRecentDocuments.h"
#include "platform/qt/TLQtAlerts.h"
#include "shell/AppDelegate.h"
#include "shell/TLXibLocalizer.h"
#include "shell/UITLWindow.h"
#include "shell/UITLWindowServer.h"

UITLWindowController::UITLWindowController(AppDelegate& application, std::unique_ptr<TLDocument> document,
                                           std::optional<std::string> path)
    : m_application(application), m_kernelDocument(std::move(document))
{
    const TLShellServices& services = m_application.services();
    // Any window that presents gives the screen back to the new one.
    if (services.canvas.notifications)
        services.canvas.notifications->post("NOTIFICATION_OPEN_DIALOG");

    m_renderer = std::make_unique<TLQtPictureRenderer>(services.images);
    m_documentView = std::make_unique<UITLDrawableDocumentView>(services.canvas, TLRect(0, 0, 1000, 640));
    m_documentView->setPictureRenderer(m_renderer.get());
    m_documentView->setLocalizer([](const std::string& key) { return TLXibLocalizer::lookup(key); });
    m_documentView->setKernelDocument(m_kernelDocument.get());

    m_window = std::make_unique<UITLWindow>(this);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_documentScroll = new UITLDrawableFoundationWidget(m_documentView.get(), services.images, m_window.get());
    m_window->setCentralWidget(m_documentScroll);
    buildMenus(m_window->menuBar());
    TLXibLocalizer::localize(m_window.get());
    m_window->resize(1100, 720);
    m_documentView->prepareUI();

    setDocPath(std::move(path));
}

UITLWindowController::~UITLWindowController()
{
    // The canvas and its widgets let go of the document before it goes.
    m_lifetime.end();
    m_window.reset();
    m_documentView.reset();
    m_kernelDocument.reset();
}

void UITLWindowController::buildMenus(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("S_MENU_FILE"));
    file->addAction(QStringLiteral("S_MENU_NEW"), QKeySequence::New, [this] { m_application.newDocumentAction(); });
    file->addAction(QStringLiteral("S_MENU_OPEN"), QKeySequence::Open, [this] { m_application.openDocumentAction(); });
    file->addSeparator();
    file->addAction(QStringLiteral("S_MENU_CLOSE"), QKeySequence::Close, [this] { m_window->close(); });
    file->addSeparator();
    file->addAction(QStringLiteral("S_MENU_QUIT"), QKeySequence::Quit, [this] { m_application.quit(); });
    m_application.addHelpMenu(bar);
}

void UITLWindowController::setDocPath(std::optional<std::string> path)
{
    m_docPath = std::move(path);
    // Opened or saved under a new name, the file is among the recent ones.
    if (m_docPath && m_application.services().recents)
        m_application.services().recents->noteNewRecentDocument(*m_docPath);
    if (UITLWindowServer* registry = m_application.services().windows)
        registry->registerWindow(this, m_docPath);
    const std::string title = m_docPath ? std::filesystem::path(*m_docPath).stem().string()
                                        : TLXibLocalizer::lookup(std::string("S_NEW_DOCUMENT"));
    m_window->setWindowTitle(QString::fromStdString(title));
    m_window->setWindowFilePath(m_docPath ? QString::fromStdString(*m_docPath) : QString());
}

void UITLWindowController::showWindow()
{
    m_window->show();
    // The fit needs the scroll view at its final size, not the size before layout.
    if (QLayout* layout = m_window->layout())
        layout->activate();
    m_documentView->fitDocument();
    // The scroll view's viewport takes its size only once the window is
    // mapped; fit again then, unless the window has gone.
    if (IScheduler* scheduler = m_application.services().canvas.scheduler)
        scheduler->after(0.0, m_lifetime, [this] { m_documentView->fitDocument(); });
    bringToFront();
}

void UITLWindowController::bringToFront()
{
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool UITLWindowController::saveDocument(bool force)
{
    if (!m_docPath)
        return false;
    std::unique_ptr<TLImage> preview = m_documentView->generatePreview();
    TLSerializeContext context;
    const bool modified = m_kernelDocument->isModified();
    if (context.saveToFile(*m_docPath, m_kernelDocument.get(), preview.get(), force))
        return true;
    if (force || modified) {
        TLAlert alert;
        alert.messageText = TLXibLocalizer::lookup(std::string("S_CANT_OPEN_FILE"));
        alert.informativeText = TLXibLocalizer::lookup(std::string("S_CANT_SAVE_FILE_DETAILS"));
        m_application.services().alerts->showAlert(TLQtAlerts::ref(m_window.get()), alert);
    }
    return false;
}

bool UITLWindowController::askForSave()
{
    if (!m_kernelDocument->isModified())
        return true;
    if (saveDocument(false))
        return true;
    TLAlert prompt;
    prompt.messageText = TLXibLocalizer::lookup(std::string("S_SAVE_DOC_BEFORE_CLOSE"));
    prompt.style = TLAlertStyle::Warning;
    prompt.buttons = {TLXibLocalizer::lookup(std::string("S_SAVE")), TLXibLocalizer::lookup(std::string("S_DISCARD")),
                      TLXibLocalizer::lookup(std::string("S_CANCEL"))};
    prompt.escapeButton = 2;
    const int reply = m_application.services().alerts->runPrompt(TLQtAlerts::ref(m_window.get()), prompt);
    if (reply == TLAlertFirstButtonReturn) {
        if (!m_docPath) {
            TLSavePanelOptions options;
            options.allowedFileTypes = {"tvd"};
            options.allowsOtherFileTypes = true;
            options.fileTypesDescription = TLXibLocalizer::lookup(std::string("S_DOCUMENT_FILES"));
            const auto chosen = m_application.services().fileDialogs->runSavePanel(TLQtAlerts::ref(m_window.get()), options);
            if (!chosen)
                return false;
            setDocPath(*chosen);
        }
        return saveDocument(true);
    }
    return reply != TLAlertThirdButtonReturn;
}

bool UITLWindowController::windowShouldClose()
{
    return m_closing || askForSave();
}

void UITLWindowController::windowWillClose()
{
    if (m_closing)
        return;
    m_closing = true;
    UITLWindowServer* registry = m_application.services().windows;
    if (!registry)
        return;
    if (registry->leftOnlyThisWindow(this))
        m_application.showStartWindow();
    if (IScheduler* scheduler = m_application.services().canvas.scheduler)
        scheduler->after(0.1, registry->lifetime(), [registry, this] { registry->removeWindow(this); });
    else
        registry->removeWindow(this);
}
