// A window with a canvas whose first bar's title field is open, for the
// test that types into it under an X server: when the field commits, the
// document is saved to the path given and the program ends.

#include <cstdio>
#include <memory>
#include <string>

#include <QApplication>
#include <QTimer>

#include "Serialization/TLSerializeContext.h"
#include "canvas/TLEditController.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLViewItemsCache.h"
#include "canvas/qt/TLQtTextFieldHost.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"

#include "TestWindowServices.h"

// Returns 2 when no output path was given, 1 when the field never commits or the save fails, and 0
// after a saved commit, unless the event loop itself ends with another code.
int main(int argc, char** argv)
{
    // Built before the path is read, because QApplication takes the options it knows out of argc
    // and argv.
    QApplication app(argc, argv);
    const std::string output = testWindowOutput(argc, argv);
    if (output.empty())
        return 2;

    constexpr int64_t kDay = 86400;
    constexpr int64_t kD0 = 1893456000;  // 2030-01-01
    TLDocument document;
    document.setStartDate(kD0);
    document.setFinishDate(kD0 + 30 * kDay);
    auto* project = new TLProject(&document);
    document.addChild(project);
    project->setTitle("Design");
    project->setColor(TLColor(0.2f, 0.4f, 0.85f, 1.0f));
    auto* item = new TLItem(project);
    item->setTitle("Sketches");
    item->setStartDate(kD0 + kDay);
    item->setFinishDate(kD0 + 3 * kDay);
    project->addChild(item);

    // Declared after the document and before the view, so on return the view goes before the
    // services and the services before the document.
    TestWindowServices qt;
    TLPlatformServices& services = qt.services;

    UITLDrawableDocumentView view(services, TLRect(0, 0, 900, 400));
    view.setKernelDocument(&document);
    UITLDrawableFoundationWidget window(&view, &qt.images);
    window.setWindowTitle("Tavrel title field");
    window.resize(900, 400);
    view.prepareUI();
    view.setZoom(1.0f);
    TLQtTextFieldHost fields(window.documentWidget());
    TLEditController editor(&view);
    editor.setFieldHost(&fields);

    int exitCode = 1;
    // Added after the setters above have run, so filling in the item cannot end the program.
    auto token = qt.notifications.addObserver(kNotificationItemPropertiesModified, &view, [&](const TLNotification&) {
        exitCode = TLSerializeContext().saveToFile(output, &document, nullptr, true) ? 0 : 1;
        // The quit waits for the event loop, so the notification and whatever sent it return
        // first.
        QTimer::singleShot(0, &app, &QApplication::quit);
    });

    window.show();
    // Runs once app.exec() is going. The word "ready" follows the opening of the field, and it is
    // flushed because output to a pipe is buffered and the waiting test would not see it.
    QTimer::singleShot(0, &window, [&] {
        window.activateWindow();
        editor.editItemTitle(view._itemsCache().cacheItemFind(item->getID()).get());
        std::printf("ready\n");
        std::fflush(stdout);
    });
    const int rc = app.exec();
    return rc != 0 ? rc : exitCode;
}
