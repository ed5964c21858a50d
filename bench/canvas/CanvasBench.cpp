// Timings of the canvas on documents of 10,000 and 100,000 items (100 or
// 1,000 projects of 100 items): layout, one draw of a 1400 x 900 window
// area at the fit zoom and at zoom 1, the first draw after zooming from the
// fit to zoom 1, and the preview picture.
// Drawing goes through the Qt surface into an image, offscreen.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "Serialization/TLImage.h"
#include "canvas/ITLDocumentViewHost.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLGridView.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "canvas/qt/TLQtPictureRenderer.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kStart = 4102444800;  // 2100-01-01
constexpr double kWindowWidth = 1400;
constexpr double kWindowHeight = 900;

struct LargeDocument {
    TLDocument doc;
    explicit LargeDocument(int projects, bool connected = false)
    {
        doc.setLoading(true);
        doc.setStartDate(kStart);
        doc.setFinishDate(kStart + 400 * kDay);
        std::mt19937 random(7);
        for (int p = 0; p < projects; ++p) {
            auto* project = new TLProject(&doc);
            doc.addChild(project);
            project->setTitle("Project " + std::to_string(p));
            project->setColor(TLColor((p % 7) / 7.0f, (p % 5) / 5.0f, (p % 3) / 3.0f, 1.0f));
            TLItem* previous = nullptr;
            for (int i = 0; i < 100; ++i) {
                auto* item = new TLItem(project);
                const int64_t start = kStart + (random() % 300) * kDay;
                item->setStartDate(start);
                item->setFinishDate(start + (2 + random() % 10) * kDay);
                item->setTitle("Item " + std::to_string(i));
                project->addChild(item);
                // Half the items lead to the next one.
                if (connected && i % 2 == 1)
                    doc.getItemsGraph()->connect(previous, item);
                previous = item;
            }
        }
        doc.setLoading(false);
    }
};

class WindowHost : public ITLDocumentViewHost {
public:
    TLRect visibleRect() const override { return TLRect(0, 0, kWindowWidth, kWindowHeight); }
    TLRect superviewFrame() const override { return TLRect(0, 0, kWindowWidth, kWindowHeight); }
    void setNeedsDisplay(const TLRect&) override {}
    void frameSizeChanged(const TLSize&) override {}
};

struct Services {
    TLFixedClock clock{kStart + 10 * kDay};
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;
    WindowHost host;
    TLQtPictureRenderer renderer{&images};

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

int g_items = 10000;
bool g_connected = false;

LargeDocument& document()
{
    static std::map<std::pair<int, bool>, std::unique_ptr<LargeDocument>> documents;
    auto& doc = documents[{g_items, g_connected}];
    if (!doc)
        doc = std::make_unique<LargeDocument>(g_items / 100, g_connected);
    return *doc;
}

Services& services()
{
    static Services s;
    return s;
}

std::unique_ptr<UITLDrawableDocumentView> makeView()
{
    auto view = std::make_unique<UITLDrawableDocumentView>(services().platform(), TLRect(0, 0, kWindowWidth, kWindowHeight));
    view->setHost(&services().host);
    view->setPictureRenderer(&services().renderer);
    view->setKernelDocument(&document().doc);
    view->prepareUI();
    // As a window does: its size first, then the fit.
    view->setFrameSize(TLSize(kWindowWidth, kWindowHeight));
    return view;
}

// The time scale rounds the document's end to its unit, which moves the fit
// a little; a second fit settles it.
void fit2(UITLDrawableDocumentView& view)
{
    view.fitDocument();
    view.fitDocument();
}

void BM_PrepareUI(benchmark::State& state)
{
    g_items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto view = makeView();
        benchmark::DoNotOptimize(view.get());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrepareUI)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RepositionAllProjects(benchmark::State& state)
{
    g_items = static_cast<int>(state.range(0));
    auto view = makeView();
    for (auto _ : state)
        view->repositionAllProjects();
    state.counters["rows"] = static_cast<double>(view->projectViews().size());
}
BENCHMARK(BM_RepositionAllProjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One redraw of the window's area at the top left of the canvas: the whole
// canvas, or only its time scale.
void drawWindow(benchmark::State& state, float zoom, bool timeScaleOnly)
{
    g_items = static_cast<int>(state.range(0));
    auto view = makeView();
    if (zoom <= 0.0f)
        fit2(*view);
    else
        view->setZoom(zoom);
    QImage image(static_cast<int>(kWindowWidth), static_cast<int>(kWindowHeight), QImage::Format_ARGB32_Premultiplied);
    const TLRect dirty(0, 0, kWindowWidth, kWindowHeight);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setClipRect(QRect(0, 0, static_cast<int>(kWindowWidth), static_cast<int>(kWindowHeight)));
        TLQtSurface surface(painter, &services().images);
        if (!timeScaleOnly)
            view->drawRect(surface, dirty);
        else if (view->gridView())
            view->gridView()->draw(surface, &dirty);
    }
    // TAVREL_BENCH_PNG=folder keeps the last picture, to be looked at.
    if (const char* folder = std::getenv("TAVREL_BENCH_PNG"))
        image.save(QStringLiteral("%1/%2-%3-%4.png")
                       .arg(QString::fromUtf8(folder), timeScaleOnly ? "timescale" : g_connected ? "connected" : "window",
                            zoom <= 0.0f ? QStringLiteral("fit") : QString::number(zoom))
                       .arg(g_items));
    state.counters["zoom"] = view->zoom();
    state.counters["canvas_width"] = view->frame().width;
    state.counters["canvas_height"] = view->frame().height;
}

void BM_DrawWindowAtFit(benchmark::State& state) { drawWindow(state, 0.0f, false); }
BENCHMARK(BM_DrawWindowAtFit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with every other item leading to the next (5,000 connections
// at 10,000 items).
void BM_DrawWindowAtFitConnected(benchmark::State& state)
{
    g_connected = true;
    drawWindow(state, 0.0f, false);
    g_connected = false;
}
BENCHMARK(BM_DrawWindowAtFitConnected)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawWindowAtZoom1(benchmark::State& state) { drawWindow(state, 1.0f, false); }
BENCHMARK(BM_DrawWindowAtZoom1)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The zoom slider's closest zoom in this window: the time scale in days,
// every bar with its title.
void BM_DrawWindowAtZoom11(benchmark::State& state) { drawWindow(state, 11.0f, false); }
BENCHMARK(BM_DrawWindowAtZoom11)->Arg(10000)->Unit(benchmark::kMillisecond);

// The time scale's share of a window's redraw.
void BM_DrawTimeScaleAtFit(benchmark::State& state) { drawWindow(state, 0.0f, true); }
BENCHMARK(BM_DrawTimeScaleAtFit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
void BM_DrawTimeScaleAtZoom1(benchmark::State& state) { drawWindow(state, 1.0f, true); }
BENCHMARK(BM_DrawTimeScaleAtZoom1)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GeneratePreview(benchmark::State& state)
{
    g_items = static_cast<int>(state.range(0));
    auto view = makeView();
    fit2(*view);
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        auto preview = view->generatePreview();
        width = preview ? preview->pixelWidth() : 0;
        height = preview ? preview->pixelHeight() : 0;
        benchmark::DoNotOptimize(preview.get());
    }
    state.counters["pixels_w"] = width;
    state.counters["pixels_h"] = height;
}
BENCHMARK(BM_GeneratePreview)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first draw at zoom 1 right after a draw at the fit: every bar that
// stops being a footnote is settled before it. Then the main queue runs
// (the dropped footnotes are freed there) and the same area is drawn once
// more without a change: the steady draw the first one is held against.
void BM_FirstDrawAfterZoomIn(benchmark::State& state)
{
    g_items = static_cast<int>(state.range(0));
    auto view = makeView();
    QImage image(static_cast<int>(kWindowWidth), static_cast<int>(kWindowHeight), QImage::Format_ARGB32_Premultiplied);
    const TLRect dirty(0, 0, kWindowWidth, kWindowHeight);
    auto drawOnce = [&] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setClipRect(QRect(0, 0, static_cast<int>(kWindowWidth), static_cast<int>(kWindowHeight)));
        TLQtSurface surface(painter, &services().images);
        view->drawRect(surface, dirty);
    };
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double zoomMs = 0.0;
    double footnotesMs = 0.0;
    double drawMs = 0.0;
    double queueMs = 0.0;
    double steadyMs = 0.0;
    // One round before: the process's first titles at zoom 1 are laid out
    // once for all, so that neither size's figure depends on which runs
    // first.
    fit2(*view);
    drawOnce();
    view->setZoom(1.0f);
    drawOnce();
    services().scheduler.runMainQueue();
    for (auto _ : state) {
        state.PauseTiming();
        fit2(*view);
        drawOnce();
        services().scheduler.runMainQueue();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        view->setZoom(1.0f);
        const auto t1 = Clock::now();
        view->updateFootnoteBookkeeping();
        const auto t2 = Clock::now();
        drawOnce();
        const auto t3 = Clock::now();
        state.PauseTiming();
        // What the main queue does after the frame, then the next frame.
        const auto t4 = Clock::now();
        services().scheduler.runMainQueue();
        const auto t5 = Clock::now();
        drawOnce();
        const auto t6 = Clock::now();
        state.ResumeTiming();
        zoomMs += ms(t0, t1);
        footnotesMs += ms(t1, t2);
        drawMs += ms(t2, t3);
        queueMs += ms(t4, t5);
        steadyMs += ms(t5, t6);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["zoom_ms"] = zoomMs / n;
    state.counters["footnotes_ms"] = footnotesMs / n;
    state.counters["draw_ms"] = drawMs / n;
    state.counters["queue_ms"] = queueMs / n;
    state.counters["steady_ms"] = steadyMs / n;
    state.counters["first_per_steady"] = steadyMs > 0.0 ? drawMs / steadyMs : 0.0;
    state.counters["footnotes_at_zoom1"] = static_cast<double>(view->_itemsCache().footnotes().size());
}
BENCHMARK(BM_FirstDrawAfterZoomIn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv)
{
    // Fonts need the application object; no display is used.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
