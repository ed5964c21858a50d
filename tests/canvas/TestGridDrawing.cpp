/*
 * Tests what the grid view paints and where, by drawing on a recording surface and reading the
 * calls back. GridOnCanvas sets up document, canvas and grid at a chosen unit and zoom, and
 * converts between dates and x positions. drawGrid() makes one draw and sorts its paths into
 * frame, stripes, timeline and nodes, and shapesOf() turns such a path into rectangles that can be
 * compared with dates. The today column has a draw call of its own and takes a fixed clock. The
 * zoom divides the day width, so a larger value gives narrower days.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "canvas/TLCanvasRootAdapter.h"
#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLGridView.h"
#include "canvas/UITLPeriodView.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLDocument.h"
#include "kernel/TLStyle.h"
#include "platform/TLFixedClock.h"
#include "platform/TLTextHelpers.h"
#include "platform/testing/TLRecordingSurface.h"

namespace {

using Kind = TLRecordingSurface::Kind;
// Document dates are counted in seconds, so this is the step from one day to the next.
constexpr int64_t kDay = 86400;
constexpr double kLeft = 163.0;  // TitleWidth + ProjectHMargin
constexpr double kTop = 20.0;    // GridPeriodVMargin
constexpr double kViewHeight = 500.0;

// hours sets a time within the day. The today tests use it to show that the column does not depend
// on the hour.
int64_t ymd(int y, int m, int d, int hours = 0)
{
    return ptimeToTime(boost::gregorian::date(y, m, d)) + hours * 3600;
}

class TestCanvas : public TLCanvasRootAdapter {
public:
    // Redraw requests are dropped, because the tests call the draw functions themselves.
    void redrawRect(const TLRect&) override {}
};

struct GridOnCanvas {
    TLDocument document;
    TestCanvas canvas;
    std::unique_ptr<UITLGridView> grid;

    GridOnCanvas(int64_t start, int64_t finish, TLGridDimension dimension, double zoom = 1.0)
    {
        canvas.setViewBounds({0, 0, 4000, kViewHeight});
        canvas.setMetrics(TLCanvasMetrics::fromStyle(*document.getStyle()));
        canvas.setZoomFactor(zoom);
        document.setStartDate(start);
        document.setFinishDate(finish);
        grid = std::make_unique<UITLGridView>(&canvas, &document);
        grid->setFrameRect(canvas.viewBounds());
        document.setOnDatesChanged([this] { grid->updateGrid(); });
        // Comes last, since a unit can round the finish: a quarter grid that ends on 20 November
        // goes on to 31 December. Tests therefore read the finish from the document.
        grid->setGridDimension(dimension);
    }

    // The date at a view x, to the nearest day.
    int64_t dateAt(double viewX) const
    {
        // The inverse of viewX(). At zoom 2 a day is 75 points, so x 1288 is (1288 - 163) * 2 /
        // 150 = 15 days after the start. Rounding absorbs small floating-point differences.
        const double days = (viewX - kLeft) * canvas.zoom() / canvas.metrics().itemPeriodWidth;
        return document.getStartDate() + static_cast<int64_t>(std::lround(days)) * kDay;
    }
    double viewX(int64_t date) const
    {
        // The day count is a whole-number division, so hours in the date are dropped before it is
        // scaled.
        return kLeft + static_cast<double>((date - document.getStartDate()) / kDay) *
                           canvas.metrics().itemPeriodWidth / canvas.zoom();
    }
};

// Bounds of each sub-path (ovals and rectangles) from its end points.
std::vector<TLRect> shapesOf(const TLPath& path)
{
    std::vector<TLRect> shapes;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool open = false;
    auto flush = [&] {
        if (open)
            shapes.push_back({x0, y0, x1 - x0, y1 - y0});
        open = false;
    };
    // Control points are not looked at, so the bounds of an oval are right as long as its arcs end
    // at its outermost points.
    for (const TLPath::Element& e : path.elements()) {
        if (e.kind == TLPath::ElementKind::Close)
            continue;
        if (e.kind == TLPath::ElementKind::MoveTo) {
            // A new sub-path ends the one before it. Its own bounds start as a single point and
            // grow with the elements that follow.
            flush();
            x0 = x1 = e.point.x;
            y0 = y1 = e.point.y;
            open = true;
            continue;
        }
        x0 = std::min(x0, e.point.x);
        x1 = std::max(x1, e.point.x);
        y0 = std::min(y0, e.point.y);
        y1 = std::max(y1, e.point.y);
    }
    // The last sub-path has no MoveTo after it, so it is stored here. An empty path adds nothing,
    // because open is still false.
    flush();
    return shapes;
}

struct Drawn {
    std::vector<TLRecordingSurface::Call> calls;  // drawing calls only
    TLPath frame, evenStripes, oddStripes, timeline, minorNodes, majorNodes;
};

// Picks the grid's paths out of one draw, in the order they are painted.
Drawn drawGrid(UITLGridView& grid)
{
    TLRecordingSurface surface;
    grid.draw(surface);
    Drawn d;
    d.calls = surface.drawingCalls();
    std::vector<TLRecordingSurface::Call> paths;
    for (const auto& c : d.calls)
        if (c.kind == Kind::FillPath || c.kind == Kind::StrokePath)
            paths.push_back(c);
    // A full draw has eight path calls. Numbers 5 and 7 are left out because they are the outlines
    // of the minor and major nodes filled by 4 and 6. With any other count the paths of the result
    // stay empty.
    if (paths.size() == 8) {
        d.frame = paths[0].path;
        d.evenStripes = paths[1].path;
        d.oddStripes = paths[2].path;
        d.timeline = paths[3].path;
        d.minorNodes = paths[4].path;
        d.majorNodes = paths[6].path;
    }
    // Checked for each draw made through this function: the states it saves have to be restored by
    // the time it returns.
    EXPECT_EQ(surface.saveDepth(), 0u);
    return d;
}

std::vector<int64_t> nodeDates(const GridOnCanvas& g, const TLPath& nodes)
{
    std::vector<int64_t> dates;
    for (const TLRect& r : shapesOf(nodes))
        dates.push_back(g.dateAt(r.midX()));
    // Sorted, so that the order in which the nodes were added to the path plays no part in the
    // comparison.
    std::sort(dates.begin(), dates.end());
    return dates;
}

std::vector<int64_t> everyDay(int64_t from, int64_t to)
{
    std::vector<int64_t> days;
    // Both ends are included, so equal arguments give one date.
    for (int64_t d = from; d <= to; d += kDay)
        days.push_back(d);
    return days;
}

TLDrawColor color(const TLColor& c)
{
    // Brings a style colour into the type that the surface records, so that the two can be
    // compared.
    return TLDrawingHelpers::colorWithTLColor(c);
}

TEST(GridDrawing, MonthGridNodesHeadersAndPaintingOrder)
{
    // At zoom 2 a day is 75 points wide. The document spans 105 days, from 17 December to 31
    // March.
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth, 2.0);
    const TLStyle& style = *g.document.getStyle();
    const Drawn d = drawGrid(*g.grid);

    const std::vector<Kind> expectedKinds = {
        Kind::FillRect, Kind::DrawText, Kind::FillRect, Kind::DrawText, Kind::FillRect, Kind::DrawText,
        Kind::FillRect, Kind::DrawText, Kind::StrokePath, Kind::FillPath, Kind::FillPath, Kind::StrokePath,
        Kind::FillPath, Kind::StrokePath, Kind::FillPath, Kind::StrokePath};
    std::vector<Kind> kinds;
    for (const auto& c : d.calls)
        kinds.push_back(c.kind);
    // Four headers, each a fill and a caption, come first and the eight paths after them. The test
    // stops here if this differs, because the checks below take the calls by index.
    ASSERT_EQ(kinds, expectedKinds);

    // Colours of the grid's own paths, in painting order.
    EXPECT_EQ(d.calls[8].state.strokeColor, color(style.colorGridFrame()));
    EXPECT_EQ(d.calls[9].state.fillColor, color(style.colorGrid()));
    EXPECT_EQ(d.calls[10].state.fillColor, color(style.colorGrid2nd()));
    EXPECT_EQ(d.calls[11].state.strokeColor, color(style.colorPeriod()));
    // Minor nodes are filled white and major ones in the inner period colour, while both share the
    // same outline colour.
    EXPECT_EQ(d.calls[12].state.fillColor, TLDrawColor::white());
    EXPECT_EQ(d.calls[13].state.strokeColor, color(style.colorPeriod()));
    EXPECT_EQ(d.calls[14].state.fillColor, color(style.colorPeriodInner()));
    EXPECT_EQ(d.calls[15].state.strokeColor, color(style.colorPeriod()));

    // Besides the first of each month, the two ends of the document have major nodes, here 17
    // December and 31 March.
    EXPECT_EQ(nodeDates(g, d.majorNodes), (std::vector<int64_t>{ymd(2015, 12, 17), ymd(2016, 1, 1), ymd(2016, 2, 1),
                                                                ymd(2016, 3, 1), ymd(2016, 3, 31)}));
    // Minor nodes stand on every day between the two ends, the first of a month included. The
    // major nodes are painted later and so lie on top there.
    EXPECT_EQ(nodeDates(g, d.minorNodes), everyDay(ymd(2015, 12, 18), ymd(2016, 3, 30)));

    // Headers: each from its first shown day to the next period's start
    // (the last to the finish), on the header row, with its caption.
    const int64_t edges[] = {ymd(2015, 12, 17), ymd(2016, 1, 1), ymd(2016, 2, 1), ymd(2016, 3, 1), ymd(2016, 3, 31)};
    const char* captions[] = {"Dec 2015", "Jan 2016", "Feb 2016", "Mar 2016"};
    for (int i = 0; i < 4; ++i) {
        // Call 2i fills header i and call 2i + 1 writes its caption. The first header covers 15
        // days of 75 points, from x 163 to 1288.
        const auto& fill = d.calls[2 * i];
        const auto& text = d.calls[2 * i + 1];
        EXPECT_NEAR(fill.rect.x, g.viewX(edges[i]), 1e-3) << captions[i];
        EXPECT_NEAR(fill.rect.maxX(), g.viewX(edges[i + 1]), 1e-3) << captions[i];
        EXPECT_DOUBLE_EQ(fill.rect.y, kTop);
        EXPECT_DOUBLE_EQ(fill.rect.height, 37.0);
        EXPECT_EQ(fill.state.fillColor, color(style.periodBackground()));
        // The background is painted in copy mode and the caption in source-over, so the mode has
        // to change between the two calls.
        EXPECT_EQ(fill.state.compositionMode, TLCompositionMode::Copy);
        EXPECT_EQ(TLTextHelpers::getstring(text.text), captions[i]);
        EXPECT_EQ(text.rect, TLRect(fill.rect.x, kTop + 10.0, fill.rect.width, 21.0));
        EXPECT_EQ(text.textStyle.font, TLFont("HelveticaNeue-Medium", 13.0));
        EXPECT_EQ(text.textStyle.alignment, TLTextAlignment::Center);
        EXPECT_EQ(text.textStyle.lineBreak, TLLineBreak::WordWrap);
        EXPECT_EQ(text.textStyle.color, color(style.colorPeriodTitle()));
        EXPECT_EQ(text.state.compositionMode, TLCompositionMode::SourceOver);
    }

    // The frame: left edge up from the view's bottom, along the top of the
    // header row, down at the last node.
    const double lastX = g.viewX(ymd(2016, 3, 31));
    ASSERT_EQ(d.frame.elements().size(), 4u);
    // The frame has the full view height counted from the top margin, so its lower end is at y 520
    // and not at 500.
    EXPECT_EQ(d.frame.elements()[0].point, TLPoint(kLeft, kTop + kViewHeight));
    EXPECT_EQ(d.frame.elements()[1].point, TLPoint(kLeft, kTop));
    EXPECT_NEAR(d.frame.elements()[2].point.x, lastX, 1e-3);
    EXPECT_EQ(d.frame.elements()[2].point.y, kTop);
    EXPECT_NEAR(d.frame.elements()[3].point.x, lastX, 1e-3);
    EXPECT_EQ(d.frame.elements()[3].point.y, kTop + kViewHeight);

    // The timeline joins the first and the last node on the header border.
    EXPECT_EQ(d.timeline.firstPoint(), TLPoint(kLeft, kTop + 37.0));
    EXPECT_NEAR(d.timeline.currentPoint().x, lastX, 1e-3);
    EXPECT_EQ(g.grid->firstNodeCenter(), TLPoint(kLeft, kTop + 37.0));
}

TEST(GridDrawing, NodeDiametersDoNotFollowTheZoom)
{
    // At zoom 40 a day is 3.75 points, less than either diameter, so neighbouring nodes overlap.
    // They are still separate sub-paths and are measured one by one.
    for (double zoom : {1.0, 1.5, 6.0, 12.9, 40.0}) {
        GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth, zoom);
        const Drawn d = drawGrid(*g.grid);
        // Without these two assertions the loops below would pass on an empty list.
        ASSERT_FALSE(shapesOf(d.majorNodes).empty());
        ASSERT_FALSE(shapesOf(d.minorNodes).empty());
        for (const TLRect& r : shapesOf(d.majorNodes)) {
            EXPECT_NEAR(r.width, 11.0, 1e-9) << "zoom " << zoom;
            EXPECT_NEAR(r.height, 11.0, 1e-9) << "zoom " << zoom;
            EXPECT_NEAR(r.midY(), kTop + 37.0, 1e-9);
        }
        for (const TLRect& r : shapesOf(d.minorNodes)) {
            EXPECT_NEAR(r.width, 8.0, 1e-9) << "zoom " << zoom;
            EXPECT_NEAR(r.height, 8.0, 1e-9) << "zoom " << zoom;
        }
        EXPECT_DOUBLE_EQ(d.majorNodes.lineWidth(), 1.0);
        EXPECT_DOUBLE_EQ(d.minorNodes.lineWidth(), 1.0);
    }
}

TEST(GridDrawing, NodeOutlinesTakeTheGridLineWidth)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth);
    TLCanvasMetrics m = g.canvas.metrics();
    m.gridLineWidth = 2.5f;
    // The metrics change after the grid was built, so the new width has to be picked up when
    // drawing.
    g.canvas.setMetrics(m);
    const Drawn d = drawGrid(*g.grid);
    EXPECT_DOUBLE_EQ(d.majorNodes.lineWidth(), 2.5);
    EXPECT_DOUBLE_EQ(d.minorNodes.lineWidth(), 2.5);
    // The timeline and the frame keep a width of 1 and do not follow gridLineWidth.
    EXPECT_DOUBLE_EQ(d.timeline.lineWidth(), 1.0);
    EXPECT_DOUBLE_EQ(d.frame.lineWidth(), 1.0);
}

// Stripes alternate between the two paths, abut, and run from the first
// node to (at least) the last one, one per sub-period.
void expectAlternatingStripes(const GridOnCanvas& g, const Drawn& d, const std::vector<int64_t>& edges)
{
    const std::vector<TLRect> even = shapesOf(d.evenStripes);
    const std::vector<TLRect> odd = shapesOf(d.oddStripes);
    // Each stripe lies between two neighbouring edges, so there is one stripe fewer than edges.
    ASSERT_EQ(even.size() + odd.size(), edges.size() - 1);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        // The stripes go to the two paths in turn, so stripe i is number i / 2 of its path: stripe
        // 5 is odd[2].
        const TLRect& r = (i % 2 == 0) ? even[i / 2] : odd[i / 2];
        EXPECT_NEAR(r.x, g.viewX(edges[i]), 1e-3) << "stripe " << i;
        EXPECT_NEAR(r.maxX(), g.viewX(edges[i + 1]), 1e-3) << "stripe " << i;
        EXPECT_DOUBLE_EQ(r.y, kTop + 37.0);
        // The stripes start under the header at y 57 and end at 520, level with the frame.
        EXPECT_DOUBLE_EQ(r.height, kViewHeight - 37.0);
    }
}

TEST(GridDrawing, MonthGridStripesAreDays)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth, 3.0);
    // At zoom 3 a day is 50 points wide. The 105 days give 53 even and 52 odd stripes.
    expectAlternatingStripes(g, drawGrid(*g.grid), everyDay(ymd(2015, 12, 17), ymd(2016, 3, 31)));
}

TEST(GridDrawing, QuarterGridNodesAndStripesFollowTheMonths)
{
    GridOnCanvas g(ymd(2016, 2, 15), ymd(2016, 11, 20), TLGridDimensionQuarter, 20.0);
    // 20 November was asked for. The nodes and edges below rest on the rounded finish.
    ASSERT_EQ(g.document.getFinishDate(), ymd(2016, 12, 31));
    const Drawn d = drawGrid(*g.grid);

    // The last node is on 1 January, the day after the finish, whereas the month grid above ends
    // on the finish itself.
    EXPECT_EQ(nodeDates(g, d.majorNodes), (std::vector<int64_t>{ymd(2016, 2, 15), ymd(2016, 4, 1), ymd(2016, 7, 1),
                                                                ymd(2016, 10, 1), ymd(2017, 1, 1)}));
    std::vector<int64_t> firsts;
    // The document starts on 15 February, so 1 March is the first start of a month within it.
    // Quarter starts such as 1 April have a minor node under the major one.
    for (int month = 3; month <= 12; ++month)
        firsts.push_back(ymd(2016, month, 1));
    EXPECT_EQ(nodeDates(g, d.minorNodes), firsts);

    // Twelve edges give eleven stripes. The first covers what is left of February, 15 days, and
    // the others are whole months.
    std::vector<int64_t> edges = {ymd(2016, 2, 15)};
    edges.insert(edges.end(), firsts.begin(), firsts.end());
    edges.push_back(ymd(2017, 1, 1));
    expectAlternatingStripes(g, d, edges);

    std::vector<std::string> captions;
    for (const auto& c : d.calls)
        if (c.kind == Kind::DrawText)
            captions.push_back(TLTextHelpers::getstring(c.text));
    EXPECT_EQ(captions, (std::vector<std::string>{"Q1 2016", "Q2 2016", "Q3 2016", "Q4 2016"}));
}

TEST(GridDrawing, YearGridDaysAndCaptions)
{
    // The dates here lie past 19 January 2038, where signed 32-bit seconds run out. The finish is
    // rounded to 31 December 2040, so the last node is on 1 January 2041.
    GridOnCanvas g(ymd(2038, 3, 10), ymd(2040, 5, 5), TLGridDimensionYear, 60.0);
    const Drawn d = drawGrid(*g.grid);
    EXPECT_EQ(nodeDates(g, d.majorNodes),
              (std::vector<int64_t>{ymd(2038, 3, 10), ymd(2039, 1, 1), ymd(2040, 1, 1), ymd(2041, 1, 1)}));
    std::vector<std::string> captions;
    for (const auto& c : d.calls)
        if (c.kind == Kind::DrawText)
            captions.push_back(TLTextHelpers::getstring(c.text));
    EXPECT_EQ(captions, (std::vector<std::string>{"2038", "2039", "2040"}));
}

// The first cell shows its period from the document start; when the start
// moves back to the period's first day, the cell shows the whole period.
TEST(GridDrawing, FirstCellFollowsTheStartWithinItsPeriod)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth);
    // The visible date is read after a draw, here and again below, so the value checked is the one
    // the painting worked with.
    drawGrid(*g.grid);
    EXPECT_EQ(g.grid->periodViews().front()->visibleDate(), ymd(2015, 12, 17));

    g.document.setStartDate(ymd(2015, 12, 1));
    const Drawn d = drawGrid(*g.grid);
    EXPECT_EQ(g.grid->periodViews().front()->visibleDate(), ymd(2015, 12, 1));
    // dateAt() counts from the moved start, so the left edge at x 163 now stands for 1 December.
    EXPECT_EQ(nodeDates(g, d.majorNodes).front(), ymd(2015, 12, 1));
    EXPECT_EQ(nodeDates(g, d.minorNodes).front(), ymd(2015, 12, 2));
    EXPECT_NEAR(d.calls[0].rect.x, kLeft, 1e-9);
    EXPECT_NEAR(shapesOf(d.evenStripes).front().x, kLeft, 1e-9);
}

TEST(GridDrawing, WithoutCellsNothingButTheTodayColumn)
{
    GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionMonth);
    g.grid->cleanPeriods();
    TLRecordingSurface surface;
    g.grid->draw(surface);
    EXPECT_TRUE(surface.drawingCalls().empty());

    // The column needs no cells. It is placed by the document start and the clock, so it is still
    // drawn, as a fill and a border.
    g.grid->drawTodayLine(surface, TLFixedClock(ymd(2016, 1, 10, 15)));
    std::vector<Kind> kinds;
    for (const auto& c : surface.drawingCalls())
        kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::FillRect, Kind::StrokeRect}));
}

TEST(GridToday, ColumnIsAtLeastTwoPointsWide)
{
    struct Case {
        double zoom;
        int64_t now;
        TLRect expected;
    };
    // From 17 December to 10 January are 24 days, whatever the hour on the clock.
    const double day = 150.0;
    // At zoom 100 a day is 1.5 points, so the width is raised to 2 and the column moves 1 point
    // left: 163 + 24 * 1.5 - 1 = 198. At zoom 50 a day is 3 points, which is wide enough, and
    // nothing is shifted.
    const Case cases[] = {
        // 24 days after the start, at full width.
        {1.0, ymd(2016, 1, 10, 15), {kLeft + 24 * day, kTop + 37.0, day, kViewHeight}},
        {2.0, ymd(2016, 1, 10), {kLeft + 24 * day / 2, kTop + 37.0, day / 2, kViewHeight}},
        // A day of 1.5 points: 2 points wide, from 1 point left of today.
        {100.0, ymd(2016, 1, 10, 23), {kLeft + 24 * 1.5 - 1.0, kTop + 37.0, 2.0, kViewHeight}},
        // Before the document and long after it, drawn all the same.
        {100.0, ymd(2015, 12, 7), {kLeft - 10 * 1.5 - 1.0, kTop + 37.0, 2.0, kViewHeight}},
        {50.0, ymd(2045, 6, 1), {kLeft + 10759 * 3.0, kTop + 37.0, 3.0, kViewHeight}},
    };
    for (const Case& c : cases) {
        GridOnCanvas g(ymd(2015, 12, 17), ymd(2016, 3, 31), TLGridDimensionQuarter, c.zoom);
        const TLStyle& style = *g.document.getStyle();
        TLRecordingSurface surface;
        // The fixed clock makes the result independent of the day on which the test runs.
        g.grid->drawTodayLine(surface, TLFixedClock(c.now));
        const auto calls = surface.drawingCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].kind, Kind::FillRect);
        EXPECT_NEAR(calls[0].rect.x, c.expected.x, 1e-3) << "zoom " << c.zoom;
        EXPECT_NEAR(calls[0].rect.width, c.expected.width, 1e-6) << "zoom " << c.zoom;
        EXPECT_DOUBLE_EQ(calls[0].rect.y, c.expected.y);
        // The column takes the full view height from the header border down. It ends at y 557, 37
        // points lower than the stripes.
        EXPECT_DOUBLE_EQ(calls[0].rect.height, c.expected.height);
        EXPECT_EQ(calls[0].state.fillColor, color(style.colorToday()));
        EXPECT_EQ(calls[1].kind, Kind::StrokeRect);
        EXPECT_EQ(calls[1].rect, calls[0].rect);
        EXPECT_EQ(calls[1].state.strokeColor, color(style.colorTodayBorder()));
        EXPECT_EQ(surface.saveDepth(), 0u);
    }
}

}  // namespace
