/*
 * Starts the program: a launch that finds a running instance hands over its file arguments and
 * ends, otherwise the services are built on the stack and passed by address to the AppDelegate,
 * which lives through the event loop. Declaration order matters, since locals die in reverse: the
 * QApplication outlives the services, and they outlive the delegate.
 */
#include <QApplication>
#include <QIcon>

#include "platform/TLAddressBook.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLRatingPrompter.h"
#include "platform/TLRecentDocuments.h"
#include "platform/TLSystemClock.h"
#include "platform/TLVersionTracker.h"
#include "platform/qt/TLQtAlerts.h"
#include "platform/qt/TLQtFileDialogs.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtScheduler.h"
#include "platform/qt/TLQtTextMeasurer.h"
#include "platform/qt/TLQtURLOpener.h"
#include "platform/qt/TLQtUserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/TLSingleInstance.h"
#include "shell/TLXibLocalizer.h"
#include "shell/UITLWindowServer.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Qt derives its default settings and data locations from these names, so they are set before
    // any service is built.
    QApplication::setOrganizationName(QStringLiteral("Tavrel"));
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setApplicationVersion(QStringLiteral(TAVREL_APP_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tavrel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tavrel"), QIcon(QStringLiteral(":/icons/tavrel.png"))));
    // The start window closes before a tile's document window opens.
    QApplication::setQuitOnLastWindowClosed(false);

    // QApplication has already taken out the options it handles itself; mid(1) then drops the
    // program name.
    const QStringList paths = application.arguments().mid(1);
    TLSingleInstance instance;
    // Checked before the services exist, so a launch that only forwards its paths never sets them
    // up.
    if (instance.forwardToRunningInstance(paths))
        return 0;

    TLQtUserDefaults defaults;
    defaults.registerDefaults(TLAddressBook::defaults());
    TLRecentDocuments recents(defaults);
    TLQtAlerts alerts;
    TLQtFileDialogs fileDialogs;
    TLQtURLOpener urlOpener(defaults);
    TLVersionTracker versionTracker(defaults, TAVREL_APP_VERSION);
    TLRatingPrompter ratingPrompter(defaults, TLSystemClock::shared(), alerts, urlOpener,
                                    [](const std::string& key) { return TLXibLocalizer::lookup(key); },
                                    TAVREL_APP_VERSION);
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLQtScheduler scheduler;

    TLShellServices services;
    services.canvas.textMeasurer = &measurer;
    services.canvas.images = &images;
    services.canvas.notifications = &TLNotificationCenter::defaultCenter();
    services.canvas.scheduler = &scheduler;
    services.canvas.clock = &TLSystemClock::shared();
    // The canvas and the shell share one image catalogue, which is why the same address is stored
    // twice.
    services.images = &images;
    services.defaults = &defaults;
    services.recents = &recents;
    services.alerts = &alerts;
    services.fileDialogs = &fileDialogs;
    services.urlOpener = &urlOpener;
    services.versionTracker = &versionTracker;
    services.ratingPrompter = &ratingPrompter;
    services.windows = &UITLWindowServer::sharedInstance();

    int result = 0;
    {
        AppDelegate delegate(services);
        // The callback holds a reference to the delegate, so it is good only within this block. A
        // forwarded launch without files counts as a request to reopen the application.
        instance.listen([&delegate](const QStringList& forwarded) {
            for (const QString& path : forwarded)
                delegate.openFile(path.toStdString());
            if (forwarded.isEmpty())
                delegate.applicationShouldHandleReopen(delegate.hasVisibleWindows());
        });
        const QStringList files = TLSingleInstance::absolutePaths(paths);
        // The delegate learns whether files will follow before any is opened; with one path on the
        // command line it receives true.
        delegate.applicationDidFinishLaunching(!files.isEmpty());
        for (const QString& path : files)
            delegate.openFile(path.toStdString());
        result = QApplication::exec();
        // Settings are written out after the loop ends, while the delegate still exists; the exit
        // code waits in result until the block has destroyed it.
        defaults.synchronize();
    }
    return result;
}
