// A window with the editing canvas, for the test that drives it with a real
// mouse under an X server. It prints where its bars are on the screen; F12
// saves the document to the path given and ends the program.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "Serialization/TLSerializeContext.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLViewItemsCache.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "canvas/qt/UITLEditingDocumentViewWidget.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"

#include "TestWindowServices.h"

namespace {
// Runs a small plan of two projects in a window and reports to the driving test through standard
// output and the exit code. Keys filters the whole application's events and hands F11 and F12 to
// two callbacks from main, one printing the bar positions, the other saving. The first list is
// printed by a timer once the window is up, and "ready" follows it. The callbacks refer to main's
// local variables, so they can run only while main does.
class Keys : public QObject {
public:
    Keys(std::function<void()> print, std::function<void()> save) : m_print(std::move(print)), m_save(std::move(save)) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(object, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F11 || key == Qt::Key_F12) {
            (key == Qt::Key_F11 ? m_print : m_save)();
            // Stops the event here; otherwise it would travel on to further objects, and the
            // callback could run again for the same press.
            return true;
        }
        return QObject::eventFilter(object, event);
    }

private:
    std::function<void()> m_print;
    std::function<void()> m_save;
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string output = testWindowOutput(argc, argv);
    if (output.empty())
        return 2;

    constexpr int64_t kDay = 86400;
    constexpr int64_t kD0 = 1893456000;  // 2030-01-01
    TLDocument document;
    document.setStartDate(kD0);
    document.setFinishDate(kD0 + 30 * kDay);
    // Dates are whole days after kD0: 1 and 2 give kD0 + 86400 and kD0 + 172800.
    const auto item = [&](TLProject* project, const char* title, int start, int finish) {
        auto* i = new TLItem(project);
        i->setTitle(title);
        i->setStartDate(kD0 + start * kDay);
        i->setFinishDate(kD0 + finish * kDay);
        project->addChild(i);
        return i;
    };
    auto* design = new TLProject(&document);
    document.addChild(design);
    design->setTitle("Design");
    design->setColor(TLColor(0.2f, 0.4f, 0.85f, 1.0f));
    auto* build = new TLProject(&document);
    document.addChild(build);
    build->setTitle("Build");
    build->setColor(TLColor(0.85f, 0.35f, 0.2f, 1.0f));
    TLItem* sketches = item(design, "Sketches", 0, 1);
    // Starts and finishes on the same day, so it has no length; its position is not printed.
    item(design, "Review", 3, 3);
    TLItem* frame = item(build, "Frame", 1, 2);

    TestWindowServices qt;
    TLPlatformServices& services = qt.services;

    UITLDocumentView view(services, TLRect(0, 0, 1000, 400));
    // Keys without a text here come back unchanged. The explicit std::string gives both returns
    // the one type a lambda needs.
    view.setLocalizer([](const std::string& key) {
        if (key == "S_DELETE")
            return std::string("Delete");
        return key == "S_NEW_ITEM" ? std::string("New item") : key;
    });
    view.setKernelDocument(&document);
    UITLDrawableFoundationWidget window(&view, &qt.images);
    window.setWindowTitle("Tavrel gestures");
    window.resize(1000, 400);
    view.prepareUI();
    view.setZoom(1.0f);

    // Stays 1 until a save succeeds, so closing the window without F12 counts as failure.
    int exitCode = 1;
    int printed = 0;
    const auto print = [&] {
        QWidget* canvas = window.documentWidget();
        for (TLItem* i : {sketches, frame}) {
            const auto bar = view._itemsCache().cacheItemFind(i->getID());
            if (!bar)
                continue;
            const TLRect r = bar->Parent2Global(bar->frameRect());
            // The middle of the bar: a bar at 150, 40 sized 150 by 20 gives 225, 50 on the canvas,
            // then moved to screen coordinates.
            const QPoint c = canvas->mapToGlobal(QPointF(r.x + r.width / 2.0, r.y + r.height / 2.0)).toPoint();
            std::printf("bar %s %d %d\n", i->getTitle().c_str(), c.x(), c.y());
        }
        // Closes each list, even one where a bar was not found; the rising number tells a new list
        // from the last.
        std::printf("printed %d\n", ++printed);
        // Output to a pipe is buffered, and the reader needs it while the program still runs.
        std::fflush(stdout);
    };
    Keys keys(print, [&] {
        exitCode = TLSerializeContext().saveToFile(output, &document, nullptr, true) ? 0 : 1;
        // Quits from the event loop, after the key event has been dealt with.
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    app.installEventFilter(&keys);

    window.show();
    QTimer::singleShot(300, &window, [&] {
        window.activateWindow();
        // The window fits the document once it has its size: a day is to
        // be 150 points wide for the drags the test makes.
        view.setZoom(1.0f);
        // Lets pending layout and resize events take effect before positions are read.
        QApplication::processEvents();
        print();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    const int rc = app.exec();
    // An error from the event loop comes first; otherwise the result of the save decides.
    return rc != 0 ? rc : exitCode;
}
