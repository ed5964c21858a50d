/*
 * Holds bars in the order they were added and keeps three things beside that list: a cached date
 * range, plain pointers to the bars whose parent link names this line, and positions sorted by
 * start date. Adding and removing bars refreshes the range, while a bar whose dates change in
 * place needs updateDates before the range is read again. Drawing uses the sorted positions to
 * find the bars near the drawn area, then paints them in list order. Mouse and touch queries go
 * through the bars in list order and stop at the first that answers.
 */
#include "canvas/UITLItemsLine.h"

#include <algorithm>
#include <cstdint>

#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemView.h"

UITLItemsLine::UITLItemsLine(TLCoordinatesAdapter* parent) : TLTouchable<TLCanvasElement>(parent)
{
    resetDatesToNow();
}

UITLItemsLine::~UITLItemsLine()
{
    // These pointers do not own the bars, so each bar's link is cut while the line still exists.
    // Resetting the slot to SIZE_MAX matters as well: linkBar turns away a bar with any other
    // slot, so a surviving bar could not be linked to its next line.
    for (UITLItemView* bar : m_linkedBars) {
        bar->clearParent();
        bar->m_lineLinkSlot = SIZE_MAX;
    }
}

void UITLItemsLine::linkBar(UITLItemView* itemView)
{
    // The slot doubles as the "is linked" flag. Linking twice does nothing, and a bar still linked
    // to another line must be unlinked there first.
    if (!itemView || itemView->m_lineLinkSlot != SIZE_MAX)
        return;
    itemView->m_lineLinkSlot = m_linkedBars.size();
    m_linkedBars.push_back(itemView);
}

void UITLItemsLine::unlinkBar(UITLItemView* itemView)
{
    if (!itemView)
        return;
    const std::size_t slot = itemView->m_lineLinkSlot;
    // An unlinked bar fails the range test with SIZE_MAX; a bar linked to another line fails the
    // identity test, since its slot counts in that line's list.
    if (slot >= m_linkedBars.size() || m_linkedBars[slot] != itemView)
        return;
    // The last bar fills the gap, so removal costs the same at any length: taking A out of A, B, C
    // leaves C, B with C's slot now 0. If the bar is itself the last, it is copied onto itself,
    // which is why its slot is set to SIZE_MAX after this step and not before.
    m_linkedBars[slot] = m_linkedBars.back();
    m_linkedBars[slot]->m_lineLinkSlot = slot;
    m_linkedBars.pop_back();
    itemView->m_lineLinkSlot = SIZE_MAX;
}

void UITLItemsLine::resetDatesToNow()
{
    const UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    // Without a canvas the range becomes 0, the unset value that widenDatesWith replaces.
    const int64_t now = view ? view->now() : 0;
    m_startDate = now;
    m_finishDate = now;
}

bool UITLItemsLine::hasIntersectionsWith(const UITLItemView* itemView) const
{
    if (!itemView)
        return false;
    return std::any_of(m_itemViews.begin(), m_itemViews.end(),
                       [itemView](const auto& other) { return itemView->isIntersectedWith(other.get()); });
}

bool UITLItemsLine::checkForDateAvailability(int64_t date) const
{
    // This shortcut relies on the cached range covering the bars; a stale range would report a
    // taken date as free.
    if (m_startDate > date || m_finishDate < date)
        return true;
    for (const auto& bar : m_itemViews) {
        const int64_t start = bar->startDate();
        const int64_t finish = bar->finishDate();
        // Both ends count as covered: a bar from 100 to 200 blocks 100, 150 and 200, but not 201.
        if (start == date || finish == date || (start < date && finish > date))
            return false;
    }
    return true;
}

void UITLItemsLine::widenDatesWith(const UITLItemView& itemView)
{
    const int64_t start = itemView.startDate();
    const int64_t finish = itemView.finishDate();
    // Zero has to be tested for separately: with a range of 0 to 0 and a bar from 500 to 900, 500
    // is not below 0, so the start would otherwise stay at 0.
    if (start < m_startDate || m_startDate == 0)
        m_startDate = start;
    if (finish > m_finishDate || m_finishDate == 0)
        m_finishDate = finish;
}

void UITLItemsLine::addItem(const std::shared_ptr<UITLItemView>& itemView)
{
    if (!itemView)
        return;
    // The range of an empty line is the current time, which no bar covers, so the first bar
    // replaces it instead of widening it.
    if (m_itemViews.empty()) {
        m_startDate = itemView->startDate();
        m_finishDate = itemView->finishDate();
    } else {
        widenDatesWith(*itemView);
    }
    // A former line is not told here. Callers remove the bar from it first, or two lines would
    // hold the same bar.
    m_itemViews.push_back(itemView);
    itemView->setParent(this);
}

void UITLItemsLine::removeItem(const UITLItemView* itemView)
{
    // Keep the bar alive until the list no longer refers to it.
    std::shared_ptr<UITLItemView> keep;
    const auto it = std::find_if(m_itemViews.begin(), m_itemViews.end(),
                                 [itemView](const auto& bar) { return bar.get() == itemView; });
    if (it == m_itemViews.end())
        return;
    keep = *it;
    m_itemViews.erase(it);
    // The canvas's list of bars must not outlive this one.
    if (UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView()))
        view->invalidateFootnotes();
    if (!m_itemViews.empty())
        updateDates();
    else
        // An empty line offers the current day again, like a new one, so a
        // bar placed after "the line's last bar" lands after today.
        resetDatesToNow();
}

void UITLItemsLine::updateDates()
{
    if (m_itemViews.empty())
        return;
    // Starting over from the first bar lets the range shrink as well as grow.
    m_startDate = m_itemViews.front()->startDate();
    m_finishDate = m_itemViews.front()->finishDate();
    for (std::size_t i = 1; i < m_itemViews.size(); ++i)
        widenDatesWith(*m_itemViews[i]);
}

void UITLItemsLine::draw(IDrawingSurface& surface)
{
    // Badges, outlines and shadows reach this far beyond a bar's frame.
    constexpr double kReach = 30.0;
    const UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    const TLRect* area = view ? view->drawingArea() : nullptr;
    if (!area || m_itemViews.size() < 16) {
        for (const auto& bar : m_itemViews)
            bar->draw(surface);
        return;
    }
    const TLRect r = globalFrame();
    // A line at y 100 and 20 high is skipped for an area starting at y 200, because 120 lies above
    // 200 - 30.
    if (r.y > area->y + area->height + kReach || r.y + r.height < area->y - kReach)
        return;
    if (m_byStartGeneration != view->layoutGeneration() || m_byStart.size() != m_itemViews.size()) {
        // No two bars of a line share a day: start order is screen order.
        const auto byStart = [this](uint32_t a, uint32_t b) {
            return m_itemViews[a]->startDate() < m_itemViews[b]->startDate();
        };
        // Of the same size, the index still holds every position once; a
        // push moves bars along without changing their order.
        if (m_byStart.size() != m_itemViews.size()) {
            m_byStart.resize(m_itemViews.size());
            for (uint32_t i = 0; i < m_byStart.size(); ++i)
                m_byStart[i] = i;
            std::sort(m_byStart.begin(), m_byStart.end(), byStart);
        } else if (!std::is_sorted(m_byStart.begin(), m_byStart.end(), byStart)) {
            std::sort(m_byStart.begin(), m_byStart.end(), byStart);
        }
        m_byStartGeneration = view->layoutGeneration();
    }
    const double left = area->x - kReach;
    const double right = area->x + area->width + kReach;
    // The binary search needs right edges to ascend along the index, which follows from start
    // order when bars share no day. With the area at x 0, a bar ending at -31 is passed over and
    // one ending at -30 is kept.
    auto it = std::partition_point(m_byStart.begin(), m_byStart.end(), [&](uint32_t i) {
        const TLRect f = m_itemViews[i]->globalFrame();
        return f.x + f.width < left;
    });
    std::vector<uint32_t> shown;
    for (; it != m_byStart.end() && m_itemViews[*it]->globalFrame().x <= right; ++it)
        shown.push_back(*it);
    // In the line's own order, as when every bar is drawn.
    std::sort(shown.begin(), shown.end());
    for (uint32_t i : shown)
        m_itemViews[i]->draw(surface);
}

void UITLItemsLine::drawServiceLayer(IDrawingSurface& surface)
{
    for (const auto& bar : m_itemViews)
        bar->drawServiceLayer(surface);
}

bool UITLItemsLine::mouseMoved(TLPoint point)
{
    // Only a canvas that takes the mouse tracks hover.
    if (!dynamic_cast<ITouchable*>(documentView()))
        return false;
    // The bar hovered last hears of the move first, even when the pointer has left the line, so it
    // can notice that it is no longer under it. The weak pointer simply yields nothing once that
    // bar is gone.
    if (const auto last = m_lastHighlightedItem.lock())
        last->mouseMoved(point);
    if (!globalFrame().containsPoint(point))
        return false;
    for (const auto& bar : m_itemViews) {
        if (bar->mouseMoved(point)) {
            m_lastHighlightedItem = bar;
            return true;
        }
    }
    // A point on the line but on no bar still counts as handled.
    return true;
}

ITouchable* UITLItemsLine::findTouchableAtPoint(TLPoint point)
{
    const TLRect r = globalFrame();
    // Only the height is tested, so points left or right of the frame still reach the bars, and
    // the line itself answers when none of them does.
    if (point.y < r.y || point.y > r.y + r.height)
        return nullptr;
    for (const auto& bar : m_itemViews)
        if (ITouchable* found = bar->findTouchableAtPoint(point))
            return found;
    return this;
}

ITouchable* UITLItemsLine::findTouchableServiceAtPoint(TLPoint point)
{
    // The negative inset widens the frame by 20 sideways and 10 up and down, so controls that
    // stick out past a bar can still be hit.
    if (!globalFrame().insetBy(-20, -10).containsPoint(point))
        return nullptr;
    for (const auto& bar : m_itemViews)
        if (ITouchable* found = bar->findTouchableServiceAtPoint(point))
            return found;
    return nullptr;
}

