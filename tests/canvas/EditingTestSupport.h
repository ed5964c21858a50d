/*
 * A document is filled through addProject and addItem, and makeView then sets up a canvas over it
 * with a fake gesture controller and a fake title editor in place. The helpers row, bar, builder
 * and connect go through that canvas, so makeView has to come first. The canvas receives both
 * fakes, while the fixture keeps plain pointers to them for reading what was asked and for setting
 * their state. Calling makeView again replaces the canvas and both pointers.
 */
#pragma once

// The editing canvas on a real document, with a gesture controller that
// records what the canvas asks of it and places bars as the real one does.

#include <memory>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "canvas/ITLDnDController.h"
#include "canvas/ITLEditController.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLDocumentView.h"
#include "kernel/TLUndoTransactionProxy.h"

namespace canvastest {

class ScrollingHost : public FakeHost {
public:
    // Like a scroll view: scrolling to where it already is does nothing.
    std::vector<TLPoint> scrolls;
    void scrollToPoint(TLPoint origin) override
    {
        if (origin == visible.origin())
            return;
        // visibleRect() has to report the new position afterwards, so the visible area moves with
        // the scroll and keeps its size.
        visible.x = origin.x;
        visible.y = origin.y;
        scrolls.push_back(origin);
    }
};

class FakeDnD : public ITLDnDController {
public:
    explicit FakeDnD(UITLDocumentView* canvas) : m_canvas(canvas) {}

    std::vector<std::string> calls;
    // A test may set this and connecting directly to put the canvas in the middle of an operation.
    ITouchable* operating = nullptr;
    bool connecting = false;
    std::vector<ITouchable*> shown;

    void mouseDown(const TLMouseEvent&) override { calls.push_back("down"); }
    void mouseDragged(const TLMouseEvent&) override { calls.push_back("dragged"); }
    void mouseUp(const TLMouseEvent&) override { calls.push_back("up"); }
    void rightMouseDown(const TLMouseEvent&) override { calls.push_back("rightDown"); }
    void rightMouseUp(const TLMouseEvent&) override { calls.push_back("rightUp"); }
    void mouseMoved(const TLMouseEvent&) override { calls.push_back("moved"); }
    ITouchable* operatingObject() const override { return operating; }
    void setOperatingObject(ITouchable* object) override { operating = object; }
    bool isConnectingMode() const override { return connecting; }
    void cancelOperation() override
    {
        calls.push_back("cancel");
        // Turned off before the builder is cleared: code that asks during the clearing finds the
        // connecting mode over, while operatingObject() still gives the old object.
        connecting = false;
        m_canvas->dependencyBuilder().clearOperation();
        operating = nullptr;
    }
    void updateConnectionRect() override { calls.push_back("connectionRect"); }
    void dependencyBuildMode() override
    {
        calls.push_back("buildMode");
        connecting = true;
    }
    void tryAddNewProject(const TLPoint*) override { calls.push_back("addProject"); }
    void showEditMenu(ITouchable* object) override { shown.push_back(object); }
    // Leaves no entry in calls; the choice shows in operating alone.
    void selectProject(UITLProjectView* row) override { operating = row; }
    void selectItem(UITLItemView* bar) override { operating = bar; }
    // The placing of a bar as the gesture controller does it.
    void moveItemTo(UITLItemView* bar, const TLRect& frame) override
    {
        auto* line = dynamic_cast<UITLItemsLine*>(bar->parent());
        bar->redraw();
        TLPoint origin(frame.x, frame.y);
        TLPoint allowed = origin;
        // allowed starts as the wanted origin and counts only when the canvas refuses the move.
        // The size is taken from frame either way.
        if (!m_canvas->canMoveItemToPoint(bar, origin, &allowed))
            origin = allowed;
        bar->setFrameRect(TLRect(origin, frame.size()));
        // Runs after the frame is set, so the row works with the new place; a bar outside a line
        // skips it. lock() gives null for a bar that no shared pointer owns, where
        // shared_from_this() would throw.
        if (auto* row = line ? dynamic_cast<UITLProjectView*>(line->parent()) : nullptr)
            row->applyLine(line, bar->weak_from_this().lock());
        bar->redraw();
    }

private:
    UITLDocumentView* m_canvas;
};

class FakeEditor : public ITLEditController {
public:
    int closed = 0;
    void closeEditField() override { ++closed; }
    bool isEditing() const override { return false; }
    ITouchable* operatingObject() const override { return nullptr; }
    void editItemTitle(UITLItemView*) override {}
    void editProjectTitle(UITLProjectTitleView*) override {}
    void commitBeforeUndoRedo() override {}
    void setFieldHost(ITLTextFieldHost*) override {}
};

struct EditingFixture {
    TLFixedClock clock{day(10)};
    TLFakeTextMeasurer measurer;
    TLFakeImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;
    ScrollingHost host;
    TLDocument document;
    // Declared after the services, host and document it is given, so it is destroyed before them.
    std::unique_ptr<UITLDocumentView> view;
    FakeDnD* dnd = nullptr;
    FakeEditor* editor = nullptr;

    // day(89) is 31 March 2030: January to March have 31 + 28 + 31 = 90 days, counted from 0.
    explicit EditingFixture(int64_t start = kD0, int64_t finish = day(89))
    {
        images.add("floating_plus", {18, 18});
        images.add("connector_icon", {18, 18});
        images.add("connector_destroy", {16, 16});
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

    TLItem* addItem(TLProject* project, int64_t startDay, int64_t finishDay, const std::string& title = "Item")
    {
        auto* item = new TLItem(project);
        item->setTitle(title);
        // Days 3 and 5 become midnight UTC on 4 and 6 January. Title and dates are set before the
        // item joins the project, which so receives it complete.
        item->setStartDate(day(startDay));
        item->setFinishDate(day(finishDay));
        project->addChild(item);
        return item;
    }

    UITLDocumentView& makeView(TLRect frame = {0, 0, 1400, 900})
    {
        view = std::make_unique<UITLDocumentView>(services(), frame);
        auto controller = std::make_unique<FakeDnD>(view.get());
        // The plain pointer is taken before the move, which leaves controller empty. Both fakes go
        // in ahead of the document and prepareUI(), so whatever those steps ask of a controller
        // reaches the fakes.
        dnd = controller.get();
        view->setDnDController(std::move(controller));
        auto edit = std::make_unique<FakeEditor>();
        editor = edit.get();
        view->setEditController(std::move(edit));
        view->setHost(&host);
        view->setKernelDocument(&document);
        view->prepareUI();
        return *view;
    }

    TLUndoManager& history() { return *document.getUndoManager(); }
    TLDependencyBuilder& builder() { return view->dependencyBuilder(); }
    UITLProjectView& row(std::size_t i = 0) { return *view->projectViews().at(i); }
    std::shared_ptr<UITLItemView> bar(const TLItem* item) { return view->_itemsCache().cacheItemFind(item->getID()); }

    // A connection made as a user makes it: two picks and a build, one step.
    bool connect(const TLItem* from, const TLItem* to)
    {
        // Lives until the function returns, so both picks and the build fall within one undo
        // transaction.
        TLUndoTransactionProxy step(document.getUndoManager());
        builder().addItem(bar(from));
        builder().addItem(bar(to));
        return builder().buildDependency();
    }

    std::size_t connectionCount() { return document.getItemsGraph()->connections().size(); }

    // The division drops part days toward zero: noon of day 3 gives 3, and a time less than a day
    // before the start gives 0, not -1.
    int64_t startDay(const TLItem* item) const { return (item->getStartDate() - kD0) / kDay; }
    int64_t finishDay(const TLItem* item) const { return (item->getFinishDate() - kD0) / kDay; }
};

}  // namespace canvastest
