/*
 * Sets up a window of 1000 by 600 with an empty widget in the canvas's place and the project page
 * beside it, both connected to the document and view of the side panel fixture. The empty widget
 * supplies geometry, so that points on the canvas can be converted to the page coordinates that
 * the drag controller takes. The helpers add entries, list the cards and find or close the entry
 * sheets, which are separate top-level windows.
 */
#pragma once

// The project page over the editing canvas of a real document with three
// projects, in one window with a stand-in for the canvas widget.

#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>

#include "SidePanelTestSupport.h"
#include "kernel/TLBacklogDB.h"
#include "panels/TLBacklogDnDController.h"
#include "panels/UITLBacklogDocumentView.h"
#include "panels/UITLBacklogRecord.h"
#include "panels/UITLBacklogScrollView.h"
#include "panels/UITLBacklogWindow.h"
#include "panels/UITLProjectEditPanel.h"

namespace panelstest {

// The program's own texts.
inline std::string bundledText(const std::string& key)
{
    // Read once, on the first call, and kept for the rest of the process.
    static const std::map<std::string, std::string> texts = [] {
        std::map<std::string, std::string> all;
        std::ifstream in(TAVREL_SOURCE_DIR "/resources/strings/Localizable.json");
        // With exceptions switched off, a missing or malformed file gives a value that is not an
        // object. The table then stays empty and each lookup returns an empty string.
        const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
        if (table.is_object())
            for (const auto& [k, v] : table.items())
                all[k] = v.get<std::string>();
        return all;
    }();
    const auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

struct ProjectPage : PanelFixture {
    // A project here. It hides the item called second in PanelFixture.
    TLProject* second = nullptr;
    TLProject* third = nullptr;
    QWidget window;
    QWidget* canvasWidget = nullptr;
    UITLProjectEditPanel* page = nullptr;

    ProjectPage()
    {
        second = addProject("Marketing");
        third = addProject("Support");
        makeView();
        // makeView() has just built the view anew, so the real title editor has to be set again
        // even though the base constructor already did so.
        view->setEditController(std::make_unique<TLEditController>(view.get()));
        editor = nullptr;
        view->setLocalizer(bundledText);
        window.resize(1000, 600);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        canvasWidget = new QWidget(&window);
        canvasWidget->setObjectName(QStringLiteral("canvas"));
        page = new UITLProjectEditPanel(view.get(), &window);
        page->setFixedWidth(260);
        layout->addWidget(canvasWidget, 1);
        layout->addWidget(page);
        page->setCanvasWidget(canvasWidget);
        window.show();
        // Lets the layout run, since the point conversions below depend on the final widget
        // positions.
        QApplication::processEvents();
    }
    // Runs before the members are destroyed, so the sheets close while the page and the document
    // still exist.
    ~ProjectPage() { closeSheets(); }

    TLBacklogDB& store() { return *document.getBacklogDB(); }
    int32_t steps() { return history().getStepCount(); }
    // Each call is a transaction of its own, but the history merges neighbouring backlog
    // additions, so several calls need not give several steps. The returned entry is the caller's
    // copy, not the stored record.
    TLBacklogItem addEntry(TLProject* p, const std::string& title, int32_t priority, const std::string& notes = "n")
    {
        TLBacklogItem entry;
        entry.setTitle(title);
        entry.setNotes(notes);
        entry.setProjectID(p->getID());
        entry.setPriority(priority);
        TLUndoTransactionProxy transaction(document.getUndoManager());
        store().add(entry);
        return entry;
    }
    // The parameter hides the fixture's row() function, hence the explicit this.
    void show(std::size_t row) { page->applyProjectValues(&this->row(row)); }
    std::vector<std::string> listedTitles() const
    {
        std::vector<std::string> titles;
        for (UITLBacklogRecord* card : page->records())
            titles.push_back(card->backlogItem().getTitle());
        return titles;
    }
    // A point of a card in the page's coordinates.
    QPointF onCard(std::size_t i, QPointF inCard = {60, 20}) const
    {
        return page->records().at(i)->mapTo(page, inCard);
    }
    // Canvas and page are siblings, so the conversion goes through global coordinates. Points on
    // the canvas get a negative x: with a canvas 740 wide, x = 300 becomes -440.
    QPointF onCanvas(QPointF p) const { return page->mapFromGlobal(canvasWidget->mapToGlobal(p)); }
    static std::vector<UITLBacklogWindow*> sheets()
    {
        std::vector<UITLBacklogWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<UITLBacklogWindow*>(w); sheet && sheet->isVisible())
                found.push_back(sheet);
        return found;
    }
    static void closeSheets()
    {
        for (UITLBacklogWindow* sheet : sheets())
            sheet->close();
        // Deletes posted with deleteLater() are delivered here explicitly, because processEvents()
        // alone does not run them outside an event loop.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace panelstest
