// A bar dragged with the mouse through the gesture controller on a document
// of 100 projects x 100 items with 5,000 connections, the bar at the head of
// a chain of 200 dependants: 60 drag steps, each the controller's handling
// of the drag (move, predecessor rule, the push down the chain) and the
// redraw of the area it marked, drawn through the Qt surface into an image.
// Reports the median and the worst step over all drags, and the median of
// the steps that marked something.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "ChainBenchDocument.h"
#include "canvas/ITLDocumentViewHost.h"
#include "canvas/TLDnDController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoManager.h"
#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

using bench::ChainDocument;
using bench::kChain;
using bench::kDay;
using bench::kStart;
using bench::kWindowHeight;
using bench::kWindowWidth;
using bench::Services;
constexpr int kSteps = 60;

// This thread's processor time: on a shared machine wall time also counts
// the time other processes had the core.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

ChainDocument& document()
{
    // Random pairs in time order.
    static ChainDocument chain([](std::mt19937& random, const std::vector<TLItem*>& all, TLItem*& a, TLItem*& b) {
        a = all[random() % all.size()];
        b = all[random() % all.size()];
        return a->getFinishDate() < b->getStartDate();
    });
    return chain;
}

Services& services()
{
    static Services s;
    return s;
}

std::unique_ptr<UITLDocumentView> makeView(float zoom)
{
    auto view = std::make_unique<UITLDocumentView>(services().platform(), TLRect(0, 0, kWindowWidth, kWindowHeight));
    view->setHost(&services().host);
    view->setKernelDocument(&document().doc);
    view->prepareUI();
    view->setFrameSize(TLSize(kWindowWidth, kWindowHeight));
    if (zoom > 0.0f) {
        view->setZoom(zoom);
    } else {
        view->fitDocument();
        view->fitDocument();
    }
    return view;
}

void draw(UITLDocumentView& view, QImage& image, const TLRect& dirty)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(QRectF(dirty.x, dirty.y, dirty.width, dirty.height).toAlignedRect());
    TLQtSurface surface(painter, &services().images);
    view.drawRect(surface, dirty);
}

// One whole drag per iteration: press on the head's middle, 60 steps to the
// right, release; `stepWidth` screen points per step. Undone outside the timing.
void dragChainHead(benchmark::State& state, float zoom, double stepWidth)
{
    TLDocument& doc = document().doc;
    const TLItem* tail = document().chain.back();
    const int64_t tailStart = tail->getStartDate();
    QImage image(static_cast<int>(kWindowWidth), static_cast<int>(kWindowHeight), QImage::Format_ARGB32_Premultiplied);
    const TLRect window(0, 0, kWindowWidth, kWindowHeight);
    std::vector<double> steps;
    std::vector<double> cpuSteps;
    // Most steps at zoom 1 stay on the bar's days and do nothing; the
    // ones that mark something tell what a visible step costs.
    std::vector<double> drawnCpuSteps;
    float shownZoom = 0.0f;
    for (auto _ : state) {
        // A fresh canvas each time: undo gives the bars back their days but
        // leaves them on the lines the drag moved them to.
        auto view = makeView(zoom);
        shownZoom = view->zoom();
        const auto head = view->_itemsCache().cacheItemFind(document().chain.front()->getID());
        const TLRect r = head->Parent2Global(head->frameRect());
        const TLPoint from(r.x + r.width / 2.0, r.y + r.height / 2.0);
        draw(*view, image, window);
        view->mouseDown(TLMouseEvent{from, 1});
        double total = 0.0;
        for (int i = 1; i <= kSteps; ++i) {
            services().host.marked = TLRect();
            const auto begin = std::chrono::steady_clock::now();
            const double cpuBegin = threadSeconds();
            view->mouseDragged(TLMouseEvent{TLPoint(from.x + i * stepWidth, from.y), 0});
            const TLRect dirty = services().host.marked.intersectionWith(window);
            if (!dirty.isEmpty())
                draw(*view, image, dirty);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            steps.push_back(seconds);
            cpuSteps.push_back(threadSeconds() - cpuBegin);
            if (!dirty.isEmpty())
                drawnCpuSteps.push_back(cpuSteps.back());
            total += seconds;
        }
        view->mouseUp(TLMouseEvent{TLPoint(from.x + kSteps * stepWidth, from.y), 1});
        state.SetIterationTime(total);
        const bool pushed = tail->getStartDate() > tailStart;
        doc.getUndoManager()->undo();
        if (!pushed || tail->getStartDate() != tailStart) {
            state.SkipWithError("the chain was not pushed and restored");
            break;
        }
    }
    if (steps.empty())
        return;
    std::sort(steps.begin(), steps.end());
    std::sort(cpuSteps.begin(), cpuSteps.end());
    state.counters["median_step_ms"] = steps[steps.size() / 2] * 1e3;
    state.counters["worst_step_ms"] = steps.back() * 1e3;
    state.counters["median_step_cpu_ms"] = cpuSteps[cpuSteps.size() / 2] * 1e3;
    state.counters["worst_step_cpu_ms"] = cpuSteps.back() * 1e3;
    state.counters["steps"] = static_cast<double>(steps.size());
    state.counters["drawn_steps"] = static_cast<double>(drawnCpuSteps.size());
    if (!drawnCpuSteps.empty()) {
        std::sort(drawnCpuSteps.begin(), drawnCpuSteps.end());
        state.counters["median_drawn_step_cpu_ms"] = drawnCpuSteps[drawnCpuSteps.size() / 2] * 1e3;
    }
    state.counters["zoom"] = shownZoom;
}

// At zoom 1 a step is a tenth of a day, so every tenth step pushes the chain.
void BM_DragChainHeadAtZoom1(benchmark::State& state) { dragChainHead(state, 1.0f, 15.0); }
BENCHMARK(BM_DragChainHeadAtZoom1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Fitted, the whole chain is on screen and each step is a few days.
void BM_DragChainHeadAtFit(benchmark::State& state) { dragChainHead(state, 0.0f, 4.0); }
BENCHMARK(BM_DragChainHeadAtFit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
