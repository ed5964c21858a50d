#pragma once

// The document and window the canvas benchmarks share: 100 projects x 100
// items with 5,000 connections, 200 of them one chain of items that follow
// each other day by day, in a 1400 x 900 window with fixed services.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "canvas/ITLDocumentViewHost.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLPlatformServices.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace bench {

constexpr int64_t kDay = 86400;
// 2030-01-01: bars take dates up to 2050 only.
constexpr int64_t kStart = 1893456000;
constexpr double kWindowWidth = 1400;
constexpr double kWindowHeight = 900;
constexpr int kChain = 200;
constexpr int kConnections = 5000;

// Draws a candidate pair for the connections beyond the chain from the
// generator; false to skip it. Pairs must run in time order.
using PairPicker = std::function<bool(std::mt19937&, const std::vector<TLItem*>&, TLItem*&, TLItem*&)>;

struct ChainDocument {
    TLDocument doc;
    std::vector<TLItem*> chain;

    explicit ChainDocument(const PairPicker& pick)
    {
        doc.setLoading(true);
        doc.setStartDate(kStart);
        doc.setFinishDate(kStart + 500 * kDay);
        std::mt19937 random(7);
        std::vector<TLItem*> all;
        chain.resize(kChain);
        for (int p = 0; p < 100; ++p) {
            auto* project = new TLProject(&doc);
            doc.addChild(project);
            project->setTitle("Project " + std::to_string(p));
            project->setColor(TLColor((p % 7) / 7.0f, (p % 5) / 5.0f, (p % 3) / 3.0f, 1.0f));
            for (int i = 0; i < 100; ++i) {
                auto* item = new TLItem(project);
                // Chain link k is item k / 100 of project k % 100 and starts
                // the day after its predecessor ends.
                const int k = (i < 2) ? i * 100 + p : -1;
                const int64_t start = k >= 0 ? kStart + 2 * k * kDay : kStart + (random() % 400) * kDay;
                item->setStartDate(start);
                item->setFinishDate(start + (k >= 0 ? 1 : 2 + random() % 10) * kDay);
                item->setTitle("Item " + std::to_string(i));
                project->addChild(item);
                all.push_back(item);
                if (k >= 0)
                    chain[static_cast<std::size_t>(k)] = item;
            }
        }
        TLItemsGraph* graph = doc.getItemsGraph();
        for (int k = 1; k < kChain; ++k)
            graph->connect(chain[k - 1], chain[k]);
        // Pairs in time order cannot close a cycle.
        int made = kChain - 1;
        while (made < kConnections) {
            TLItem* a = nullptr;
            TLItem* b = nullptr;
            if (!pick(random, all, a, b))
                continue;
            bool exists = false;
            if (graph->canConnect(a, b, exists) && graph->connect(a, b))
                ++made;
        }
        doc.setLoading(false);
    }
};

class WindowHost : public ITLDocumentViewHost {
public:
    TLRect marked;
    TLRect visibleRect() const override { return TLRect(0, 0, kWindowWidth, kWindowHeight); }
    TLRect superviewFrame() const override { return TLRect(0, 0, kWindowWidth, kWindowHeight); }
    void setNeedsDisplay(const TLRect& rect) override { marked = marked.unionWith(rect); }
    void frameSizeChanged(const TLSize&) override {}
};

struct Services {
    TLFixedClock clock{kStart + 10 * kDay};
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;
    WindowHost host;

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

}  // namespace bench
