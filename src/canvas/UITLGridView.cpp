/*
 * Keeps one cell per calendar period of a document's date range and draws the time grid from them.
 * A change of unit rebuilds the cells, while updateGrid adds or drops cells at either end to
 * follow the document's dates. Period arithmetic goes through incrementPeriod, where a result that
 * doesn't advance means there is no further period, and the loops stop on that. draw walks the
 * cells, collects nodes and stripes in paths that live for that one call, and paints them together
 * at the end.
 */
#include "canvas/UITLGridView.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "canvas/TLCanvasRootAdapter.h"
#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLPeriodView.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLDocument.h"
#include "kernel/TLStyle.h"
#include "platform/IClock.h"
#include "platform/IDrawingSurface.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr double kMajorNodeDiameter = 11.0;
constexpr double kMinorNodeDiameter = 8.0;
constexpr double kMinimumTodayWidth = 2.0;

int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t r = 0;
    // Two numbers can overflow only when their signs agree, so the sign of b tells which end was
    // passed.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

}  // namespace

int64_t UITLGridView::normalizeDate(int64_t date, TLGridDimension dimension)
{
    switch (dimension) {
    case TLGridDimensionDay:
        return startOfDay(date);
    case TLGridDimensionMonth:
        return startOfMonth(date);
    case TLGridDimensionQuarter:
        return startOfQuarter(date);
    case TLGridDimensionYear:
        return startOfYear(date);
    }
    // An unknown unit leaves the date as it is, which lets callers see that stepping makes no
    // progress.
    return date;
}

// Fixed lengths in seconds of 1, 31, 93 and 366 days, none shorter than a real period of its unit.
// They serve for estimates and for hops that are normalized afterwards, not for exact dates.
int32_t UITLGridView::multiplierForDimension(TLGridDimension dimension)
{
    switch (dimension) {
    case TLGridDimensionDay:
        return 86400;
    case TLGridDimensionMonth:
        return 2678400;
    case TLGridDimensionQuarter:
        return 8035200;
    case TLGridDimensionYear:
        return 31622400;
    }
    return 1;
}

int64_t UITLGridView::incrementPeriod(int64_t date, TLGridDimension dimension, bool positive)
{
    // Normalizing first makes any date within a period step to the same neighbour. Forward from 15
    // January: 1 January plus 32 days is 2 February, which normalizes to 1 February. Backward: 31
    // December normalizes to 1 December.
    const int64_t d = normalizeDate(date, dimension);
    if (dimension < TLGridDimensionDay || dimension > TLGridDimensionYear)
        return d;
    if (dimension == TLGridDimensionDay)
        return startOfDay(saturatingAdd(d, positive ? kSecondsPerDay : -kSecondsPerDay));
    // d starts its period: the day before it lies in the previous period,
    // and a day past the longest period length lies in the next one, as
    // every month, quarter and year is longer than the excess. Their period
    // starts are one calendar step of 1, 3 or 12 months.
    const int64_t hop = positive ? int64_t{multiplierForDimension(dimension)} + kSecondsPerDay : -kSecondsPerDay;
    return normalizeDate(saturatingAdd(d, hop), dimension);
}

int32_t UITLGridView::numberOfMinorPeriods(int64_t date, TLGridDimension dimension, TLGridDimension minorDimension)
{
    const int64_t length = incrementPeriod(date, dimension, true) - date;
    // Dividing by the longest length gives slightly too little, and rounding up corrects it: a
    // 365-day year over 31-day months is 11.8, so 12, and a 90-day quarter is 2.9, so 3. The date
    // should be a period start, as the length is measured from it.
    const float count = std::ceil(static_cast<float>(length) / static_cast<float>(multiplierForDimension(minorDimension)));
    return static_cast<int32_t>(count);
}

UITLGridView::UITLGridView(TLCoordinatesAdapter* parent, TLDocument* document)
    : TLGridCoordinates(parent), m_document(document)
{
    setGridDimension(TLGridDimensionDay);
}

UITLGridView::~UITLGridView() = default;

void UITLGridView::setGridDimension(TLGridDimension dimension)
{
    if (dimension == m_gridDimension)
        return;
    // Cells are created for one unit, so the old ones go before the unit changes. setupGrid then
    // builds by estimate and updateGrid corrects both ends.
    cleanPeriods();
    m_gridDimension = dimension;
    setupGrid();
    updateGrid();
}

void UITLGridView::setupGrid()
{
    if (!m_document)
        return;
    int64_t d = normalizeDate(m_document->getStartDate(), m_gridDimension);
    const int64_t span = m_document->getFinishDate() - m_document->getStartDate();
    const double days = static_cast<double>(std::llabs(span / kSecondsPerDay));
    // An estimate that can fall short. In months, 1 January to 1 March of a common year is 59
    // days, which over 31 rounds up to 2 cells; updateGrid then appends March.
    const float count = std::ceil(static_cast<float>(days * 86400.0 / multiplierForDimension(m_gridDimension)));
    // Converting a float that is too large for the integer type is undefined, so the count is
    // capped first.
    const int64_t n = count < static_cast<float>(std::numeric_limits<int32_t>::max()) ? static_cast<int64_t>(count)
                                                                                    : std::numeric_limits<int32_t>::max();
    for (int64_t i = 0; i < n; ++i) {
        pushPeriod(d, -1);
        const int64_t next = incrementPeriod(d, m_gridDimension, true);
        // Cells are distinct periods: an unknown unit, or the end of the
        // date range, has no next one.
        if (next <= d)
            break;
        d = next;
    }
}

void UITLGridView::roundLastPeriod()
{
    if (!m_document)
        return;
    const int64_t finish = m_document->getFinishDate();
    // Moves a finish inside a period to that period's last day: in months, 10 March becomes 31
    // March. Applying it to 31 March gives 31 March again, so repeating it doesn't push the finish
    // further. A finish exactly on a period start is left alone.
    if (normalizeDate(finish, m_gridDimension) < finish)
        m_document->setFinishDate(incrementPeriod(finish, m_gridDimension, true) - kSecondsPerDay);
}

// Steps period by period until the cells run exactly from the start's
// period to the finish's. Counting the cells to add or remove from the
// date difference over the longest period length misses periods when a
// date crosses short months or moves by many periods at once.
void UITLGridView::updateGrid()
{
    if (m_periodViews.empty() || !m_document)
        return;
    // May set the finish, whose callback comes back here; the dates are
    // read afresh below.
    roundLastPeriod();
    // The callback may have changed the cells, and front() below needs at least one.
    if (m_periodViews.empty())
        return;

    const int64_t firstPeriod = normalizeDate(m_document->getStartDate(), m_gridDimension);
    const int64_t lastPeriod = normalizeDate(m_document->getFinishDate(), m_gridDimension);

    bool frontChanged = false;
    while (m_periodViews.front()->date() > firstPeriod) {
        UITLPeriodView& oldFirst = *m_periodViews.front();
        // This cell is about to stop being the first, so a visible date that draw had moved to the
        // document start returns to the cell's own date. The reference stays usable after the
        // insertion because the cell is held by pointer.
        oldFirst.setVisibleDate(oldFirst.date());
        const int64_t before = incrementPeriod(oldFirst.date(), m_gridDimension, false);
        if (before >= oldFirst.date())
            break;
        pushPeriod(before, 0);
        frontChanged = true;
    }
    // Cells that lie wholly before the start go. If the start jumped past them all, the list runs
    // empty and is seeded again with the first period, so front() and back() stay valid.
    while (!m_periodViews.empty() && m_periodViews.front()->date() < firstPeriod) {
        m_periodViews.pop_front();
        frontChanged = true;
    }
    if (m_periodViews.empty())
        pushPeriod(firstPeriod, -1);
    // As in a fresh build, every visible date is its cell's date; draw()
    // moves the first one to the document start again.
    m_periodViews.front()->setVisibleDate(m_periodViews.front()->date());

    // One cell is kept in any case, as the loop after this reads back(). The redraw has to come
    // before the removal, while the cell still knows its area.
    while (m_periodViews.size() > 1 && m_periodViews.back()->date() > lastPeriod) {
        m_periodViews.back()->redraw();
        m_periodViews.pop_back();
    }
    while (m_periodViews.back()->date() < lastPeriod) {
        const int64_t after = incrementPeriod(m_periodViews.back()->date(), m_gridDimension, true);
        if (after <= m_periodViews.back()->date())
            break;
        pushPeriod(after, -1)->redraw();
    }

    // Offsets count from the document start, so a change at the front shifts the other cells too.
    if (frontChanged) {
        for (const auto& period : m_periodViews)
            period->redraw();
    }
}

void UITLGridView::cleanPeriods()
{
    m_periodViews.clear();
}

UITLPeriodView* UITLGridView::pushPeriod(int64_t date, int32_t index)
{
    auto period = std::make_unique<UITLPeriodView>(this, m_gridDimension);
    UITLPeriodView* raw = period.get();
    // An index of -1, or one past the end, appends. The grid owns the cell; the returned pointer
    // is valid until the cell is removed.
    if (index >= 0 && static_cast<std::size_t>(index) <= m_periodViews.size())
        m_periodViews.insert(m_periodViews.begin() + index, std::move(period));
    else
        m_periodViews.push_back(std::move(period));
    raw->setDate(date, true);
    return raw;
}

float UITLGridView::dateToOffset(int64_t date) const
{
    const int64_t start = m_document ? m_document->getStartDate() : 0;
    // Counts fractional days from the document start: with 20 per day, a date 36 hours in lies at
    // 30. Earlier dates give negative offsets.
    return static_cast<float>(metrics().itemPeriodWidth * (static_cast<double>(date - start) / kSecondsPerDay));
}

// Has to run before applyPeriod, which dereferences these paths. The node count and the
// first-drawing flag start over here for each draw.
void UITLGridView::initDrawingContext()
{
    const double lineWidth = metrics().gridLineWidth;
    m_bpMajor.emplace();
    m_bpMajor->setLineWidth(lineWidth);
    m_bpMinor.emplace();
    m_bpMinor->setLineWidth(lineWidth);
    m_bpGrid.emplace();
    m_bpGrid2nd.emplace();
    m_bPeriodFirstDrawing = true;
    m_periodNumber = 0;
}

void UITLGridView::cleanContext()
{
    m_bpMajor.reset();
    m_bpMinor.reset();
    m_bpGrid.reset();
    m_bpGrid2nd.reset();
}

TLGridDimension UITLGridView::preparePeriod(const UITLPeriodView& period) const
{
    const TLGridDimension dimension = period.dimension();
    // The finer unit within a cell: days for day and month grids, months for quarter and year
    // grids.
    return (dimension == TLGridDimensionDay || dimension == TLGridDimensionMonth) ? TLGridDimensionDay
                                                                                 : TLGridDimensionMonth;
}

bool UITLGridView::applyPeriod(int64_t date, bool isMajor)
{
    return drawCircleWithDate(date, isMajor ? *m_bpMajor : *m_bpMinor, isMajor);
}

bool UITLGridView::drawCircleWithDate(int64_t date, TLPath& bezier, bool isMajor)
{
    // A false result tells draw that no node was placed, so its first and last dates stay as they
    // were.
    if (date < m_document->getStartDate())
        return false;
    const TLPoint centre = Local2GlobalP({dateToOffset(date), metrics().gridPeriodHeight});
    const double side = isMajor ? kMajorNodeDiameter : kMinorNodeDiameter;
    const TLRect oval(centre.x - side / 2.0, centre.y - side / 2.0, side, side);
    // A node outside the dirty area is left out of the path, but its centre is still recorded
    // below: the connecting line and the frame's right edge depend on the first and last nodes.
    if (meetsDirty(oval.insetBy(-1.0, -1.0)))
        bezier.appendOval(oval);
    m_lastNodeCenter = {centre.x, static_cast<float>(centre.y)};
    if (m_periodNumber == 0)
        m_firstNodeCenter = centre;
    ++m_periodNumber;
    return true;
}

bool UITLGridView::meetsDirty(const TLRect& rect) const
{
    return !m_dirty || m_dirty->intersects(rect);
}

void UITLGridView::draw(IDrawingSurface& surface, const TLRect* dirty)
{
    if (m_periodViews.empty() || !m_document || !m_document->getStyle())
        return;
    if (dirty)
        m_dirty = *dirty;
    else
        m_dirty.reset();
    const TLStyle& style = *m_document->getStyle();
    const TLCanvasMetrics m = metrics();
    const int64_t start = m_document->getStartDate();
    const int64_t finish = m_document->getFinishDate();

    surface.saveState();
    initDrawingContext();
    std::optional<int64_t> first;
    std::optional<int64_t> last;
    TLGridDimension minor = TLGridDimensionDay;

    for (const auto& cell : m_periodViews) {
        UITLPeriodView& period = *cell;
        minor = preparePeriod(period);
        int64_t captionStart = period.visibleDate();
        int64_t walk = period.visibleDate();
        const int64_t nextPeriod = incrementPeriod(period.date(), m_gridDimension, true);

        // Cells overlapping the document open with a major node, moved to the document start if
        // the period began earlier. With a start of 10 January, the January cell's node and
        // caption begin at the 10th.
        if (period.date() < finish && nextPeriod > start) {
            // A cell that met the document once keeps no stale visible date
            // when the start has since moved back to the period start.
            const int64_t nodeDate = period.date() < start ? start : period.date();
            period.setVisibleDate(nodeDate);
            if (applyPeriod(nodeDate, true)) {
                if (m_bPeriodFirstDrawing) {
                    captionStart = nodeDate;
                    first = nodeDate;
                    m_bPeriodFirstDrawing = false;
                }
                walk = nodeDate;
                last = nodeDate;
            }
        }

        const int32_t steps = numberOfMinorPeriods(period.date(), m_gridDimension, minor);
        for (int32_t i = 0; i < steps; ++i) {
            const int64_t next = incrementPeriod(walk, minor, true);
            if (next <= walk)
                break;
            walk = next;
            // The node that reaches the finish is major, as is the very first one. A monthly grid
            // from 10 to 31 January therefore has major nodes on those two days and minor ones
            // between.
            if (applyPeriod(walk, m_bPeriodFirstDrawing || walk >= finish)) {
                last = walk;
                if (m_bPeriodFirstDrawing) {
                    first = walk;
                    captionStart = walk;
                    m_bPeriodFirstDrawing = false;
                }
            }
            // Stops on the next period's start, where the following cell takes over. The step
            // count is merely an upper bound when the walk began inside the period.
            if (walk >= finish || walk >= nextPeriod)
                break;
        }

        if (period.date() < finish) {
            const TLRect cellFrame = period.frameRect();
            // The header spans from the caption's date to where the walk ended, so a period cut
            // off by the document's start or finish gets a header of that shorter length.
            const float left = dateToOffset(captionStart);
            const TLRect header(left, cellFrame.y, dateToOffset(walk) - left, cellFrame.height);
            const TLRect viewHeader = Local2Global(header);
            if (meetsDirty(viewHeader))
                period.draw(surface, &viewHeader);
        }
    }

    // The frame: left edge, top of the header row, right edge at the last
    // node.
    if (TLCanvasRootAdapter* root = documentView()) {
        const TLPoint bottomLeft = root->Local2GlobalP({0.0, root->frameRect().height});
        const TLPoint topLeft = root->Local2GlobalP({0.0, 0.0});
        TLPath frame;
        frame.moveTo(bottomLeft);
        frame.lineTo(topLeft);
        frame.lineTo({m_lastNodeCenter.x, topLeft.y});
        frame.lineTo({m_lastNodeCenter.x, bottomLeft.y});
        surface.setStrokeColor(TLDrawingHelpers::colorWithTLColor(style.colorGridFrame()));
        surface.strokePath(frame);
    }

    // Stripes need two distinct nodes. They run from the first to the last in the unit of the last
    // cell, which is the same for the whole grid.
    if (first && last && *first < *last) {
        const double stripeHeight = frameRect().height - m.gridPeriodHeight;
        int64_t cur = *first;
        for (int index = 0;; ++index) {
            const int64_t next = incrementPeriod(cur, minor, true);
            if (next <= cur)
                break;
            // The integer division comes first and drops any part of a day. A 31-day month at 20
            // per day is 620 wide.
            const double wholeDays = static_cast<double>((next - cur) / kSecondsPerDay);
            const TLRect stripe(dateToOffset(cur), m.gridPeriodHeight, m.itemPeriodWidth * wholeDays, stripeHeight);
            const TLRect viewStripe = Local2Global(stripe);
            // Only the part in the area being drawn: a stripe runs the whole
            // canvas height, and filling many of them costs far more than
            // what shows.
            if (meetsDirty(viewStripe))
                (index % 2 == 0 ? *m_bpGrid : *m_bpGrid2nd)
                    .appendRect(m_dirty ? viewStripe.intersectionWith(*m_dirty) : viewStripe);
            cur = next;
            if (!(next < *last))
                break;
        }
    }

    // The order matters from here: stripes lie at the back, then the line through the nodes, then
    // the nodes, whose fill hides the line inside them. Major nodes come last and cover the minor
    // ones that a preceding cell placed on the same date.
    const TLDrawColor period = TLDrawingHelpers::colorWithTLColor(style.colorPeriod());
    surface.setFillColor(TLDrawingHelpers::colorWithTLColor(style.colorGrid()));
    surface.fillPath(*m_bpGrid);
    surface.setFillColor(TLDrawingHelpers::colorWithTLColor(style.colorGrid2nd()));
    surface.fillPath(*m_bpGrid2nd);
    surface.setStrokeColor(period);
    surface.strokePath(TLPath::line(m_firstNodeCenter, m_lastNodeCenter));
    surface.setFillColor(TLDrawColor::white());
    surface.fillPath(*m_bpMinor);
    surface.strokePath(*m_bpMinor);
    surface.setFillColor(TLDrawingHelpers::colorWithTLColor(style.colorPeriodInner()));
    surface.fillPath(*m_bpMajor);
    surface.strokePath(*m_bpMajor);

    cleanContext();
    // With no dirty area set, meetsDirty accepts everything, so a stale one must not remain for
    // later calls.
    m_dirty.reset();
    surface.restoreState();
}

void UITLGridView::drawTodayLine(IDrawingSurface& surface, const IClock& clock)
{
    drawTodayLine(surface, clock.now());
}

void UITLGridView::drawTodayLine(IDrawingSurface& surface, int64_t now)
{
    if (!m_document || !m_document->getStyle())
        return;
    const TLStyle& style = *m_document->getStyle();
    const TLCanvasMetrics m = metrics();
    const int64_t today = startOfDay(now);
    // The column covers the whole of today, whatever the time of day, and starts below the period
    // header.
    TLRect column = Local2Global({dateToOffset(today), m.gridPeriodHeight, m.itemPeriodWidth, frameRect().height});
    // Zoomed far out, a day can be thinner than a visible line. A column at 100 that is 0.5 wide
    // becomes one from 99 to 101.
    if (column.width < kMinimumTodayWidth) {
        column.x -= 1.0;
        column.width = kMinimumTodayWidth;
    }
    surface.saveState();
    surface.setFillColor(TLDrawingHelpers::colorWithTLColor(style.colorToday()));
    surface.fillRect(column);
    surface.setStrokeColor(TLDrawingHelpers::colorWithTLColor(style.colorTodayBorder()));
    surface.strokeRect(column);
    surface.restoreState();
}
