/*
 * Checks the header cells of the time grid: which date a cell keeps, which part of its period its
 * frame covers, what it asks to be redrawn and what it draws. The fixture gives a grid a document
 * from 17 December 2015 to 31 March 2016, and setting the dimension makes the cells. Frames are in
 * zoom-independent line coordinates, 150 points a day; redrawing and drawing convert them to view
 * coordinates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "canvas/TLCanvasRootAdapter.h"
#include "canvas/UITLGridView.h"
#include "canvas/UITLPeriodView.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLDocument.h"
#include "platform/TLTextHelpers.h"
#include "platform/testing/TLRecordingSurface.h"

namespace {

int64_t ymd(int y, int m, int d, int hours = 0)
{
    return ptimeToTime(boost::gregorian::date(y, m, d)) + hours * 3600;
}

class TestCanvas : public TLCanvasRootAdapter {
public:
    void redrawRect(const TLRect& r) override { redrawn.push_back(r); }
    std::vector<TLRect> redrawn;
};

struct Fixture {
    TLDocument document;
    TestCanvas canvas;
    std::unique_ptr<UITLGridView> grid;

    explicit Fixture(TLGridDimension dimension, double zoom = 1.0)
    {
        canvas.setViewBounds({0, 0, 3000, 400});
        canvas.setZoomFactor(zoom);
        document.setStartDate(ymd(2015, 12, 17));
        document.setFinishDate(ymd(2016, 3, 31));
        grid = std::make_unique<UITLGridView>(&canvas, &document);
        grid->setFrameRect(canvas.viewBounds());
        grid->setGridDimension(dimension);
    }
};

TEST(PeriodView, SetDateNormalizesOnRequest)
{
    Fixture f(TLGridDimensionMonth);
    UITLPeriodView cell(f.grid.get(), TLGridDimensionMonth);
    // Normalizing moves 15 February 10:00 to the start of the month. Without it both dates keep
    // the day and hour, yet the caption is still that of the month.
    cell.setDate(ymd(2016, 2, 15, 10), true);
    EXPECT_EQ(cell.date(), ymd(2016, 2, 1));
    EXPECT_EQ(cell.visibleDate(), ymd(2016, 2, 1));
    cell.setDate(ymd(2016, 2, 15, 10), false);
    EXPECT_EQ(cell.date(), ymd(2016, 2, 15, 10));
    EXPECT_EQ(cell.visibleDate(), ymd(2016, 2, 15, 10));
    EXPECT_EQ(cell.caption(), "Feb 2016");
}

TEST(PeriodView, FrameCoversTheShownPartOfThePeriod)
{
    Fixture f(TLGridDimensionMonth);
    const auto& cells = f.grid->periodViews();
    // December to March. The cells cover the whole document, not just the 3000 visible points:
    // March starts at 75 * 150 = 11250.
    ASSERT_EQ(cells.size(), 4u);
    // The first cell, before and after a draw moved its visible date to
    // the document start: from the start to 1 January.
    for (int64_t visible : {ymd(2015, 12, 1), ymd(2015, 12, 17)}) {
        cells[0]->setVisibleDate(visible);
        EXPECT_EQ(cells[0]->frameRect(), TLRect(0, 0, 15 * 150.0, 37.0));
    }
    EXPECT_EQ(cells[1]->frameRect(), TLRect(15 * 150.0, 0, 31 * 150.0, 37.0));
    EXPECT_EQ(cells[2]->frameRect(), TLRect(46 * 150.0, 0, 29 * 150.0, 37.0));
    EXPECT_EQ(cells[1]->offsetFromDocStartInDays(), 15);
    cells[0]->setVisibleDate(ymd(2015, 12, 1));
    // The offset follows the visible date and may be negative: 1 December is 16 days before the
    // document start. The frame above is cut off at the start instead.
    EXPECT_EQ(cells[0]->offsetFromDocStartInDays(), -16);

    // setFrameRect changes nothing.
    cells[1]->setFrameRect({1, 2, 3, 4});
    EXPECT_EQ(cells[1]->frameRect(), TLRect(15 * 150.0, 0, 31 * 150.0, 37.0));
}

TEST(PeriodView, RedrawMarksTheFrameInViewCoordinatesGrown)
{
    Fixture f(TLGridDimensionMonth, 2.0);
    // Building the grid may already have marked areas, so these are dropped to leave just the one
    // from redraw().
    f.canvas.redrawn.clear();
    f.grid->periodViews()[1]->redraw();
    ASSERT_EQ(f.canvas.redrawn.size(), 1u);
    // At zoom 2 a day is 75 points, so January starts at 163 + 1125 = 1288. The area is 5 points
    // larger at the sides and 1 at top and bottom.
    EXPECT_EQ(f.canvas.redrawn[0], TLRect(163 + 15 * 75.0 - 5, 20 - 1, 31 * 75.0 + 10, 37 + 2));
}

TEST(PeriodView, DrawsItsFrameWithoutARectangle)
{
    Fixture f(TLGridDimensionDay, 2.0);
    UITLPeriodView& cell = *f.grid->periodViews()[3];
    TLRecordingSurface surface;
    cell.draw(surface);
    const auto calls = surface.drawingCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, TLRecordingSurface::Kind::FillRect);
    EXPECT_EQ(calls[0].rect, TLRect(163 + 3 * 75.0, 20, 75.0, 37));
    EXPECT_EQ(TLTextHelpers::getstring(calls[1].text), "Sun, 20.12.2015");
    EXPECT_EQ(calls[1].rect, TLRect(163 + 3 * 75.0, 30, 75.0, 21));
    // The cell must leave the surface as it found it, or its state would leak into whatever is
    // drawn next.
    EXPECT_EQ(surface.saveDepth(), 0u);
    EXPECT_EQ(surface.state().compositionMode, TLCompositionMode::SourceOver);
}

}  // namespace
