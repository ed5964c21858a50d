/*
 * Tests how the grid view keeps its period cells in step with the document's dates, for day,
 * month, quarter and year units. A callback joins document and grid: setting a date leads to
 * updateGrid(), which adds or drops cells and may round the finish to the end of its period. The
 * cells are compared with dates written out by hand, with a list computed from the document, or
 * with a grid newly built on the same dates. Some tests compare cell addresses, to show whether a
 * cell was kept.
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
#include "kernel/TLStyle.h"

namespace {

// Midnight at the start of the given day, in seconds. An impossible date such as 30 February
// throws in boost.
int64_t ymd(int y, int m, int d)
{
    return ptimeToTime(boost::gregorian::date(y, m, d));
}

class TestCanvas : public TLCanvasRootAdapter {
public:
    // Records instead of painting, so that a test can count the redraws that a change of dates
    // asks for.
    void redrawRect(const TLRect& r) override { redrawn.push_back(r); }
    std::vector<TLRect> redrawn;
};

// A document on a canvas with its grid, wired as the canvas view wires it:
// every change of the dates comes back to updateGrid().
struct GridOnCanvas {
    TLDocument document;
    TestCanvas canvas;
    // Declared last and so destroyed first, which matters because it holds on to the canvas and
    // the document it was given.
    std::unique_ptr<UITLGridView> grid;

    GridOnCanvas(int64_t start, int64_t finish, TLGridDimension dimension = TLGridDimensionDay)
    {
        canvas.setViewBounds({0, 0, 3000, 500});
        canvas.setMetrics(TLCanvasMetrics::fromStyle(*document.getStyle()));
        // The dates are set before the grid is made, so that its constructor has them to build
        // from.
        document.setStartDate(start);
        document.setFinishDate(finish);
        grid = std::make_unique<UITLGridView>(&canvas, &document);
        grid->setFrameRect(canvas.viewBounds());
        // The callback uses grid, so it is set once the grid exists. It captures this, so the
        // object has to stay where it was made.
        document.setOnDatesChanged([this] { grid->updateGrid(); });
        grid->setGridDimension(dimension);
    }
};

// date is the first day of the period and visibleDate the first day shown, which can be later in
// the first cell: 1 and 17 December, for example, in a month grid that starts on the 17th.
struct Cell {
    int64_t date;
    int64_t visibleDate;
    friend bool operator==(const Cell&, const Cell&) = default;
};

std::vector<Cell> cellsOf(const UITLGridView& grid)
{
    std::vector<Cell> cells;
    // Copies the values, so the result stays a snapshot when the grid is updated afterwards.
    for (const auto& p : grid.periodViews())
        cells.push_back({p->date(), p->visibleDate()});
    return cells;
}

std::vector<int64_t> datesOf(const UITLGridView& grid)
{
    std::vector<int64_t> dates;
    for (const auto& p : grid.periodViews())
        dates.push_back(p->date());
    return dates;
}

// Lets gtest print the cells when a comparison fails. It has to stay in the namespace of Cell to
// be found.
std::ostream& operator<<(std::ostream& os, const Cell& c)
{
    return os << "{" << c.date << ", " << c.visibleDate << "}";
}

// The cells a grid must hold for the document: every period from the
// start's to the finish's, once each.
std::vector<int64_t> expectedDates(const TLDocument& doc, TLGridDimension dim)
{
    std::vector<int64_t> dates;
    const int64_t last = UITLGridView::normalizeDate(doc.getFinishDate(), dim);
    // Both ends are brought to the first day of their period, and the step goes by period because
    // months and years differ in length. By months, 17 December to 31 March gives 1 December, 1
    // January, 1 February and 1 March.
    for (int64_t d = UITLGridView::normalizeDate(doc.getStartDate(), dim); d <= last;
         d = UITLGridView::incrementPeriod(d, dim, true))
        dates.push_back(d);
    return dates;
}

const TLGridDimension kDimensions[] = {TLGridDimensionDay, TLGridDimensionMonth, TLGridDimensionQuarter,
                                       TLGridDimensionYear};

// The dates are written out here and not computed with the grid's own functions. The first cell is
// dated 1 December although the document starts on the 17th.
TEST(GridCells, MonthGridOfTheDecemberToMarchDocument)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth);
    EXPECT_EQ(datesOf(*g.grid),
              (std::vector<int64_t>{ymd(2015, 12, 1), ymd(2016, 1, 1), ymd(2016, 2, 1), ymd(2016, 3, 1)}));
    for (const auto& p : g.grid->periodViews())
        EXPECT_EQ(p->dimension(), TLGridDimensionMonth);
}

TEST(GridCells, TheConstructorBuildsDayCells)
{
    GridOnCanvas g(ymd(2016, 2, 10), ymd(2016, 3, 20));
    EXPECT_EQ(g.grid->currentGridDimension(), TLGridDimensionDay);
    EXPECT_EQ(datesOf(*g.grid), expectedDates(g.document, TLGridDimensionDay));
    // Both ends count: 20 days from 10 to 29 February, as 2016 is a leap year, and 20 days in
    // March.
    EXPECT_EQ(g.grid->periodViews().size(), 40u);
}

struct RoundCase {
    TLGridDimension dimension;
    int64_t finish;
    int64_t rounded;
};

TEST(GridRoundLastPeriod, FinishMovesToTheLastDayOfItsPeriod)
{
    // A finish on 1 March stays there in a month grid, whereas 15 February moves to the 29th in
    // 2016 and to the 28th in 2015. The day unit has nothing to round.
    const RoundCase cases[] = {
        {TLGridDimensionMonth, ymd(2016, 2, 15), ymd(2016, 2, 29)},
        {TLGridDimensionMonth, ymd(2015, 2, 15), ymd(2015, 2, 28)},
        {TLGridDimensionMonth, ymd(2016, 3, 1), ymd(2016, 3, 1)},
        {TLGridDimensionQuarter, ymd(2016, 2, 15), ymd(2016, 3, 31)},
        {TLGridDimensionYear, ymd(2016, 2, 15), ymd(2016, 12, 31)},
        {TLGridDimensionYear, ymd(2040, 7, 1), ymd(2040, 12, 31)},
        {TLGridDimensionDay, ymd(2016, 2, 15), ymd(2016, 2, 15)},
    };
    for (const RoundCase& c : cases) {
        GridOnCanvas g(ymd(2014, 12, 17), ymd(2015, 1, 31), c.dimension);
        // The setter reaches updateGrid() through the callback, and the finish is rounded on that
        // way.
        g.document.setFinishDate(c.finish);
        EXPECT_EQ(g.document.getFinishDate(), c.rounded) << "dimension " << c.dimension;
        EXPECT_EQ(datesOf(*g.grid), expectedDates(g.document, c.dimension)) << "dimension " << c.dimension;

        // A second pass finds the finish rounded and changes nothing.
        int calls = 0;
        // Replaces the callback that updates the grid, so the two functions are called by hand
        // below. A count of zero shows that neither of them changed a date.
        g.document.setOnDatesChanged([&calls] { ++calls; });
        const std::vector<Cell> before = cellsOf(*g.grid);
        g.grid->roundLastPeriod();
        g.grid->updateGrid();
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(g.document.getFinishDate(), c.rounded);
        EXPECT_EQ(cellsOf(*g.grid), before);
    }
}

// One move of the document dates; 0 leaves a date as it is.
struct Move {
    const char* what;
    int64_t start;
    int64_t finish;
};

// Each move is applied after the ones before it, through the document's
// setters, and the grid must then hold what a new grid on the same
// document holds.
const Move kMoves[] = {
    {"start to 31 October", ymd(2015, 10, 31), 0},
    {"start two months earlier", ymd(2015, 8, 31), 0},
    {"finish pulled back to 31 January", 0, ymd(2016, 1, 31)},
    {"finish out by five years", 0, ymd(2021, 1, 31)},
    {"start later by three years", ymd(2018, 11, 30), 0},
    {"finish across February of a leap year", 0, ymd(2020, 2, 27)},
    {"finish to the leap day", 0, ymd(2020, 3, 1)},
    {"start into a leap February", ymd(2020, 2, 29), ymd(2020, 4, 30)},
    {"start back to the first of a month", ymd(2019, 12, 1), 0},
    {"finish after 2038", 0, ymd(2041, 5, 17)},
    {"start after 2038", ymd(2039, 1, 1), 0},
    {"start within its period", ymd(2039, 1, 20), 0},
    {"finish back within its period", 0, ymd(2041, 5, 2)},
    {"both back by twenty years", ymd(2019, 3, 3), ymd(2021, 6, 30)},
};

TEST(GridUpdate, CellsEqualAFreshBuildAfterEveryDateMove)
{
    // One grid goes through the whole list for each unit, so a cell left wrong by one move is
    // carried into the next. A move put in the middle changes the starting point of those after
    // it.
    for (TLGridDimension dim : kDimensions) {
        GridOnCanvas g(ymd(2015, 12, 1), ymd(2016, 3, 1), dim);
        for (const Move& move : kMoves) {
            // The start goes first. In the last move, from 2039-2041 back to 2019-2021, setting
            // the finish first would leave it before the start until the second call.
            if (move.start)
                g.document.setStartDate(move.start);
            if (move.finish)
                g.document.setFinishDate(move.finish);

            // Built from dates that are already rounded, so the new grid must leave them alone.
            // The two assertions check this before the cells are compared.
            GridOnCanvas fresh(g.document.getStartDate(), g.document.getFinishDate(), dim);
            ASSERT_EQ(fresh.document.getStartDate(), g.document.getStartDate()) << move.what << " " << dim;
            ASSERT_EQ(fresh.document.getFinishDate(), g.document.getFinishDate()) << move.what << " " << dim << " start " << g.document.getStartDate();
            EXPECT_EQ(cellsOf(*g.grid), cellsOf(*fresh.grid)) << move.what << ", dimension " << dim;
            // Compared with the computed list as well, since two grids could agree on the same
            // wrong cells.
            EXPECT_EQ(datesOf(*g.grid), expectedDates(g.document, dim)) << move.what << ", dimension " << dim;
        }
    }
}

TEST(GridUpdate, StartOneMonthEarlierInsertsOneCellAndRedrawsAll)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth);
    UITLPeriodView* oldFirst = g.grid->periodViews().front().get();
    // Gives the cell a later visible date, to see that the update puts it back. Once November
    // stands in front, December has to be shown from its first day.
    oldFirst->setVisibleDate(ymd(2015, 12, 17));
    g.canvas.redrawn.clear();

    g.document.setStartDate(ymd(2015, 11, 17));

    ASSERT_EQ(g.grid->periodViews().size(), 5u);
    EXPECT_EQ(g.grid->periodViews()[0]->date(), ymd(2015, 11, 1));
    EXPECT_EQ(g.grid->periodViews()[1].get(), oldFirst);
    EXPECT_EQ(oldFirst->visibleDate(), oldFirst->date());
    // At least one redraw for each of the five cells, since a cell inserted in front shifts those
    // after it.
    EXPECT_GE(g.canvas.redrawn.size(), g.grid->periodViews().size());
}

TEST(GridUpdate, AMoveWithinOnePeriodKeepsTheCells)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth);
    std::vector<const UITLPeriodView*> before;
    // Addresses show that the cells are still the same objects, which equal dates alone would not.
    for (const auto& p : g.grid->periodViews())
        before.push_back(p.get());

    g.document.setStartDate(ymd(2015, 12, 3));
    g.document.setFinishDate(ymd(2016, 3, 20));

    std::vector<const UITLPeriodView*> after;
    for (const auto& p : g.grid->periodViews())
        after.push_back(p.get());
    EXPECT_EQ(after, before);
    // The 20th was rounded to the 31st again, so the last cell ends where it did before.
    EXPECT_EQ(g.document.getFinishDate(), ymd(2016, 3, 31));
}

TEST(GridDimension, ANewUnitRebuildsTheSameUnitKeeps)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth);
    const UITLPeriodView* first = g.grid->periodViews().front().get();
    g.grid->setGridDimension(TLGridDimensionMonth);
    EXPECT_EQ(g.grid->periodViews().front().get(), first);

    for (TLGridDimension dim : {TLGridDimensionQuarter, TLGridDimensionYear, TLGridDimensionDay}) {
        g.grid->setGridDimension(dim);
        EXPECT_EQ(g.grid->currentGridDimension(), dim);
        // The expected list is computed after the change, because the year unit moves the finish
        // from 31 March to 31 December.
        EXPECT_EQ(datesOf(*g.grid), expectedDates(g.document, dim)) << "dimension " << dim;
        for (const auto& p : g.grid->periodViews())
            EXPECT_EQ(p->dimension(), dim);
    }
}

TEST(GridDimension, AnUnknownUnitHoldsOneCell)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth);
    // The cast makes a value outside the four units tested here. The single cell keeps the start
    // as it is, without going back to 1 December.
    g.grid->setGridDimension(static_cast<TLGridDimension>(9));
    ASSERT_EQ(g.grid->periodViews().size(), 1u);
    EXPECT_EQ(g.grid->periodViews().front()->date(), ymd(2015, 12, 17));
}

TEST(GridPushPeriod, InsertsAtTheIndexAndAppendsOtherwise)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth);
    g.grid->cleanPeriods();
    EXPECT_TRUE(g.grid->periodViews().empty());
    // Each date is brought to the first of its month. -1 and 7 are no positions in the list and
    // append. 0 puts January before February, and 2 puts March before April, so the order of these
    // calls matters.
    g.grid->pushPeriod(ymd(2016, 2, 10), -1);
    g.grid->pushPeriod(ymd(2016, 1, 10), 0);
    g.grid->pushPeriod(ymd(2016, 4, 10), 7);
    g.grid->pushPeriod(ymd(2016, 3, 10), 2);
    EXPECT_EQ(datesOf(*g.grid), (std::vector<int64_t>{ymd(2016, 1, 1), ymd(2016, 2, 1), ymd(2016, 3, 1),
                                                       ymd(2016, 4, 1)}));
    EXPECT_EQ(g.grid->periodViews()[2]->parent(), g.grid.get());
}

TEST(GridUpdate, WithoutCellsNothingHappens)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 1), TLGridDimensionMonth);
    g.grid->cleanPeriods();
    // The setter still calls updateGrid(), but without cells the finish is not rounded and stays
    // on 15 May.
    g.document.setFinishDate(ymd(2016, 5, 15));
    EXPECT_TRUE(g.grid->periodViews().empty());
    EXPECT_EQ(g.document.getFinishDate(), ymd(2016, 5, 15));
}

}  // namespace
