// Timings of the editing canvas on a document of 100 projects x 100 items
// with 5,000 connections, 200 of them one chain of items that follow each
// other day by day, the others between items of nearby projects: moving the chain's head by one day with the push down
// the chain and the redraw of the area it marked, and a window redraw with
// the connectors. Drawing goes through the Qt surface into an image.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "ChainBenchDocument.h"
#include "canvas/ITLDocumentViewHost.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

using bench::ChainDocument;
using bench::kDay;
using bench::kStart;
using bench::kWindowHeight;
using bench::kWindowWidth;
using bench::Services;

ChainDocument& document()
{
    // As plans have them: an item waits for one of its own project or of one
    // of the next three, finishing up to 40 days before it starts.
    static ChainDocument chain([](std::mt19937& random, const std::vector<TLItem*>& all, TLItem*& a, TLItem*& b) {
        const std::size_t p = random() % 100;
        const std::size_t q = std::min<std::size_t>(99, p + random() % 4);
        a = all[p * 100 + random() % 100];
        b = all[q * 100 + random() % 100];
        const int64_t gap = b->getStartDate() - a->getFinishDate();
        return gap > 0 && gap <= 40 * kDay;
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
        // The time scale's rounding moves the fit a little; a second fit settles it.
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

// The head moves one day to the right: all 200 items of the chain are
// pushed, then the part of the window they marked is drawn. Each move is
// undone outside the timing.
void moveChainHead(benchmark::State& state, float zoom, bool redraw = true)
{
    auto view = makeView(zoom);
    TLDocument& doc = document().doc;
    const auto head = view->_itemsCache().cacheItemFind(document().chain.front()->getID());
    const TLItem* tail = document().chain.back();
    QImage image(static_cast<int>(kWindowWidth), static_cast<int>(kWindowHeight), QImage::Format_ARGB32_Premultiplied);
    const TLRect window(0, 0, kWindowWidth, kWindowHeight);
    const int64_t tailStart = tail->getStartDate();
    double area = 0.0;
    for (auto _ : state) {
        services().host.marked = TLRect();
        {
            TLUndoTransactionProxy step(doc.getUndoManager());
            TLRect frame = head->frameRect();
            frame.x += view->metrics().itemPeriodWidth;
            head->setFrameRect(frame);
        }
        const TLRect dirty = services().host.marked.intersectionWith(window);
        area = dirty.width * dirty.height;
        if (redraw && !dirty.isEmpty())
            draw(*view, image, dirty);
        state.PauseTiming();
        const bool pushed = tail->getStartDate() == tailStart + kDay;
        doc.getUndoManager()->undo();
        if (!pushed) {
            state.SkipWithError("the chain was not pushed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["zoom"] = view->zoom();
    state.counters["dirty_area"] = area;
    state.counters["connectors"] = static_cast<double>(view->dependencyBuilder().connectors().size());
}

void BM_MoveChainHeadAtZoom1(benchmark::State& state) { moveChainHead(state, 1.0f); }
BENCHMARK(BM_MoveChainHeadAtZoom1)->Unit(benchmark::kMillisecond);

// The push alone, without the redraw.
void BM_MoveChainHeadPushOnly(benchmark::State& state) { moveChainHead(state, 1.0f, false); }
BENCHMARK(BM_MoveChainHeadPushOnly)->Unit(benchmark::kMillisecond);

void BM_MoveChainHeadAtFit(benchmark::State& state) { moveChainHead(state, 0.0f); }
BENCHMARK(BM_MoveChainHeadAtFit)->Unit(benchmark::kMillisecond);

// A whole window of the canvas drawn, connectors included.
void drawWindow(benchmark::State& state, float zoom, bool connectors = true)
{
    auto view = makeView(zoom);
    while (!connectors && !view->dependencyBuilder().connectors().empty())
        view->dependencyBuilder().removeConnector(view->dependencyBuilder().connectors().back().get());
    QImage image(static_cast<int>(kWindowWidth), static_cast<int>(kWindowHeight), QImage::Format_ARGB32_Premultiplied);
    const TLRect window(0, 0, kWindowWidth, kWindowHeight);
    for (auto _ : state)
        draw(*view, image, window);
    int shown = 0;
    for (const auto& connector : view->dependencyBuilder().connectors())
        shown += connector->hoverBounds().intersects(window) ? 1 : 0;
    state.counters["connectors_shown"] = shown;
    state.counters["zoom"] = view->zoom();
    state.counters["connectors"] = static_cast<double>(view->dependencyBuilder().connectors().size());
}

void BM_DrawWindowWithConnectorsAtZoom1(benchmark::State& state) { drawWindow(state, 1.0f); }
BENCHMARK(BM_DrawWindowWithConnectorsAtZoom1)->Unit(benchmark::kMillisecond);

void BM_DrawWindowWithConnectorsAtFit(benchmark::State& state) { drawWindow(state, 0.0f); }
BENCHMARK(BM_DrawWindowWithConnectorsAtFit)->Unit(benchmark::kMillisecond);

// The same window without connectors: the floor the connectors add to.
void BM_DrawWindowWithoutConnectorsAtZoom1(benchmark::State& state) { drawWindow(state, 1.0f, false); }
BENCHMARK(BM_DrawWindowWithoutConnectorsAtZoom1)->Unit(benchmark::kMillisecond);

void BM_DrawWindowWithoutConnectorsAtFit(benchmark::State& state) { drawWindow(state, 0.0f, false); }
BENCHMARK(BM_DrawWindowWithoutConnectorsAtFit)->Unit(benchmark::kMillisecond);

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
