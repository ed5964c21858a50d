/*
 * Checks how a canvas is cut into printed pages, by laying out small documents in a printing view
 * and drawing its pages onto recording surfaces. A test adds its projects and items first, then
 * makes the view, sets the paper size and asks for the page range, and after that reads the pages
 * or draws them. The page to draw is selected on the view before drawRect is called. The recorded
 * calls, with their text, paths and drawing state, then show what landed on that page and where.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLDocumentPrintingView.h"
#include "canvas/UITLGridView.h"
#include "kernel/TLItemsGraph.h"
#include "platform/TLTextHelpers.h"
#include "platform/testing/TLRecordingSurface.h"

using namespace canvastest;
using Kind = TLRecordingSurface::Kind;

namespace {

constexpr TLSize kA4Landscape{842, 595};

// Owns the printing view next to the document it shows. As a member of the derived class the view
// is destroyed before the base fixture, so it never outlives the document it points to.
struct PrintFixture : Fixture {
    std::unique_ptr<UITLDocumentPrintingView> printing;

    using Fixture::Fixture;

    // Has to run before range() and textY(), which use the view without a null check. A second
    // call destroys the earlier view, and references to it with it.
    UITLDocumentPrintingView& makePrintingView(TLSize paper = kA4Landscape)
    {
        printing = std::make_unique<UITLDocumentPrintingView>(services(), TLRect(0, 0, 500, 300));
        printing->setKernelDocument(&document);
        printing->prepareUI();
        printing->setZoom(1.0f);
        printing->setPaperSize(paper);
        return *printing;
    }

    // A refusal is reported as a failed expectation but does not stop the test, so the default
    // range is returned in that case.
    UITLDocumentPrintingView::PageRange range()
    {
        UITLDocumentPrintingView::PageRange r;
        EXPECT_TRUE(printing->knowsPageRange(r));
        return r;
    }

    // The y at which a text was drawn on a page, or NaN when it was not.
    double textY(int page, const std::string& text)
    {
        TLRecordingSurface surface;
        printing->setCurrentPrintPage(page);
        printing->drawRect(surface, printing->rectForPage(page));
        EXPECT_EQ(surface.saveDepth(), 0u);
        // Text rectangles are recorded in the coordinates current at the call. The scale and
        // translation of the recorded state turn y into a position on the page, so results from
        // two pages can be compared. The first match wins.
        for (const auto& call : surface.callsOf(Kind::DrawText))
            if (call.text == TLTextHelpers::stringWithstring(text))
                return call.rect.y * call.state.sy + call.state.ty;
        // NaN equals nothing, itself included, so callers must test for absence with std::isnan.
        return std::nan("");
    }
};

TEST(Printing, DateRangeFitsThePaperWidth)
{
    PrintFixture f(kD0, day(30));
    f.addItem(f.addProject(), 1, 5);
    auto& view = f.makePrintingView();
    // Thirty days at 150 points each, at zoom 1.
    ASSERT_FLOAT_EQ(view.widthOfProjects(), 4500.0f);
    view.beginDocument();
    // Zoom divides widths: 4500 points of days squeezed into 669 points of paper give about 6.73.
    EXPECT_NEAR(view.zoom(), 4500.0 / 669.0, 1e-5);
    EXPECT_EQ(view.gridDimension(), TLGridDimensionMonth);
    // The frame is kept one point inside what is asked for.
    EXPECT_EQ(view.frame().width, 840.0);
    view.setFrameOrigin(TLPoint{0, 0});
    EXPECT_EQ(view.frame().x, 1.0);
    EXPECT_EQ(view.frame().y, 1.0);
    // Page 3 gets the whole sheet at the origin, not a sheet offset by two pages.
    EXPECT_EQ(view.rectForPage(3), TLRect(0, 0, 842, 595));
}

TEST(Printing, RowsAreCutIntoPagesBetweenRows)
{
    PrintFixture f;
    auto* a = f.addProject("Alpha");
    auto* b = f.addProject("Beta");
    auto* c = f.addProject("Gamma");
    for (auto* p : {a, b, c})
        f.addItem(p, 2, 40);
    auto& view = f.makePrintingView();
    const auto& rows = view.projectViews();
    // The top of the first row. The 72 points above it hold the captions, which is why the filter
    // further down uses the same number.
    const double t = rows[0]->Local2Global(TLRect()).y;
    EXPECT_EQ(t, 72.0);
    const TLRect third = rows[2]->Parent2Global(rows[2]->frameRect());

    // Paper tall enough for all three, then just short of the third.
    f.printing->setPaperSize(TLSize(842, third.maxY() + 1));
    EXPECT_EQ(f.range().length, 1);
    EXPECT_EQ(view.pages()[0]->projects().size(), 3u);

    // A row that ends exactly at the paper's bottom edge no longer fits; one point more and it
    // did.
    f.printing->setPaperSize(TLSize(842, third.maxY()));
    const auto r = f.range();
    // Page numbers start at 1 while pages() is indexed from 0, so page 2 is pages()[1].
    EXPECT_EQ(r.location, 1);
    ASSERT_EQ(r.length, 2);
    ASSERT_EQ(view.pages().size(), 2u);
    EXPECT_EQ(view.pages()[0]->projects().size(), 2u);
    EXPECT_EQ(view.pages()[1]->projects().front()->kernelProject(), c);
    // The page begins 72 points above its first row, which leaves the captions their room when the
    // row is shifted up. The last argument is a height, the full paper height, not a bottom edge.
    EXPECT_EQ(view.pages()[1]->pageRect(), TLRect(0, third.y - t, 842, third.maxY()));

    // The third row stands where the first one does on page 1, under the
    // same time scale.
    const double alphaOnOne = f.textY(1, "Alpha");
    EXPECT_FALSE(std::isnan(alphaOnOne));
    EXPECT_DOUBLE_EQ(f.textY(2, "Gamma"), alphaOnOne);
    EXPECT_TRUE(std::isnan(f.textY(2, "Alpha")));
    EXPECT_TRUE(std::isnan(f.textY(1, "Gamma")));
    TLRecordingSurface one, two;
    view.setCurrentPrintPage(1);
    // An empty rectangle is passed on purpose of the check below: the captions must be drawn all
    // the same.
    view.drawRect(one, TLRect());
    view.setCurrentPrintPage(2);
    view.drawRect(two, TLRect());
    auto captions = [](const TLRecordingSurface& s) {
        std::vector<std::u16string> out;
        for (const auto& call : s.callsOf(Kind::DrawText))
            if (call.rect.y < 72.0)
                out.push_back(call.text);
        return out;
    };
    // Without this, two pages with no captions at all would pass as equal.
    EXPECT_FALSE(captions(one).empty());
    EXPECT_EQ(captions(one), captions(two));
    // Nothing is left shifted after a page.
    EXPECT_EQ(view.currentDrawingPage(), nullptr);
    EXPECT_EQ(rows[2]->Parent2Global(rows[2]->frameRect()).y, third.y);
}

TEST(Printing, ConnectorsOnlyAmongThePagesRows)
{
    PrintFixture f;
    TLItem* items[3];
    const char* titles[] = {"Alpha", "Beta", "Gamma"};
    // The items take days 2 to 15, 22 to 35 and 42 to 55, so each ends before the one it is
    // connected to starts.
    for (int i = 0; i < 3; ++i)
        items[i] = f.addItem(f.addProject(titles[i]), 2 + 20 * i, 15 + 20 * i);
    f.document.getItemsGraph()->connect(items[0], items[1]);  // rows of page 1
    f.document.getItemsGraph()->connect(items[1], items[2]);  // across the cut
    auto& view = f.makePrintingView();
    ASSERT_EQ(view.dependencyBuilder().connectors().size(), 2u);
    // Connector strokes on a page: the line, in the connector's colour.
    auto connectorsOn = [&view](int page) {
        TLRecordingSurface surface;
        view.setCurrentPrintPage(page);
        view.drawRect(surface, view.rectForPage(page));
        std::vector<TLRect> lines;
        for (const auto& call : surface.callsOf(Kind::StrokePath))
            for (const auto& c : view.dependencyBuilder().connectors())
                if (call.path.lineWidth() == UITLDependencyView::kLineWidth && call.state.strokeColor == c->color()) {
                    lines.push_back(call.path.bounds());
                    // Connectors may share a colour; stopping at the first match counts a stroke
                    // once.
                    break;
                }
        return lines;
    };
    const auto& rows = view.projectViews();
    const TLRect third = rows[2]->Parent2Global(rows[2]->frameRect());

    f.printing->setPaperSize(TLSize(842, third.maxY() + 1));
    ASSERT_EQ(f.range().length, 1);
    EXPECT_EQ(connectorsOn(1).size(), 2u);

    f.printing->setPaperSize(TLSize(842, third.maxY()));
    ASSERT_EQ(f.range().length, 2);
    const auto one = connectorsOn(1);
    ASSERT_EQ(one.size(), 1u);
    // It runs from the first row down to the second, on the paper.
    const TLRect second = rows[1]->Parent2Global(rows[1]->frameRect());
    EXPECT_GE(one[0].y, rows[0]->Parent2Global(rows[0]->frameRect()).y);
    EXPECT_LE(one[0].maxY(), second.maxY());
    // The connector from Beta to Gamma crosses the cut and is drawn on neither page.
    EXPECT_TRUE(connectorsOn(2).empty());
}

TEST(Printing, RowTallerThanAPageGetsAPageOfItsOwn)
{
    PrintFixture f;
    auto* small = f.addProject("Small");
    f.addItem(small, 1, 20);
    auto* tall = f.addProject("Tall");
    // Twelve bars on the same days need twelve lines. At 52 points a line the last one starts at
    // 11 * 52 + 8 = 580, far beyond the 300 point page.
    for (int i = 0; i < 12; ++i)
        f.addItem(tall, 1, 20);  // one line each
    auto* after = f.addProject("After");
    f.addItem(after, 1, 20);
    auto& view = f.makePrintingView(TLSize(842, 300));
    ASSERT_GT(view.projectViews()[1]->frameRect().height, 300.0);
    EXPECT_EQ(f.range().length, 3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(view.pages()[i]->projects().size(), 1u) << i;
}

TEST(Printing, FootnotesMakeALastPageAndAreCountedAtThePrintZoom)
{
    PrintFixture f(kD0, day(364));
    auto* p = f.addProject("Year");
    auto* narrow = f.addItem(p, 10, 10, "One day");
    f.addItem(p, 20, 200, "Long");
    auto& view = f.makePrintingView();
    // At zoom 1 nothing is a footnote; the first count already uses the
    // print zoom.
    EXPECT_TRUE(view._itemsCache().footnotes().empty());
    const auto r = f.range();
    // One page for the single row and one for the footnotes. Fitting 364 days into 669 points
    // leaves a day about 1.8 points, so the one-day bar becomes a footnote, while the 181-day bar
    // keeps some 330 points.
    EXPECT_EQ(r.length, 2);
    ASSERT_EQ(view._itemsCache().footnotes().size(), 1u);
    EXPECT_EQ(view._itemsCache().footnotes()[0], narrow->getID());

    TLRecordingSurface surface;
    view.setCurrentPrintPage(2);
    view.drawRect(surface, view.rectForPage(2));
    const auto texts = surface.callsOf(Kind::DrawText);
    ASSERT_EQ(texts.size(), 2u);  // "#1" and the title, nothing else
    EXPECT_EQ(texts[1].text, u"One day");
    const auto badges = surface.callsOf(Kind::FillPath);
    ASSERT_EQ(badges.size(), 1u);
    const TLRect badge = badges[0].path.bounds();
    // The list starts inside the paper inset by 10 and 15 points.
    EXPECT_EQ(badge.x, 10.0 + 10.0);
    EXPECT_EQ(badge.y, 15.0 + 10.0);
}

TEST(Printing, EmptyDocumentHasNoPages)
{
    PrintFixture f;
    auto& view = f.makePrintingView();
    // The range is still reported as known, with length 0.
    EXPECT_EQ(f.range().length, 0);
    TLRecordingSurface surface;
    // Page 1 lies outside the empty range, and drawing it must neither fail nor leave a mark.
    view.setCurrentPrintPage(1);
    view.drawRect(surface, TLRect());
    EXPECT_TRUE(surface.drawingCalls().empty());
}

}  // namespace
