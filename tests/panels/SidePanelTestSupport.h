/*
 * Prepares a document with one project and two bars, builds the editing canvas on it and puts the
 * real title editor in place. OtherWindow takes its services from that fixture, so the two views
 * share a notification centre while each has its own document and host. Messages carry the sending
 * canvas as an untyped pointer, which lets a test check that a panel tells its own canvas from the
 * other one. TimeZone stands apart and changes the time zone of the whole process for one scope.
 */
#pragma once

// The editing canvas on a real document with the side panel over it, and a
// second canvas on the same notification centre, standing for another
// window.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>

#include "../canvas/EditingTestSupport.h"
#include "PanelsTestSupport.h"
#include "canvas/TLEditController.h"
#include "panels/UITLDocumentSplitView.h"
#include "panels/UITLEditPanel.h"
#include "panels/UITLItemEditPanel.h"
#include "platform/TLNotificationCenter.h"

namespace panelstest {

inline constexpr const char* kShowItemEditPanel = "NOTIFICATION_SHOW_ITEM_EDIT_PANEL";
inline constexpr const char* kItemPropertiesModified = "NOTIFICATION_ITEM_PROPERTIES_MODIFIED";
inline constexpr const char* kItemRemoved = "NOTIFICATION_ITEM_REMOVED";
inline constexpr const char* kProjectRemoved = "NOTIFICATION_PROJECT_REMOVED";

struct PanelFixture : canvastest::EditingFixture {
    TLProject* project = nullptr;
    TLItem* first = nullptr;
    TLItem* second = nullptr;

    PanelFixture()
    {
        ensureApplication();
        project = addProject("Launch");
        first = addItem(project, 10, 14, "Design");
        second = addItem(project, 30, 35, "Build");
        makeView();
        // The real title editor, so that the panel meets what it commits.
        view->setEditController(std::make_unique<TLEditController>(view.get()));
        // The view now holds a different controller, so the fixture's pointer to the earlier one
        // must not be used any more.
        editor = nullptr;
    }

    UITLItemView* barOf(const TLItem* item) { return bar(item).get(); }
    // The cast to this base comes before the conversion to void, because an untyped pointer can be
    // compared only by address and the address can depend on the base it was taken from. Senders
    // and receivers have to use the same base.
    const void* canvasObject() const { return static_cast<const UITLDrawableDocumentView*>(view.get()); }
    void post(const char* name, const char* key, std::any value)
    {
        notifications.post(name, canvasObject(), TLUserInfo{{key, std::move(value)}});
    }
};

// Another window: its own document and canvas, the same centre.
struct OtherWindow {
    canvastest::ScrollingHost host;
    TLDocument document;
    // Declared after the host and the document, so it is destroyed before them; it holds plain
    // pointers to both.
    std::unique_ptr<UITLDocumentView> view;
    TLItem* item = nullptr;

    explicit OtherWindow(PanelFixture& f)
    {
        document.setStartDate(canvastest::kD0);
        document.setFinishDate(canvastest::day(89));
        auto* project = new TLProject(&document);
        document.addChild(project);
        item = new TLItem(project);
        item->setTitle("Elsewhere");
        item->setStartDate(canvastest::day(3));
        item->setFinishDate(canvastest::day(6));
        project->addChild(item);
        view = std::make_unique<UITLDocumentView>(f.services(), TLRect(0, 0, 1400, 900));
        view->setHost(&host);
        view->setKernelDocument(&document);
        view->prepareUI();
    }
    const void* canvasObject() const { return static_cast<const UITLDrawableDocumentView*>(view.get()); }
    UITLItemView* bar() { return view->_itemsCache().cacheItemFind(item->getID()).get(); }
};

// Sets TZ for the scope of a test.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        // The old value is copied before setenv(), which may invalidate the pointer that getenv()
        // returned.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        // An empty optional means that TZ was not set at all, which differs from being set to an
        // empty string, so the variable is removed in that case.
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library takes over the changed variable only once tzset() is called.
        tzset();
    }
    // A copy would restore the old zone a second time, possibly in the middle of another scope.
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

}  // namespace panelstest
