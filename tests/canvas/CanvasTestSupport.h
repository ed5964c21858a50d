#pragma once

// A document, the platform fakes and a canvas over them, for the tests of
// the canvas layout and drawing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/ITLDocumentViewHost.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/testing/TLFakeImageCatalogue.h"
#include "platform/testing/TLFakeTextMeasurer.h"

namespace canvastest {

constexpr int64_t kDay = 86400;
// 2030-01-01 00:00 UTC: the documents of the tests start here.
constexpr int64_t kD0 = 1893456000;

inline int64_t day(int64_t n) { return kD0 + n * kDay; }

class FakeHost : public ITLDocumentViewHost {
public:
    TLRect visible{0, 0, 1400, 900};
    TLRect superview{0, 0, 1400, 900};
    std::vector<TLRect> marked;
    std::vector<TLSize> sizes;

    TLRect visibleRect() const override { return visible; }
    TLRect superviewFrame() const override { return superview; }
    void setNeedsDisplay(const TLRect& rect) override { marked.push_back(rect); }
    void frameSizeChanged(const TLSize& size) override { sizes.push_back(size); }
};

// An editing-like canvas: it takes the mouse (so bars track hover) and can
// be told its active object.
class TouchableCanvas : public UITLDrawableDocumentView, public ITouchable {
public:
    using UITLDrawableDocumentView::UITLDrawableDocumentView;
    const ITouchable* active = nullptr;
    const ITouchable* activeObject() const override { return active; }
    TLTouchableType type() const override { return TLTouchableType::Canvas; }
    ITouchable* findTouchableAtPoint(TLPoint) override { return this; }
    ITouchable* findTouchableServiceAtPoint(TLPoint) override { return nullptr; }
    TLCoordinatesAdapter* parent() const override { return nullptr; }
    void redraw() override { UITLDrawableDocumentView::redraw(); }
};

struct Fixture {
    TLFixedClock clock{day(10)};
    TLFakeTextMeasurer measurer;
    TLFakeImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;
    FakeHost host;
    TLDocument document;
    std::unique_ptr<TouchableCanvas> view;

    // The span ends on a month's and a quarter's last day, where the time
    // scale leaves it at every zoom below the year band.
    explicit Fixture(int64_t start = kD0, int64_t finish = day(89))
    {
        images.add("floating_plus", {18, 18});
        images.add("connector_icon", {18, 18});
        images.add("resize", {6, 16});
        document.setStartDate(start);
        document.setFinishDate(finish);
    }

    TLPlatformServices services()
    {
        TLPlatformServices s;
        s.textMeasurer = &measurer;
        s.images = &images;
        s.notifications = &notifications;
        s.scheduler = &scheduler;
        s.clock = &clock;
        return s;
    }

    TLProject* addProject(const std::string& title = "Project", TLColor color = TLColor(0.2f, 0.4f, 0.8f, 1.0f))
    {
        auto* project = new TLProject(&document);
        document.addChild(project);
        project->setTitle(title);
        project->setColor(color);
        return project;
    }

    // Days counted from the document start.
    TLItem* addItem(TLProject* project, int64_t startDay, int64_t finishDay, const std::string& title = "Item")
    {
        auto* item = new TLItem(project);
        item->setTitle(title);
        item->setStartDate(day(startDay));
        item->setFinishDate(day(finishDay));
        project->addChild(item);
        return item;
    }

    TouchableCanvas& makeView(TLRect frame = {0, 0, 1400, 900})
    {
        view = std::make_unique<TouchableCanvas>(services(), frame);
        view->setHost(&host);
        view->setKernelDocument(&document);
        view->prepareUI();
        return *view;
    }

    UITLProjectView& row(std::size_t i = 0) { return *view->projectViews().at(i); }

    std::shared_ptr<UITLItemView> bar(const TLItem* item)
    {
        return view->_itemsCache().cacheItemFind(item->getID());
    }

    // The index of the line that holds the bar, -1 when none.
    int lineOf(const TLItem* item, std::size_t rowIndex = 0)
    {
        const auto& lines = row(rowIndex).lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (const auto& b : lines[i]->itemViews())
                if (b->kernelItem() == item)
                    return static_cast<int>(i);
        return -1;
    }
};

}  // namespace canvastest
