/*
 * Creates document windows from files, templates or nothing, and decides when the start window,
 * the open panel, the About window and the quit questions appear. Requests to open a file pass
 * through openFile, which waits briefly and then picks the document or the template route; both
 * read the file first and show one shared alert on failure. The services handed to the constructor
 * do the outside work, such as scheduling, notifications, dialogs and the list of open windows.
 * Delayed calls and the open panel's callback are tied to m_lifetime, which ends first when the
 * delegate is destroyed.
 */
#include "shell/AppDelegate.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include "Serialization/TLSerializeContext.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/IAlerts.h"
#include "platform/IClock.h"
#include "platform/IFileDialogs.h"
#include "platform/IScheduler.h"
#include "platform/IURLOpener.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLRatingPrompter.h"
#include "platform/TLVersionTracker.h"
#include "platform/qt/TLQtAlerts.h"
#include "shell/TLAboutWindowController.h"
#include "shell/TLGalleryWindow.h"
#include "shell/TLXibLocalizer.h"
#include "shell/UITLWindow.h"
#include "shell/UITLWindowController.h"
#include "shell/UITLWindowServer.h"

namespace {

// Red, green and blue from 0 to 255. The rows must match kPaletteSize: too many do not compile,
// and too few leave black entries at the end.
constexpr std::uint8_t kPalette[AppDelegate::kPaletteSize][3] = {
    {126, 211, 33}, {166, 66, 83},   {144, 79, 119},  {248, 92, 87},   {227, 61, 74},   {248, 150, 216},
    {255, 155, 113}, {250, 169, 25}, {28, 107, 124},  {19, 60, 85},    {176, 215, 82},  {184, 225, 255},
    {90, 210, 244},  {110, 180, 209}, {74, 144, 226}, {21, 230, 205},  {28, 202, 216},  {255, 203, 71},
    {61, 123, 160},  {136, 160, 168}, {69, 158, 67},  {181, 231, 171}, {0, 168, 151},   {113, 205, 163},
    {156, 113, 120}, {192, 132, 151}, {173, 166, 213}, {200, 152, 230}, {98, 62, 138},
};

// In seconds: 3 × 86400 = 259200.
constexpr std::int64_t kThreeDays = 259200;

// The explicit std::string selects the lookup that returns std::string; lookup also takes a
// QString.
std::string localized(const char* key)
{
    return TLXibLocalizer::lookup(std::string(key));
}

} // namespace

AppDelegate::AppDelegate(const TLShellServices& services) : m_services(services)
{
}

// The lifetime ends before the windows are cleared, so that work still waiting does not run
// against a delegate that is half gone.
AppDelegate::~AppDelegate()
{
    m_lifetime.end();
    if (m_services.windows)
        m_services.windows->clear();
}

// The version tracker, the URL opener and the rating prompter are optional, and a null one is
// skipped. track() runs before the first-launch question is asked.
void AppDelegate::applicationDidFinishLaunching(bool openingFiles)
{
    if (m_services.versionTracker) {
        m_services.versionTracker->track();
        if (m_services.versionTracker->isFirstLaunchEver() && m_services.urlOpener)
            m_services.urlOpener->openAddress(TLFixedAddress::WelcomePage);
    }
    if (m_services.ratingPrompter) {
        m_services.ratingPrompter->setVerboseLogging(false);
        m_services.ratingPrompter->appLaunched();
    }
    if (!openingFiles)
        showStartWindow();
}

// Gives one spelling per file, which openDocumentWithPath relies on to find a window already open.
// Without links, "/a/./b/../c.tvd" becomes "/a/c.tvd". If links cannot be resolved, the dots are
// still removed by text alone; if no absolute path can be made, the input comes back unchanged.
std::string AppDelegate::canonicalPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : canonical).string();
}

// Ignores case, so "Plan.TVDTEMPLATE" is a template. A file named just ".tvdtemplate" is not,
// since a leading dot starts a name and not an extension.
bool AppDelegate::isTemplatePath(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".tvdtemplate";
}

bool AppDelegate::openFile(const std::string& path)
{
    const std::string canonical = canonicalPath(path);
    const bool isTemplate = isTemplatePath(canonical);
    // The path and the route are copied into the callback, because the caller's string may be gone
    // when it runs. The true returned below says only that the request was taken; a failed read
    // shows up later as an alert.
    m_services.canvas.scheduler->after(0.01, m_lifetime, [this, canonical, isTemplate] {
        if (isTemplate)
            openTemplateWithPath(canonical);
        else
            openDocumentWithPath(canonical);
    });
    return true;
}

std::unique_ptr<TLDocument> AppDelegate::readDocument(const std::string& path) const
{
    // Only plain files: a pipe or device would block the reader or never end.
    std::error_code error;
    // The error_code form does not throw: a missing or unreachable file counts as not regular and
    // gives null.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return nullptr;
    auto document = std::make_unique<TLDocument>();
    TLSerializeContext context;
    if (!context.loadFromFile(path, document.get()))
        return nullptr;
    return document;
}

// A document already open is brought to the front instead of being read a second time, so one file
// does not end up in two windows with separate edits.
void AppDelegate::openDocumentWithPath(const std::string& path)
{
    const std::string canonical = canonicalPath(path);
    if (UITLWindowController* open = m_services.windows->windowForDocument(canonical)) {
        open->bringToFront();
        return;
    }
    // Read before the gallery is told to close, so a failed open leaves the gallery alone.
    std::unique_ptr<TLDocument> document = readDocument(canonical);
    if (!document) {
        showOpenFailure();
        return;
    }
    m_services.canvas.notifications->post("NOTIFICATION_CLOSE_GALLERY");
    // The controller takes over the document together with its path. The delegate keeps no pointer
    // to the controller.
    auto* controller = new UITLWindowController(*this, std::move(document), canonical);
    controller->showWindow();
    m_services.canvas.scheduler->after(3.0, m_lifetime, [this] { askForRate(); });
}

// Opens a copy moved to today. The window gets no path, unlike a document's window, so it is not
// tied to the template file, and the same template can be opened repeatedly.
void AppDelegate::openTemplateWithPath(const std::string& path)
{
    std::unique_ptr<TLDocument> document = readDocument(canonicalPath(path));
    if (!document) {
        showOpenFailure();
        return;
    }
    // The difference between today's midnight and the template's start. With midnight at 1864000
    // and a start of 1000000 the offset is 864000, ten days; for a template that starts after
    // today it is negative.
    const std::int64_t offset = startOfDay(m_services.canvas.clock->now()) - document->getStartDate();
    // The document moves into the controller below, but its address stays the same, so raw can
    // still be used after that.
    TLDocument* raw = document.get();
    raw->setLoading(true);
    templateDoc(raw, offset);
    m_services.canvas.notifications->post("NOTIFICATION_CLOSE_GALLERY");
    auto* controller = new UITLWindowController(*this, std::move(document), std::nullopt);
    controller->showWindow();
    // The modified mark is cleared after the dates have moved and the window is shown, while
    // loading is still set. An untouched template then needs no save question on quitting.
    raw->setModified(false);
    raw->setLoading(false);
}

void AppDelegate::templateDoc(TLDocument* document, std::int64_t offset)
{
    // The document keeps its own length, whatever the items do to its dates.
    const std::int64_t documentStart = document->getStartDate();
    const std::int64_t documentFinish = document->getFinishDate();
    for (TLProject* project : document->getProjects()) {
        for (TLItem* item : project->getItems()) {
            // Both dates are read before either is set, so a setter that adjusts the other date
            // cannot change the item's length. With an offset of 50, an item from 100 to 400
            // becomes 150 to 450.
            const std::int64_t start = item->getStartDate();
            const std::int64_t finish = item->getFinishDate();
            item->setStartDate(start + offset);
            item->setFinishDate(finish + offset);
        }
    }
    document->setStartDate(documentStart + offset);
    document->setFinishDate(documentFinish + offset);
}

// Starts with one project holding one item that runs from now for three days. The loading mark
// covers the filling, and the modified mark is cleared afterwards, so quitting asks nothing about
// an untouched new document.
UITLWindowController* AppDelegate::newDocument()
{
    auto document = std::make_unique<TLDocument>();
    document->setLoading(true);
    auto* project = new TLProject(document.get());
    document->addChild(project);
    project->setTitle(localized("S_NEW_PROJECT"));
    project->setColor(generateRandomColor());
    auto* item = new TLItem(project);
    project->addChild(item);
    const std::int64_t now = m_services.canvas.clock->now();
    item->setStartDate(now);
    item->setFinishDate(now + kThreeDays);
    item->setTitle(localized("S_NEW_ITEM"));
    document->setLoading(false);
    document->setModified(false);
    auto* controller = new UITLWindowController(*this, std::move(document), std::nullopt);
    controller->showWindow();
    return controller;
}

TLColor AppDelegate::paletteColor(int index)
{
    // Wraps any index into the table, negative ones included: 29 gives entry 0, and -1 gives -1 +
    // 29 = 28, the last. A single % would leave -1 negative and read before the table.
    const auto& entry = kPalette[((index % kPaletteSize) + kPaletteSize) % kPaletteSize];
    return TLColor(entry[0] / 255.0f, entry[1] / 255.0f, entry[2] / 255.0f, 1.0f);
}

TLColor AppDelegate::generateRandomColor()
{
    // Seeded once, on first use. The seed counts whole seconds, so seeding at each call would give
    // the same colour to projects made within one second.
    if (!m_generatorSeeded) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        m_generatorSeeded = true;
    }
    return paletteColor(std::rand() % kPaletteSize);
}

void AppDelegate::askForRate()
{
    if (!m_services.ratingPrompter)
        return;
    // Thresholds are set before the event is logged, so the event is judged by them.
    m_services.ratingPrompter->setThresholds(5, 2, 3.0);
    m_services.ratingPrompter->logEvent(false);
}

// Without a screen the view goes full screen where it is. With one, screen and geometry are set
// first, so that showFullScreen fills that display.
void AppDelegate::enterFullScreen(QScreen* screen, QWidget* view)
{
    if (!view)
        return;
    fadeOut();
    if (screen) {
        view->setScreen(screen);
        view->setGeometry(screen->geometry());
    }
    view->showFullScreen();
    view->raise();
    view->activateWindow();
    fadeIn();
}

// Does nothing for a view that is not full screen, so a repeated call is harmless.
void AppDelegate::exitFullScreen(QWidget* view)
{
    if (!view || !view->isFullScreen())
        return;
    fadeOut();
    view->showNormal();
    fadeIn();
}

void AppDelegate::newDocumentAction()
{
    // The document window appears before the start window closes, so the screen is not left
    // without a window in between.
    newDocument();
    closeStartWindow();
}

void AppDelegate::openDocumentAction()
{
    // The panel does not block, so the menu action can arrive again while it is open; the flag
    // keeps it to one panel until the callback clears it.
    if (m_openPanelRunning)
        return;
    m_services.canvas.notifications->post("NOTIFICATION_OPEN_DIALOG");
    TLOpenPanelOptions options;
    options.prompt = localized("S_SELECT");
    options.allowedFileTypes = {"tvd", "tvdtemplate"};
    options.allowsOtherFileTypes = true;
    options.allowsMultipleSelection = false;
    options.fileTypesDescription = localized("S_DOCUMENT_FILES");
    m_openPanelRunning = true;
    // The panel may answer after the delegate is gone. The callback holds only this weak reference
    // and checks it before touching any member.
    std::weak_ptr<void> alive = m_lifetime.watch();
    m_services.fileDialogs->beginOpenPanel(alertParent(), options, [this, alive](const std::vector<std::string>& paths) {
        if (alive.expired())
            return;
        for (const auto& path : paths) {
            openFile(path);
            // openFile waits 0.01 s and this waits 0.1 s, so opening comes first and the start
            // window closes after it. An empty list skips the loop but still clears the flag
            // below.
            m_services.canvas.scheduler->after(0.1, m_lifetime, [this] { closeStartWindow(); });
        }
        m_openPanelRunning = false;
    });
}

void AppDelegate::showHelp()
{
    // Made once and kept, so later calls show the same window again.
    if (!m_aboutWindowController)
        m_aboutWindowController = std::make_unique<TLAboutWindowController>(
            *this, QCoreApplication::applicationVersion().toStdString());
    m_aboutWindowController->showWindow();
}

void AppDelegate::addHelpMenu(QMenuBar* bar)
{
    QMenu* help = bar->addMenu(QStringLiteral("S_MENU_HELP"));
    help->addAction(QStringLiteral("S_MENU_ABOUT"), [this] { showHelp(); });
}

// Asks only windows with unsaved changes and stops at the first refusal; the windows after it are
// not asked.
bool AppDelegate::applicationShouldTerminate()
{
    for (UITLWindowController* controller : m_services.windows->windows()) {
        // A closing window has had its answer already.
        if (controller->isClosing())
            continue;
        if (controller->kernelDocument()->isModified() && !controller->askForSave())
            return false;
    }
    return true;
}

void AppDelegate::quit()
{
    if (!applicationShouldTerminate())
        return;
    // Not QApplication::quit(): that would close every window once more.
    QCoreApplication::exit(0);
}

bool AppDelegate::hasVisibleWindows() const
{
    if (m_startWindow && m_startWindow->isVisible())
        return true;
    for (UITLWindowController* controller : m_services.windows->windows()) {
        if (controller->window()->isVisible())
            return true;
    }
    return false;
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        showStartWindow();
    return true;
}

void AppDelegate::showStartWindow()
{
    // Built and centred only the first time; later it reappears where it was left. On a free area
    // of 1920 by 1040, a frame of 800 by 600 goes to 560, 220.
    if (!m_startWindow) {
        m_startWindow = std::make_unique<TLGalleryWindow>(*this);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = m_startWindow->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_startWindow->move(frame.topLeft());
        }
    }
    m_startWindow->show();
    m_startWindow->raise();
    m_startWindow->activateWindow();
}

void AppDelegate::closeStartWindow()
{
    // The window is closed but the object stays, ready for the next showStartWindow.
    if (m_startWindow)
        m_startWindow->close();
}

// Prefers the active document window, then the first visible one, then the start window. Calling
// it can therefore put the start window on screen.
TLWindowRef AppDelegate::alertParent()
{
    QWidget* active = QApplication::activeWindow();
    for (UITLWindowController* controller : m_services.windows->windows()) {
        // No window is active while another application is in front; the comparison then fails and
        // the second loop decides.
        if (controller->window() == active && active->isVisible())
            return TLQtAlerts::ref(active);
    }
    for (UITLWindowController* controller : m_services.windows->windows()) {
        if (controller->window()->isVisible())
            return TLQtAlerts::ref(controller->window());
    }
    // No document window left: the start window comes back and carries it.
    showStartWindow();
    return TLQtAlerts::ref(m_startWindow.get());
}

void AppDelegate::showOpenFailure()
{
    TLAlert alert;
    alert.messageText = localized("S_CANT_OPEN_FILE");
    alert.informativeText = localized("S_CANT_OPEN_FILE_DETAILS");
    alert.style = TLAlertStyle::Informational;
    m_services.alerts->showAlert(alertParent(), alert);
}
