/*
 * Spreads a project's bars over lines so that bars on one line do not overlap, and passes drawing,
 * mouse and touch calls on to the title cell and the lines. A bar enters through applyLine, which
 * takes the first line with room or adds one; packLinesAfresh works the whole layout out again,
 * and removeEmptyLines closes gaps. A line's vertical place follows from its index, so lines are
 * framed again when their indexes change. Changes to the lines also tell the canvas to drop its
 * footnotes or reposition its rows, since both depend on them.
 */
#include "canvas/UITLProjectView.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <unordered_map>

#include "canvas/TLCanvasNumbers.h"
#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectTitleView.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/IDrawingSurface.h"

namespace {
constexpr int64_t kDay = 86400;
}

UITLProjectView::UITLProjectView(TLCoordinatesAdapter* parent, TLProject* project, const TLRect& frame)
    : TLTouchable<TLCanvasElement>(parent), m_kernelProject(project)
{
    // The first line is made before the row has its frame, so its width is not right yet.
    // onFrameChanged corrects that below, and it has to run after the title view exists, because
    // it sizes that too.
    addLine();
    storeFrame(frame);
    m_titleView = std::make_unique<UITLProjectTitleView>(this);
    onFrameChanged(frame);
    if (!m_kernelProject)
        return;
    // The bars start without a parent, so applyLine has no former line to take them from and just
    // places them, in the project's item order.
    for (TLItem* item : m_kernelProject->getItems())
        applyLine(nullptr, std::make_shared<UITLItemView>(nullptr, item));
}

UITLProjectView::~UITLProjectView() = default;

void UITLProjectView::setTitleView(std::unique_ptr<UITLProjectTitleView> titleView)
{
    // The new title view gets no frame here; the next onFrameChanged sets it.
    m_titleView = std::move(titleView);
}

std::vector<std::shared_ptr<UITLItemView>> UITLProjectView::itemViews() const
{
    std::vector<std::shared_ptr<UITLItemView>> all;
    for (const auto& line : m_lines)
        all.insert(all.end(), line->itemViews().begin(), line->itemViews().end());
    return all;
}

TLRect UITLProjectView::lineFrame(std::size_t index) const
{
    const TLCanvasMetrics m = metrics();
    const float n = static_cast<float>(index + 1);
    // Each line takes its height plus one margin, with a margin above the first. With height 20
    // and margin 5, index 0 lies at y 5 and index 2 at 25 * 2 + 5 = 55.
    const float y = (m.itemHeight + m.itemVMargin) * (n - 1.0f) + m.itemVMargin;
    return TLRect(0.0, y, frameRect().width, m.itemHeight);
}

UITLItemsLine* UITLProjectView::addLine()
{
    auto line = std::make_shared<UITLItemsLine>(this);
    m_lines.push_back(line);
    line->setFrameRect(lineFrame(m_lines.size() - 1));
    if (UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView()))
        view->repositionAllProjects();
    return line.get();
}

void UITLProjectView::removeLastLine()
{
    if (m_lines.empty())
        return;
    // The line goes together with any bars still on it; bars held elsewhere lose their parent link
    // when the line is destroyed.
    m_lines.pop_back();
    if (UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView()))
        view->invalidateFootnotes();
}

void UITLProjectView::applyLine(UITLItemsLine* preferred, const std::shared_ptr<UITLItemView>& itemView)
{
    if (!itemView)
        return;
    UITLItemsLine* target = nullptr;
    // The preferred line wins when it has room, even if a higher one is free too. Otherwise the
    // search runs from the top, and a line is added when each one clashes.
    if (preferred && !preferred->hasIntersectionsWith(itemView.get()))
        target = preferred;
    for (std::size_t i = 0; !target && i < m_lines.size(); ++i)
        if (!m_lines[i]->hasIntersectionsWith(itemView.get()))
            target = m_lines[i].get();
    if (!target)
        target = addLine();

    if (UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView()))
        view->invalidateFootnotes();
    auto* current = dynamic_cast<UITLItemsLine*>(itemView->parent());
    if (current == target) {
        // The bar may have moved on its line; the range must cover it still.
        target->updateDates();
        return;
    }
    // The bar still names its old line after removeItem; the setParent call inside addItem is what
    // moves the link.
    if (current)
        current->removeItem(itemView.get());
    target->addItem(itemView);
}

void UITLProjectView::linesChanged(const TLRect& oldArea)
{
    UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    if (!view)
        return;
    // The old area is painted as well as the new one: a row that has lost lines is smaller now,
    // and redraw alone would leave its former lower part on screen.
    view->redrawRect(oldArea);
    view->invalidateFootnotes();
    view->repositionAllProjects();
    redraw();
}

bool UITLProjectView::removeEmptyLines()
{
    const bool anyEmpty =
        std::any_of(m_lines.begin(), m_lines.end(), [](const auto& line) { return line->itemViews().empty(); });
    // A row keeps at least one line, even an empty one, so that there is somewhere to put a new
    // bar.
    if (m_lines.size() <= 1 || !anyEmpty)
        return false;
    // This has to be taken before the lines change, with the same margins that redraw uses.
    const TLRect oldArea = globalFrame().insetBy(-5.0, -1.0);
    std::vector<std::shared_ptr<UITLItemsLine>> kept;
    for (auto& line : m_lines)
        if (!line->itemViews().empty())
            kept.push_back(line);
    if (kept.empty())
        kept.push_back(m_lines.front());
    // The lines that go are freed here: every bar naming one loses the link.
    m_lines = std::move(kept);
    // The remaining lines move up: of four lines holding 2, 0, 1 and 0 bars, the third becomes
    // index 1 and needs that index's frame.
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        m_lines[i]->setFrameRect(lineFrame(i));
    linesChanged(oldArea);
    return true;
}

// Works in three stages: put the bars in the project's item order, plan lines for them without
// touching the real ones, then apply just the differences. Returns false, with nothing redrawn,
// when the plan matches the present layout.
bool UITLProjectView::packLinesAfresh()
{
    std::vector<std::shared_ptr<UITLItemView>> current = itemViews();
    std::unordered_map<const TLItem*, std::size_t> byItem;
    for (std::size_t i = 0; i < current.size(); ++i)
        byItem.emplace(current[i]->kernelItem(), i);
    // Moving a bar out leaves a null in current, which marks it as taken for the pass over the
    // leftovers. If two bars share an item, byItem knows the first and the second ends up among
    // the leftovers.
    std::vector<std::shared_ptr<UITLItemView>> bars;
    bars.reserve(current.size());
    if (m_kernelProject)
        for (TLItem* item : m_kernelProject->getItems())
            if (const auto it = byItem.find(item); it != byItem.end() && current[it->second]) {
                bars.push_back(std::move(current[it->second]));
                byItem.erase(it);
            }
    // Bars the project does not list keep their order, after the others.
    for (auto& bar : current)
        if (bar)
            bars.push_back(std::move(bar));

    // First fit from the top. No two bars of a line share a day, so a
    // line's ranges ordered by start are ordered by finish too, and only
    // the last range starting on or before a finish can reach a start.
    std::vector<std::map<int64_t, int64_t>> ranges;
    std::vector<std::vector<std::size_t>> packed;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const int64_t start = bars[b]->startDate();
        // A finish before its start is raised to the start, so the search below does not meet a
        // reversed range.
        const int64_t finish = std::max(start, bars[b]->finishDate());
        std::size_t target = 0;
        for (; target < ranges.size(); ++target) {
            // With ranges 10 to 20 and 30 to 40, a bar from 22 to 28 looks back to the first range
            // and fits, since 20 < 22. A bar from 18 to 25 finds 20 >= 18 and goes on to the next
            // line. Touching counts as a clash, so a bar starting at 20 does not fit either.
            const auto after = ranges[target].upper_bound(finish);
            if (after == ranges[target].begin() || std::prev(after)->second < start)
                break;
        }
        if (target == ranges.size()) {
            ranges.emplace_back();
            packed.emplace_back();
        }
        ranges[target].emplace(start, finish);
        packed[target].push_back(b);
    }
    if (packed.empty())
        packed.emplace_back();

    // Only bars whose line changes move: a bar that keeps its line keeps
    // its place in it and its footnote, as with any other packing.
    std::unordered_map<const UITLItemView*, std::size_t> index;
    for (std::size_t b = 0; b < bars.size(); ++b)
        index.emplace(bars[b].get(), b);
    // The bars were collected from these same lines, so each entry is filled below and can later
    // be used as an index without a check for SIZE_MAX.
    std::vector<std::size_t> lineOf(bars.size(), SIZE_MAX);
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        for (const auto& bar : m_lines[i]->itemViews())
            lineOf[index.at(bar.get())] = i;
    std::vector<std::size_t> moving;
    for (std::size_t i = 0; i < packed.size(); ++i)
        for (const std::size_t b : packed[i])
            if (lineOf[b] != i)
                moving.push_back(b);
    // The line count matters too: with no bar moving, empty lines at the bottom still have to go.
    if (moving.empty() && packed.size() == m_lines.size())
        return false;

    const TLRect oldArea = globalFrame().insetBy(-5.0, -1.0);
    // addLine is not used here because it repositions the canvas's rows for each line;
    // linesChanged does that once at the end.
    while (m_lines.size() < packed.size()) {
        auto line = std::make_shared<UITLItemsLine>(this);
        m_lines.push_back(line);
        line->setFrameRect(lineFrame(m_lines.size() - 1));
    }
    // Bars leave their lines before any line takes them, so a line never
    // holds a bar that another line holds too.
    for (const std::size_t b : moving)
        m_lines[lineOf[b]]->removeItem(bars[b].get());
    for (std::size_t i = 0; i < packed.size(); ++i)
        for (const std::size_t b : packed[i])
            if (lineOf[b] != i)
                m_lines[i]->addItem(bars[b]);
    // The surplus lines are empty by now, because a bar on a line beyond the plan has a different
    // target and was moved above.
    if (m_lines.size() > packed.size())
        m_lines.resize(packed.size());
    linesChanged(oldArea);
    return true;
}

std::shared_ptr<UITLItemView> UITLProjectView::onNewItemForLine(UITLItemsLine* line, const TLPoint* point,
                                                                bool pointShouldBeCenter,
                                                                bool mayBePlacedInTheEndOfProject)
{
    UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    TLDocument* document = view ? view->kernelDocument() : nullptr;
    if (!line || !m_kernelProject || !document)
        return nullptr;
    const float w = metrics().itemPeriodWidth;
    // The width of a day on screen includes the zoom, so w divided by it is the inverse scale. At
    // half size, a 40 wide day measures 20 and the new item gets 2 days; at triple size, 1/3
    // rounds up to 1. A new bar thus stays at least about one unzoomed day wide.
    const double dayOnScreen = line->Local2Global(TLRect(0.0, 0.0, w, 0.0)).width;
    int64_t length = 1;
    if (dayOnScreen > 0.0) {
        const auto n = TLCanvasNumbers::toInt32(std::ceil(static_cast<float>(w / dayOnScreen)));
        length = n && *n > 0 ? *n : 1;
    }

    int64_t start = 0;
    if (point) {
        const double x = Global2LocalP(*point).x;
        const double dayIndex = std::floor(x / w);
        // Casting a double that does not fit an integer is undefined, hence the clamp; an infinite
        // or NaN index, as from a zero day width, becomes day 0.
        start = TLCanvasNumbers::addDays(document->getStartDate(),
                                         std::isfinite(dayIndex) ? static_cast<int64_t>(std::clamp(dayIndex, -1e15, 1e15)) : 0);
        // This tests the start and not the whole length. If the item's later days hit a bar,
        // applyLine still moves it to another line.
        if (mayBePlacedInTheEndOfProject && !line->checkForDateAvailability(start))
            start = TLCanvasNumbers::addDays(line->finishDate(), 1);
    } else {
        // An empty line's range is the current day, so the first item placed this way starts a day
        // later.
        start = TLCanvasNumbers::addDays(line->finishDate(), 1);
    }
    // Moves the start back by half the length in seconds: 3 days give 129600, a day and a half.
    if (pointShouldBeCenter)
        start = TLCanvasNumbers::addSeconds(start, -((length * kDay) / 2));

    auto* item = new TLItem(m_kernelProject);
    item->setTitle(view->localizedString("S_NEW_ITEM"));
    // The dates must be set before applyLine, which compares the bar's days with those of the
    // others.
    item->setStartDate(start);
    item->setFinishDate(TLCanvasNumbers::addDays(start, length));
    m_kernelProject->addChild(item);

    auto bar = std::make_shared<UITLItemView>(nullptr, item);
    applyLine(line, bar);
    bar->redraw();
    return bar;
}

void UITLProjectView::onFrameChanged(const TLRect& frame)
{
    if (m_titleView)
        m_titleView->setFrameRect(TLRect(0.0, 0.0, metrics().titleWidth, frame.height));
    for (const auto& line : m_lines) {
        // Only the width follows the row; a line's y and height come from lineFrame and are kept.
        TLRect r = line->frameRect();
        r.width = frame.width;
        line->setFrameRect(r);
    }
}

void UITLProjectView::draw(IDrawingSurface& surface)
{
    const TLRect r = globalFrame();
    const UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    TLRect area = r;
    // The title cell can lie outside the row's own frame, so both are joined before testing
    // whether the row needs drawing.
    if (m_titleView)
        area = area.unionWith(m_titleView->globalFrame());
    // The canvas keeps the footnotes of bars that are not drawn.
    if (view && !view->needsToDrawRect(area.insetBy(-5.0, -10.0)))
        return;
    TLDrawColor base = TLDrawColor::black();
    if (m_kernelProject) {
        const TLColor& c = m_kernelProject->getColor();
        // The project's opacity is left out on purpose of the fixed alphas set below, unlike in
        // the title cell, which uses it.
        base = TLDrawColor::rgb(c.red, c.green, c.blue);
    }
    surface.setFillColor(base.withAlpha(0.2));
    surface.fillRect(r);
    surface.setFillColor(base.withAlpha(0.25));
    surface.fillRect(TLRect(r.x, r.y, r.width, 1.0));
    surface.fillRect(TLRect(r.x, r.y + r.height - 1.0, r.width, 1.0));
    if (m_titleView)
        m_titleView->draw(surface);
    for (const auto& line : m_lines)
        line->draw(surface);
}

void UITLProjectView::drawServiceLayer(IDrawingSurface& surface)
{
    const UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    // The active row gets a band 3 high along its top and bottom, inside its frame. It is painted
    // before the lines' service layers, so the bars' controls stay on top.
    if (view && view->activeObject() == this) {
        const TLRect r = globalFrame();
        // The standard blue, taken in single precision.
        surface.setFillColor(TLDrawColor::rgb(0.0f, 0.0f, 1.0f, 0.25));
        surface.fillRect(TLRect(r.x, r.y, r.width, 3.0));
        surface.fillRect(TLRect(r.x, r.y + r.height - 3.0, r.width, 3.0));
    }
    if (m_titleView)
        m_titleView->drawServiceLayer(surface);
    for (const auto& line : m_lines)
        line->drawServiceLayer(surface);
}

bool UITLProjectView::mouseMoved(TLPoint point)
{
    // The line hovered last is told first, even if the pointer has left the row, so that it can
    // pass the move on to its last bar. If the pointer is still there, the loop below asks it
    // again.
    if (const auto last = m_lastHighlightedLine.lock())
        last->mouseMoved(point);
    if (!globalFrame().containsPoint(point))
        return false;
    for (const auto& line : m_lines) {
        if (line->mouseMoved(point)) {
            m_lastHighlightedLine = line;
            return true;
        }
    }
    return true;
}

ITouchable* UITLProjectView::findTouchableAtPoint(TLPoint point)
{
    const TLRect r = globalFrame();
    if (point.y < r.y || point.y > r.y + r.height)
        return nullptr;
    // The title is asked before the lines because a line accepts a point at any x within its
    // height, and would answer for the title cell too. A point in the margin between lines falls
    // through to the row itself.
    if (m_titleView)
        if (ITouchable* found = m_titleView->findTouchableAtPoint(point))
            return found;
    for (const auto& line : m_lines)
        if (ITouchable* found = line->findTouchableAtPoint(point))
            return found;
    return this;
}

ITouchable* UITLProjectView::findTouchableServiceAtPoint(TLPoint point)
{
    const TLRect r = globalFrame();
    if (point.y < r.y || point.y > r.y + r.height)
        return nullptr;
    if (m_titleView)
        if (ITouchable* found = m_titleView->findTouchableServiceAtPoint(point))
            return found;
    // Neighbouring lines reach 10 beyond their frames here, so their areas can overlap, and the
    // upper line is asked first.
    for (const auto& line : m_lines)
        if (ITouchable* found = line->findTouchableServiceAtPoint(point))
            return found;
    return nullptr;
}

void UITLProjectView::redraw()
{
    UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    if (!view)
        return;
    TLRect r = globalFrame();
    if (m_titleView)
        r = r.unionWith(m_titleView->globalFrame());
    view->redrawRect(r.insetBy(-5.0, -1.0));
}
