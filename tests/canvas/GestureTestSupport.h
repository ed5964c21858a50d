#pragma once

// The editing canvas with its real gesture controller and title editor on
// a real document, and a driver that clicks, double clicks, drags and right
// clicks on the frames of drawn elements as a user does.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditingTestSupport.h"
#include "canvas/ITLCanvasWindowController.h"
#include "canvas/TLDnDController.h"
#include "canvas/TLEditController.h"
#include "canvas/UITLActionButton.h"
#include "canvas/UITLDependencyDestroyDot.h"
#include "canvas/UITLResizeDot.h"
#include "platform/IMenuPresenter.h"
#include "platform/TLNotification.h"
#include "platform/testing/TLFakeTextField.h"
#include "platform/testing/TLFakeTextFieldHost.h"
#include "platform/testing/TLRecordingSurface.h"

namespace canvastest {

// Records every menu shown and picks the entry it was told to.
class RecordingMenus : public IMenuPresenter {
public:
    std::vector<TLMenu> shown;
    std::vector<TLPoint> locations;
    std::optional<std::size_t> choose;

    void popUpContextMenu(const TLMenu& menu, TLPoint location) override
    {
        shown.push_back(menu);
        locations.push_back(location);
        if (choose && *choose < menu.items.size() && menu.items[*choose].action)
            menu.items[*choose].action();
    }
};

// The window's side: a new project gets its row and its title field.
class FakeWindow : public ITLCanvasWindowController {
public:
    UITLDocumentView* view = nullptr;
    int projectsMade = 0;
    int copies = 0;
    int pastes = 0;

    UITLProjectView* makeNewProject() override
    {
        TLDocument* document = view->kernelDocument();
        auto* project = new TLProject(document);
        project->setTitle("New project");
        document->addChild(project);
        auto row = std::make_shared<UITLProjectView>(view, project);
        view->pushProjectView(row);
        view->updateDocumentSize();
        if (view->editController())
            view->editController()->editProjectTitle(row->titleView());
        ++projectsMade;
        return row.get();
    }
    void copy() override { ++copies; }
    void paste() override { ++pastes; }
};

// Every notification of the given names, in order.
struct NotificationLog {
    std::vector<TLNotification> posts;
    std::vector<TLObserverToken> tokens;

    NotificationLog(TLNotificationCenter& centre, const std::vector<std::string>& names)
    {
        for (const auto& name : names)
            tokens.push_back(centre.addObserver(name, nullptr, [this](const TLNotification& n) { posts.push_back(n); }));
    }
    std::size_t count(const std::string& name) const
    {
        std::size_t n = 0;
        for (const auto& p : posts)
            n += p.name == name ? 1 : 0;
        return n;
    }
    const TLNotification* last(const std::string& name) const
    {
        for (auto it = posts.rbegin(); it != posts.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
    void clear() { posts.clear(); }
};

struct GestureFixture : EditingFixture {
    RecordingMenus menus;
    FakeWindow window;
    TLFakeTextFieldHost fields;

    using EditingFixture::EditingFixture;

    // The canvas as a window makes it: its own controller and editor.
    UITLDocumentView& makeLiveView(TLRect frame = {0, 0, 1400, 900})
    {
        view = std::make_unique<UITLDocumentView>(services(), frame);
        view->setHost(&host);
        view->setMenuPresenter(&menus);
        window.view = view.get();
        view->setWindowController(&window);
        view->setLocalizer([](const std::string& key) { return "<" + key + ">"; });
        if (auto* editor = dynamic_cast<TLEditController*>(view->editController()))
            editor->setFieldHost(&fields);
        view->setKernelDocument(&document);
        view->prepareUI();
        return *view;
    }

    TLDnDController& dnd() { return *dynamic_cast<TLDnDController*>(view->dndController()); }
    TLEditController& editor() { return *dynamic_cast<TLEditController*>(view->editController()); }
};

// Mouse gestures in view coordinates, and the points of drawn elements.
class GestureDriver {
public:
    explicit GestureDriver(UITLDocumentView& view) : m_view(view) {}

    void press(TLPoint p, int32_t count = 1) { m_view.mouseDown(TLMouseEvent{p, count}); }
    void dragTo(TLPoint p) { m_view.mouseDragged(TLMouseEvent{p, 0}); }
    void release(TLPoint p, int32_t count = 1) { m_view.mouseUp(TLMouseEvent{p, count}); }

    void click(TLPoint p, int32_t count = 1)
    {
        press(p, count);
        release(p, count);
    }
    // As a platform delivers one: a click, then a press and release counting 2.
    void doubleClick(TLPoint p)
    {
        click(p, 1);
        click(p, 2);
    }
    // Press, `steps` drags evenly on the way, release at the end.
    void drag(TLPoint from, TLPoint to, int steps = 10)
    {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            dragTo(TLPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        release(to);
    }
    void rightClick(TLPoint p, int32_t count = 1)
    {
        m_view.rightMouseDown(TLMouseEvent{p, count});
        m_view.rightMouseUp(TLMouseEvent{p, count});
    }
    // The pointer rests on the point: hover, then a redraw, which is when
    // bars make their handles and buttons.
    void hover(TLPoint p)
    {
        m_view.mouseMoved(TLMouseEvent{p, 0});
        TLRecordingSurface surface;
        m_view.drawRect(surface, m_view.boundsRect());
    }

    static TLPoint centre(const TLRect& r) { return TLPoint(r.midX(), r.midY()); }
    static TLRect frameOf(const UITLItemView& bar) { return bar.Parent2Global(bar.frameRect()); }
    static TLPoint centreOf(const UITLItemView& bar) { return centre(frameOf(bar)); }

    // Hovers the bar so that its service controls exist.
    UITLItemView& showControls(UITLItemView& bar)
    {
        hover(centreOf(bar));
        return bar;
    }
    TLPoint rightHandle(UITLItemView& bar) { return centre(showControls(bar).resizeDot_right()->prepareFrame()); }
    TLPoint leftHandle(UITLItemView& bar) { return centre(showControls(bar).resizeDot_left()->prepareFrame()); }
    TLPoint addButton(UITLItemView& bar) { return centre(showControls(bar).plusButton()->prepareFrame()); }
    TLPoint connectButton(UITLItemView& bar) { return centre(showControls(bar).connectButton()->prepareFrame()); }
    // Hovers the connector's middle so that its delete dot shows.
    TLPoint deleteDot(UITLDependencyView& connector)
    {
        const TLPoint middle = centre(connector.destroyDot()->globalFrame());
        hover(middle);
        return middle;
    }

private:
    UITLDocumentView& m_view;
};

}  // namespace canvastest
