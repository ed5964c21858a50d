// Zooming from the fit to the slider's closest range in 30 drag steps of
// its High handle, on a document of 100 projects x 100 items in a
// 1400 x 900 window. Each step is what the user waits for: the slider's
// callback (zoom change, canvas resize and row layout, scroll) and the
// redraw of the visible area through the Qt surface. Runs offscreen;
// TAVREL_BENCH_TRACE=1 prints every step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>

#include "canvas/ITLDocumentViewHost.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "panels/UITLZoomSliderController.h"
#include "panels/ZDImageView.h"
#include "panels/ZDMultiHandleSlider.h"
#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

// Replays a drag of the zoom slider's High handle and times each step in two parts, the slider's
// callback and the redraw of the visible area. The document and the services are built once and
// shared, while each iteration opens a new Window, so every drag starts from the fitted zoom.
// Window connects view, widget, controller and slider, and redrawVisible paints into an image in
// place of the screen. The step times of all iterations are collected and reported as median and
// worst counters.
constexpr int64_t kDay = 86400;
constexpr int64_t kStart = 4102444800;  // 2100-01-01
constexpr int kWindowWidth = 1400;
constexpr int kWindowHeight = 900;
constexpr int kSteps = 30;

struct LargeDocument {
    TLDocument doc;
    LargeDocument()
    {
        doc.setLoading(true);
        doc.setStartDate(kStart);
        doc.setFinishDate(kStart + 400 * kDay);
        // A fixed seed gives the same dates, and so the same rows to lay out and draw, in every
        // run.
        std::mt19937 random(7);
        for (int p = 0; p < 100; ++p) {
            auto* project = new TLProject(&doc);
            doc.addChild(project);
            project->setTitle("Project " + std::to_string(p));
            // The three remainders repeat together only after 7 x 5 x 3 = 105 projects, so all 100
            // get different colours. Project 9, for example, gets 2/7, 4/5 and 0.
            project->setColor(TLColor((p % 7) / 7.0f, (p % 5) / 5.0f, (p % 3) / 3.0f, 1.0f));
            for (int i = 0; i < 100; ++i) {
                auto* item = new TLItem(project);
                const int64_t start = kStart + (random() % 300) * kDay;
                item->setStartDate(start);
                item->setFinishDate(start + (2 + random() % 10) * kDay);
                item->setTitle("Item " + std::to_string(i));
                project->addChild(item);
            }
        }
        doc.setLoading(false);
    }
};

// Owns what the views use through plain pointers, so it has to outlive every Window made with it.
// The clock stands still at day 10 of the document, so the drawing does not depend on the day of
// the run.
struct Services {
    TLFixedClock clock{kStart + 10 * kDay};
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;

    // The struct is returned by value, but its pointers lead to this object's members and stay
    // valid as long as the object does.
    TLPlatformServices platform()
    {
        TLPlatformServices s;
        s.textMeasurer = &measurer;
        s.images = &images;
        s.notifications = &notifications;
        s.scheduler = &scheduler;
        s.clock = &clock;
        return s;
    }
};

// Does nothing if an application exists already. The statics must last as long as the application,
// which holds on to argc and argv, and the offscreen platform only takes effect if it is set
// before construction.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-panels-bench";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

struct Window {
    Services& services;
    std::unique_ptr<UITLDrawableDocumentView> view;
    std::unique_ptr<UITLDrawableFoundationWidget> window;
    std::unique_ptr<UITLZoomSliderController> controller;
    std::unique_ptr<ZDMultiHandleSlider> slider;

    Window(Services& s, TLDocument& doc) : services(s)
    {
        view = std::make_unique<UITLDrawableDocumentView>(s.platform(), TLRect(0, 0, kWindowWidth, kWindowHeight));
        view->setKernelDocument(&doc);
        window = std::make_unique<UITLDrawableFoundationWidget>(view.get(), &s.images);
        // The window gets its size before the document is fitted, and the pending events are
        // handled before the controller is created on its scroll area.
        window->resize(kWindowWidth, kWindowHeight);
        view->prepareUI();
        window->show();
        view->fitDocument();
        view->fitDocument();
        QApplication::processEvents();
        controller = std::make_unique<UITLZoomSliderController>(view.get(), window->documentScroll());
        // prepareSlider returns a plain pointer, and this unique_ptr becomes the slider's owner.
        slider.reset(controller->prepareSlider());
        controller->onUpdateZoom();
    }
    // Takes things down in the reverse order of their making: the controller was given the view
    // and the window's scroll area, and the window was given the view, so each goes before what it
    // points to.
    ~Window()
    {
        slider.reset();
        controller.reset();
        window.reset();
        view.reset();
    }

    void redrawVisible(QImage& image)
    {
        const TLRect shown = view->host()->visibleRect();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Moves the visible part to the image's corner: with shown.x at 500, a point at 620 in the
        // document lands on pixel 120. The clip is set after this, so it is given in document
        // coordinates.
        painter.translate(-shown.x, -shown.y);
        painter.setClipRect(QRectF(shown.x, shown.y, shown.width, shown.height));
        TLQtSurface surface(painter, &services.images);
        view->drawRect(surface, shown);
    }
};

void BM_ZoomSliderFitToClosest(benchmark::State& state)
{
    ensureApplication();
    static LargeDocument large;
    static Services services;
    // Filled over all iterations: 5 drags of 30 steps give 150 values in each list.
    std::vector<double> steps;
    std::vector<double> changes;
    std::vector<double> redraws;
    double zoomAtFit = 0;
    double zoomAtEnd = 0;
    double widthAtEnd = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new window for each drag, since the previous one ended zoomed in. The counters come
        // from clock readings around each step, so building the window never enters them.
        Window w(services, large.doc);
        // As large as the viewport, so that the visible rectangle fits into it.
        QImage image(w.window->documentScroll()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        zoomAtFit = w.view->zoom();
        ZDSliderHandle* high = w.slider->handleNamed("High");
        // The drag begins at the centre of High's picture. The cast is unchecked and relies on the
        // handle's view being a ZDImageView.
        const QPointF from = static_cast<ZDImageView*>(high->handleView())->frameRect().center();
        // High's centre from the right end to where its view meets Low's.
        const double to = 8.0 + 16.0 + 8.0;
        state.ResumeTiming();
        w.slider->mouseDown(from);
        for (int i = 1; i <= kSteps; ++i) {
            // Even steps along a straight line. From x = 332 to 32, step 15 of 30 would be at 182
            // and step 30 exactly at 32. The arithmetic is in double, so the division does not
            // truncate.
            const double x = from.x() + (to - from.x()) * i / kSteps;
            const auto t0 = std::chrono::steady_clock::now();
            w.slider->mouseDragged(QPointF(x, from.y()));
            // This middle reading splits the step: the callback lies before it, the redraw after
            // it, and the two add up to the step's total.
            const auto t1 = std::chrono::steady_clock::now();
            w.redrawVisible(image);
            const auto t2 = std::chrono::steady_clock::now();
            steps.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            changes.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            redraws.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            // Printed after the last clock reading, so tracing does not enter the step's own
            // figures.
            if (std::getenv("TAVREL_BENCH_TRACE"))
                std::fprintf(stderr, "step %d zoom %.3f width %.0f: change %.2f ms, redraw %.2f ms\n", i,
                             w.view->zoom(), w.view->frame().width, changes.back(), redraws.back());
        }
        w.slider->mouseUp();
        state.PauseTiming();
        zoomAtEnd = w.view->zoom();
        widthAtEnd = w.view->frame().width;
        state.ResumeTiming();
    }
    // Sorts the list in place, so the order of the steps is lost here. The median is the element
    // at size / 2, index 75 of 150, which is the upper of the two middle values. Each list is
    // sorted by itself, so the medians of change and redraw need not add up to the median step.
    const auto report = [&state](std::vector<double>& times, const std::string& name) {
        std::sort(times.begin(), times.end());
        state.counters["median_" + name + "_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
        state.counters["worst_" + name + "_ms"] = times.empty() ? 0.0 : times.back();
    };
    report(steps, "step");
    report(changes, "change");
    report(redraws, "redraw");
    // The zoom and width figures are those of the last iteration.
    state.counters["zoom_fit"] = zoomAtFit;
    state.counters["zoom_end"] = zoomAtEnd;
    state.counters["canvas_width_end"] = widthAtEnd;
}
BENCHMARK(BM_ZoomSliderFitToClosest)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
