// Opening a saved document of 100 projects x 100 items: the plain open
// (read and build the model), the open with the canvas laid out and drawn
// once at the window's canvas size (the window's floor), and the open into
// a document window up to its first painted frame, in the same run, under
// the offscreen platform.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QEvent>
#include <QPaintEvent>
#include <QWidget>

#include "Serialization/TLSerializeContext.h"
#include "canvas/ITLDocumentViewHost.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLRecentDocuments.h"
#include "platform/TLSystemClock.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"
#include "platform/testing/TLFakeAlerts.h"
#include "platform/testing/TLFakeFileDialogs.h"
#include "platform/testing/TLFakeURLOpener.h"
#include "platform/testing/TLMemoryUserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/UITLWindow.h"
#include "shell/UITLWindowController.h"
#include "shell/UITLWindowServer.h"

namespace {

constexpr int64_t kDay = 86400;

// Builds and saves the document on the first call; later calls return the same path, so the
// benchmarks in this program all open one file.
std::string largeDocumentPath()
{
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / ("tavrel-open-bench-" + std::to_string(::getpid()) + ".tvd");
        TLDocument doc;
        // The dates follow the current day, while the offsets from it are the same in each run.
        const int64_t start = TLSystemClock::shared().now();
        doc.setStartDate(start);
        doc.setFinishDate(start + 400 * kDay);
        // A fixed seed gives the same sequence each time, and so the same layout of items relative
        // to the start.
        std::mt19937 random(7);
        for (int p = 0; p < 100; ++p) {
            auto* project = new TLProject(&doc);
            doc.addChild(project);
            project->setTitle("Project " + std::to_string(p));
            // The three cycles have lengths 7, 5 and 3, which repeat together only after 105
            // projects, so the 100 colours all differ.
            project->setColor(TLColor((p % 7) / 7.0f, (p % 5) / 5.0f, (p % 3) / 3.0f, 1.0f));
            for (int i = 0; i < 100; ++i) {
                auto* item = new TLItem(project);
                // Items start on day 0 to 299 and last 2 to 11 days. The latest possible finish is
                // day 310, inside the 400-day document.
                const int64_t from = start + (random() % 300) * kDay;
                item->setStartDate(from);
                item->setFinishDate(from + (2 + random() % 10) * kDay);
                item->setTitle("Item " + std::to_string(i));
                project->addChild(item);
            }
        }
        TLSerializeContext context;
        context.saveToFile(file.string(), &doc, nullptr, true);
        std::atexit([] { std::filesystem::remove(largeDocumentPath()); });
        return file.string();
    }();
    return path;
}

// Counts the canvas widget's paint events.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false passes the event on, so the canvas still paints. The count rises just before
    // the widget handles the event.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The services an AppDelegate needs, with in-memory or fake ones for settings, alerts, file
// dialogs and links. Member order matters: recents is built from defaults, and delegate comes last
// so that it is destroyed before the objects its services point to.
struct Shell {
    TLMemoryUserDefaults defaults;
    TLRecentDocuments recents{defaults};
    TLFakeAlerts alerts;
    TLFakeFileDialogs fileDialogs;
    TLFakeURLOpener urlOpener;
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;
    UITLWindowServer windows;
    std::unique_ptr<AppDelegate> delegate;

    Shell()
    {
        TLShellServices services;
        services.canvas.textMeasurer = &measurer;
        services.canvas.images = &images;
        services.canvas.notifications = &notifications;
        services.canvas.scheduler = &scheduler;
        services.canvas.clock = &TLSystemClock::shared();
        services.images = &images;
        services.defaults = &defaults;
        services.recents = &recents;
        services.alerts = &alerts;
        services.fileDialogs = &fileDialogs;
        services.urlOpener = &urlOpener;
        services.windows = &windows;
        delegate = std::make_unique<AppDelegate>(services);
    }
};

// The document is freed with the timer stopped, as in the other two benchmarks, so only reading
// and building are compared.
void BM_PlainOpen(benchmark::State& state)
{
    const std::string path = largeDocumentPath();
    for (auto _ : state) {
        auto document = std::make_unique<TLDocument>();
        TLSerializeContext context;
        benchmark::DoNotOptimize(context.loadFromFile(path, document.get()));
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
// A fixed count replaces the library's search for a suitable number of iterations, which would
// repeat these slow opens more often.
BENCHMARK(BM_PlainOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of the window: the same open, the canvas laid out at the
// window's canvas size and drawn once into a picture, with no widgets.
class CanvasHost : public ITLDocumentViewHost {
public:
    static constexpr double kWidth = 1100;
    static constexpr double kHeight = 586;
    // Both rectangles start at the origin and have the same size, so the view sees an unscrolled
    // canvas that fills its parent.
    TLRect visibleRect() const override { return TLRect(0, 0, kWidth, kHeight); }
    TLRect superviewFrame() const override { return TLRect(0, 0, kWidth, kHeight); }
    // Repaint requests can be ignored because the benchmark calls drawRect itself.
    void setNeedsDisplay(const TLRect&) override {}
    void frameSizeChanged(const TLSize&) override {}
};

// Borrows the text measurer, images, notifications and scheduler from a Shell, so the canvas works
// with the same kinds of services as the one in the window. Shell, services and host are made
// once, outside the timed loop, and outlive each view.
void BM_OpenCanvasLayoutAndFirstRedraw(benchmark::State& state)
{
    const std::string path = largeDocumentPath();
    Shell shell;
    TLPlatformServices services;
    services.textMeasurer = &shell.measurer;
    services.images = &shell.images;
    services.notifications = &shell.notifications;
    services.scheduler = &shell.scheduler;
    services.clock = &TLSystemClock::shared();
    CanvasHost host;
    for (auto _ : state) {
        auto document = std::make_unique<TLDocument>();
        TLSerializeContext context;
        context.loadFromFile(path, document.get());
        auto view = std::make_unique<UITLDocumentView>(services, TLRect(0, 0, CanvasHost::kWidth, CanvasHost::kHeight));
        // The host and the document must be in place before the view is prepared and fitted, since
        // fitting needs both a visible size and content.
        view->setHost(&host);
        view->setKernelDocument(document.get());
        view->prepareUI();
        view->fitDocument();
        QImage image(static_cast<int>(CanvasHost::kWidth), static_cast<int>(CanvasHost::kHeight),
                     QImage::Format_ARGB32_Premultiplied);
        {
            // The inner scope ends the painter before the image's pixels are read below.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            TLQtSurface surface(painter, &shell.images);
            view->drawRect(surface, TLRect(0, 0, CanvasHost::kWidth, CanvasHost::kHeight));
        }
        benchmark::DoNotOptimize(image.bits());
        // Tearing down is not part of an open, here as for the window.
        state.PauseTiming();
        // The view was given a plain pointer to the document, so it goes first.
        view.reset();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCanvasLayoutAndFirstRedraw)->Unit(benchmark::kMillisecond)->Iterations(5);

// Measures from the file to the first paint event of the canvas. The Shell is shared by the
// iterations, so each one must remove its window completely before the next begins.
void BM_OpenIntoWindowToFirstFrame(benchmark::State& state)
{
    const std::string path = largeDocumentPath();
    Shell shell;
    for (auto _ : state) {
        auto document = std::make_unique<TLDocument>();
        TLSerializeContext context;
        context.loadFromFile(path, document.get());
        // The controller takes over the document, so unlike the other benchmarks there is no
        // document left here to reset.
        auto* controller = new UITLWindowController(*shell.delegate, std::move(document), path);

        PaintCounter counter;
        QWidget* canvas = controller->documentScroll()->documentWidget();
        // Installed before the window is shown, or the first paint could go uncounted.
        canvas->installEventFilter(&counter);
        controller->showWindow();
        // Handles events in slices of at most 5 ms and checks the count after each. Paints are
        // delivered inside processEvents, so the first frame has been painted by the time the loop
        // ends.
        while (counter.paints == 0)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        canvas->removeEventFilter(&counter);
        controller->window()->hide();
        // The window and its document go now, not inside the next timing.
        bool gone = false;
        // The lambda writes to a local variable by reference. That holds because the loop below
        // does not leave this scope until the signal has come.
        QObject::connect(controller->window(), &QObject::destroyed, [&gone] { gone = true; });
        shell.windows.removeWindow(controller);
        while (!gone) {
            QApplication::processEvents();
            // Deferred deletions are not carried out by processEvents alone when no event loop is
            // running, so they are sent explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenIntoWindowToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first. It
    // lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
