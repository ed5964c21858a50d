/*
 * Prints documents to PDF through TLQtPrintOperation and checks the result from outside, with the
 * command line tools pdfinfo, pdftotext and pdftoppm. The two tests that produce pages first save
 * a plan to disk and load it into a Printing, which owns the document, the services and the
 * operation. They then compare the operation's own page count and layout with what the tools read
 * back from the file. The last test prints an empty document and expects success without a file.
 */
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "Serialization/TLSerializeContext.h"
#include "canvas/UITLDocumentPrintingView.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "canvas/qt/TLQtPrintOperation.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtScheduler.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kD0 = 1893456000;  // 2030-01-01

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-print-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Collects what a shell command writes to its standard output. The exit status is not looked at,
// and a pipe that can't be opened gives an empty string, so a tool that isn't installed shows up
// as text not found in the checks of the caller.
std::string run(const std::string& command)
{
    std::string out;
    // The unique_ptr calls pclose on every way out, which also waits for the command to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

// Gives each test an empty directory named after it, so a PDF left by an earlier run can't satisfy
// a check. It asks for the running test's name, and since there is none outside a test, it must be
// called from a test's body.
std::filesystem::path testDir()
{
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto dir = std::filesystem::current_path() / ("print-" + test);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Days are offsets from kD0, so 1 and 12 mean 2 January to 13 January. The same number twice makes
// an item whose start and finish are equal.
TLItem* addItem(TLProject* project, int startDay, int finishDay, const std::string& title)
{
    auto* item = new TLItem(project);
    item->setTitle(title);
    item->setStartDate(kD0 + startDay * kDay);
    item->setFinishDate(kD0 + finishDay * kDay);
    project->addChild(item);
    return item;
}

TLProject* addProject(TLDocument& document, const std::string& title, TLColor color)
{
    auto* project = new TLProject(&document);
    document.addChild(project);
    project->setTitle(title);
    project->setColor(color);
    return project;
}

// Three rows over a quarter, two dependencies, one item a single day long
// (a footnote at the print zoom); saved and opened again the way the
// program does.
std::string makeDocumentFile(const std::filesystem::path& dir, int extraRows = 0)
{
    TLDocument document;
    document.setStartDate(kD0);
    document.setFinishDate(kD0 + 89 * kDay);
    auto* design = addProject(document, "Design", TLColor(0.85f, 0.25f, 0.2f, 1.0f));
    auto* sketches = addItem(design, 1, 12, "Sketches");
    addItem(design, 5, 5, "Opening");
    auto* build = addProject(document, "Build", TLColor(0.2f, 0.6f, 0.3f, 1.0f));
    auto* prototype = addItem(build, 14, 40, "Prototype");
    auto* launch = addProject(document, "Launch", TLColor(0.2f, 0.4f, 0.85f, 1.0f));
    auto* go = addItem(launch, 45, 70, "Campaign");
    document.getItemsGraph()->connect(sketches, prototype);
    document.getItemsGraph()->connect(prototype, go);
    // Each extra task sits in a project of its own, so it adds a whole row. The tasks shift by a
    // day each: the first runs from day 10 to 30, the fourteenth from day 23 to 43, still within
    // the quarter.
    for (int i = 0; i < extraRows; ++i) {
        auto* p = addProject(document, "Extra " + std::to_string(i + 1), TLColor(0.5f, 0.5f, 0.5f, 1.0f));
        addItem(p, 10 + i, 30 + i, "Task " + std::to_string(i + 1));
    }
    const auto path = dir / "plan.tvd";
    TLSerializeContext context;
    EXPECT_TRUE(context.saveToFile(path.string(), &document, nullptr, true));
    return path.string();
}

struct Printing {
    TLFixedClock clock{kD0 + 10 * kDay};
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLQtScheduler scheduler;
    TLDocument document;
    // Declared last, so it is destroyed first, while the document and services it was given
    // pointers to still exist.
    std::unique_ptr<TLQtPrintOperation> operation;

    explicit Printing(const std::string& path)
    {
        TLSerializeContext context;
        EXPECT_TRUE(context.loadFromFile(path, &document));
        TLPlatformServices services;
        services.textMeasurer = &measurer;
        services.images = &images;
        services.notifications = &notifications;
        services.scheduler = &scheduler;
        services.clock = &clock;
        operation = std::make_unique<TLQtPrintOperation>(services, &images, &document, 1.0f, "Plan 2030");
    }
};

int pdfPages(const std::filesystem::path& pdf)
{
    const std::string info = run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const auto at = info.find("Pages:");
    // The 6 skips the word "Pages:" and stoi skips the blanks after it, so a line with "Pages:"
    // and a 2 further along gives 2. Without such a line, as when the PDF doesn't exist, the
    // result is -1, which matches no expected count.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(PrintingPdf, ThreeRowsWithFootnotesPrintAsTextOnLandscapePages)
{
    ensureApplication();
    const auto dir = testDir();
    Printing p(makeDocumentFile(dir));
    const auto pdf = dir / "plan.pdf";
    ASSERT_TRUE(p.operation->printToPdf(QString::fromStdString(pdf.string())));
    // One timeline page and the footnotes page.
    EXPECT_EQ(p.operation->pagesPrinted(), 2);
    EXPECT_EQ(pdfPages(pdf), 2);
    // The one-day item "Opening" is the only footnote, and it is what causes the second page.
    EXPECT_EQ(p.operation->printingView()._itemsCache().footnotes().size(), 1u);

    const std::string info = run("pdfinfo '" + pdf.string() + "'");
    // A4 on its side measured in points, 297 by 210 mm.
    EXPECT_NE(info.find("842 x 595"), std::string::npos) << info;
    EXPECT_NE(info.find("Plan 2030"), std::string::npos) << "the job's name is the title";

    // The page range keeps the text to one page, and the dash at the end sends it to standard
    // output, where run picks it up.
    const std::string one = run("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
    for (const char* text : {"Design", "Build", "Launch", "Sketches", "Prototype", "Campaign", "Plan 2030",
                             "Page 1 of 2", "Q1 2030"})
        EXPECT_NE(one.find(text), std::string::npos) << text << " in\n" << one;
    const std::string two = run("pdftotext -f 2 -l 2 '" + pdf.string() + "' -");
    EXPECT_NE(two.find("Opening"), std::string::npos) << two;
    EXPECT_NE(two.find("Page 2 of 2"), std::string::npos) << two;
    EXPECT_EQ(two.find("Design"), std::string::npos) << "the footnotes page has only the list";

    // Pictures of the pages, to look at; the rows are drawn in colour.
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png '" + pdf.string() + "' '" + (dir / "page").string() + "'").c_str()), 0);
    // At 72 dots per inch a pixel is one point, so the picture has the page's size of 842 by 595.
    // With fewer than ten pages the tool writes the page number as a single digit.
    QImage page(QString::fromStdString((dir / "page-1.png").string()));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 842);
    EXPECT_EQ(page.height(), 595);
    int design = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Adds one for each pixel near the Design colour. The colour 0.85, 0.25, 0.2 comes to
            // about 217, 64, 51, which leaves some room on every channel for blending and
            // rounding.
            design += c.red() > 190 && c.green() < 90 && c.blue() < 80;
        }
    EXPECT_GT(design, 500) << "the Design row's colour";
    // Nothing is drawn into the left and right margins beyond the header.
    for (int y = 40; y < 555; ++y)
        for (int x : {5, 30, 812, 836})
            EXPECT_EQ(page.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST(PrintingPdf, RowsThatDoNotFitGoOnFurtherPages)
{
    ensureApplication();
    const auto dir = testDir();
    Printing p(makeDocumentFile(dir, 14));
    const auto pdf = dir / "long.pdf";
    ASSERT_TRUE(p.operation->printToPdf(QString::fromStdString(pdf.string())));
    const auto& view = p.operation->printingView();
    // This has to stop the test on failure, because pages()[1] is read further down.
    ASSERT_GE(view.pages().size(), 2u);
    // The layout's pages hold the timeline rows, and the footnotes add one more page, as in the
    // test above.
    const int expected = static_cast<int>(view.pages().size()) + 1;
    EXPECT_EQ(p.operation->pagesPrinted(), expected);
    EXPECT_EQ(pdfPages(pdf), expected);
    const std::string second = run("pdftotext -f 2 -l 2 '" + pdf.string() + "' -");
    // The title is taken from the layout, not written out, so the test doesn't depend on how many
    // rows fit on a page.
    const std::string firstRowOfPageTwo = view.pages()[1]->projects().front()->kernelProject()->getTitle();
    EXPECT_NE(second.find(firstRowOfPageTwo), std::string::npos) << second;
    EXPECT_NE(second.find("Q1 2030"), std::string::npos) << "the time scale again";
    EXPECT_EQ(second.find("Design"), std::string::npos);
}

TEST(PrintingPdf, NothingToPrintMakesNoFile)
{
    ensureApplication();
    const auto dir = testDir();
    TLDocument empty;
    empty.setStartDate(kD0);
    empty.setFinishDate(kD0 + 30 * kDay);
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLPlatformServices services;
    services.textMeasurer = &measurer;
    // Only the measurer and the images are set here, so this path must manage without a scheduler,
    // clock or notifications.
    services.images = &images;
    TLQtPrintOperation operation(services, &images, &empty, 1.0f, "Empty");
    const auto pdf = dir / "empty.pdf";
    // Having nothing to print counts as success, so a caller who needs a file must also look at
    // pagesPrinted.
    EXPECT_TRUE(operation.printToPdf(QString::fromStdString(pdf.string())));
    EXPECT_EQ(operation.pagesPrinted(), 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
