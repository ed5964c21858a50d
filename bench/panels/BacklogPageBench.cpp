// Showing the project page for a project with 2,000 backlog entries, as
// the side panel does when the project is selected: the page is handed the
// row, builds its cards and the window paints. Runs offscreen.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "canvas/UITLDocumentView.h"
#include "canvas/UITLProjectView.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLDocument.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "panels/UITLBacklogScrollView.h"
#include "panels/UITLProjectEditPanel.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

// Measures how long the project page takes to show a project with many backlog entries, and how
// long its list takes to scroll and paint. Fixture builds a document with one full and one empty
// project and a document view over it, and the page is then given that view's project views. The
// first benchmark switches from the empty project to the full one, with only that switch timed.
// The second keeps the full project shown and moves the scroll bar from end to end.
constexpr int kEntries = 2000;

// The platform has to be set before the constructor, which reads it. QApplication keeps referring
// to argc and argv, so they are static, and the application itself is never deleted.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-bench";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

// The view holds pointers to the services and the document. It is declared last so that it is
// destroyed first, while they still exist.
struct Fixture {
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLDocument document;
    std::unique_ptr<UITLDocumentView> view;

    Fixture()
    {
        for (const char* title : {"Launch", "Marketing"}) {
            auto* project = new TLProject(&document);
            project->setTitle(title);
            document.addChild(project);
        }
        TLProject* busy = document.getProjects().front();
        TLUndoTransactionProxy transaction(document.getUndoManager());
        for (int i = 0; i < kEntries; ++i) {
            TLBacklogItem entry;
            // Titles and notes vary so that the cards differ: 667 of the 2,000 entries get the
            // long title and 1,000 get notes, with priorities going round from 0 to 5.
            entry.setTitle(i % 3 == 0 ? "A longer entry title that wraps onto a second line of its card"
                                      : "Entry " + std::to_string(i));
            entry.setNotes(i % 2 == 0 ? "notes" : "");
            entry.setProjectID(busy->getID());
            entry.setPriority(i % 6);
            document.getBacklogDB()->add(entry);
        }
        TLPlatformServices services;
        services.textMeasurer = &measurer;
        services.images = &images;
        services.notifications = &notifications;
        view = std::make_unique<UITLDocumentView>(services, TLRect(0, 0, 1000, 700));
        view->setKernelDocument(&document);
        view->prepareUI();
    }
};

void BM_ShowProjectPageWith2000Entries(benchmark::State& state)
{
    ensureApplication();
    Fixture f;
    UITLProjectEditPanel page(f.view.get());
    page.resize(260, 700);
    page.show();
    // Handles the events caused by showing the page now, so that they do not fall into the first
    // timed round.
    QApplication::processEvents();
    UITLProjectView* busy = f.view->projectViews().at(0).get();
    UITLProjectView* quiet = f.view->projectViews().at(1).get();
    for (auto _ : state) {
        state.PauseTiming();
        page.applyProjectValues(quiet);
        // processEvents alone may leave objects queued with deleteLater waiting, so their deletion
        // is forced here. Otherwise the old page's widgets could be destroyed in the timed part.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        state.ResumeTiming();
        page.applyProjectValues(busy);
        // repaint paints at once instead of queueing a request. The processEvents after it brings
        // the events still waiting, such as layout requests, into the measured time.
        page.repaint();
        QApplication::processEvents();
    }
    // This is the number of entries created, not a count of the cards on the page.
    state.counters["cards"] = static_cast<double>(kEntries);
}
BENCHMARK(BM_ShowProjectPageWith2000Entries)->Unit(benchmark::kMillisecond)->Iterations(10);

// Scrolling the long list to the bottom and painting.
void BM_ScrollBacklogToTheEnd(benchmark::State& state)
{
    ensureApplication();
    Fixture f;
    UITLProjectEditPanel page(f.view.get());
    page.resize(260, 700);
    page.show();
    page.applyProjectValues(f.view->projectViews().at(0).get());
    QApplication::processEvents();
    QScrollBar* bar = page.backlogScroll()->verticalScrollBar();
    bool down = true;
    for (auto _ : state) {
        // Alternates between the bottom and the top, so the bar really moves each round. Setting
        // the value it already has would cause no scrolling. The maximum is read again each time,
        // in case the list's height has changed.
        bar->setValue(down ? bar->maximum() : 0);
        down = !down;
        page.repaint();
    }
}
BENCHMARK(BM_ScrollBacklogToTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
