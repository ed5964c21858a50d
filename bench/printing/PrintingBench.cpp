// A document of 300 projects, each with 12 items over a year and items
// joined in chains, printed to a PDF file: building the printing view,
// cutting its pages and drawing every page with header and footer. Must
// stay under 10 s.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <QApplication>

#include "canvas/UITLDocumentPrintingView.h"
#include "canvas/qt/TLQtPrintOperation.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

// Prints one large seeded document to a PDF in the temporary directory and reports the time, the
// page count and the file size. The document and the services are set up once before the loop.
// Each iteration makes a new TLQtPrintOperation and has it write to the same path, so its
// construction is part of the time. The program has its own main because a QApplication must exist
// before the benchmark runs.
constexpr int64_t kDay = 86400;
constexpr int64_t kStart = 4102444800;  // 2100-01-01

struct LargeDocument {
    TLDocument doc;
    LargeDocument()
    {
        doc.setLoading(true);
        doc.setStartDate(kStart);
        doc.setFinishDate(kStart + 364 * kDay);
        std::mt19937 random(11);
        for (int p = 0; p < 300; ++p) {
            auto* project = new TLProject(&doc);
            doc.addChild(project);
            project->setTitle("Project " + std::to_string(p + 1));
            project->setColor(TLColor((p % 7) / 7.0f, (p % 5) / 5.0f, (p % 3) / 3.0f, 1.0f));
            TLItem* previous = nullptr;
            for (int i = 0; i < 12; ++i) {
                auto* item = new TLItem(project);
                // Item i starts between day 30i and 30i + 9. The last one starts by day 339 and
                // lasts at most 24 days, so it finishes by day 363, before the document's end on
                // day 364.
                const int64_t start = kStart + (i * 30 + random() % 10) * kDay;
                item->setStartDate(start);
                item->setFinishDate(start + (random() % 25) * kDay);
                item->setTitle("Item " + std::to_string(i + 1));
                project->addChild(item);
                // Starts a new chain at every third item: 0-1-2, 3-4-5 and so on. That makes 8
                // connections in a project and 2,400 in all. previous moves on even where no
                // connection is made.
                if (previous && i % 3 != 0)
                    doc.getItemsGraph()->connect(previous, item);
                previous = item;
            }
        }
        doc.setLoading(false);
    }
};

void BM_PrintThreeHundredProjectsToPdf(benchmark::State& state)
{
    LargeDocument large;
    // A standing clock at day 100, so the printed result does not change with the day of the run.
    TLFixedClock clock(kStart + 100 * kDay);
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;
    TLPlatformServices services;
    services.textMeasurer = &measurer;
    services.images = &images;
    services.notifications = &notifications;
    services.scheduler = &scheduler;
    services.clock = &clock;
    const auto pdf = std::filesystem::temp_directory_path() / "tavrel-printing-bench.pdf";
    int pages = 0;
    for (auto _ : state) {
        TLQtPrintOperation operation(services, &images, &large.doc, 1.0f, "Large");
        if (!operation.printToPdf(QString::fromStdString(pdf.string())))
            state.SkipWithError("printing failed");
        // Can be read only after printing. The counter shows the last iteration's value.
        pages = operation.pagesPrinted();
    }
    state.counters["pages"] = pages;
    // The size has to be read before the file is removed on the next line.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
    std::filesystem::remove(pdf);
}
BENCHMARK(BM_PrintThreeHundredProjectsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Offscreen is only the default: a platform already chosen in the environment is kept. This
    // must come before the QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes the arguments it knows out of argv first, and the benchmark library then parses
    // what is left. As a local of main, the application outlives all benchmarks.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
