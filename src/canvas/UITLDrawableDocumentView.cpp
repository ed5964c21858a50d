/*
 * Stacks one row per project below the other, turns dates into offsets, scales the width by a zoom
 * and paints the rows and connectors that reach a dirty area. A larger zoom means narrower days,
 * so the zoom divides widths. Data starts at setKernelDocument, then prepareUI builds rows,
 * connectors and grid; later changes go through setZoom, setFrameSize or repositionAllProjects,
 * which call one another and rely on a guard in setFrameSize to end the circle. Drawing first
 * settles which bars are footnotes, using a list of bars sorted by length, and finds connectors
 * through an index of row positions that is rebuilt when it no longer matches.
 */
#include "canvas/UITLDrawableDocumentView.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "canvas/ITLDocumentViewHost.h"
#include "canvas/ITLPictureRenderer.h"
#include "canvas/TLCanvasNumbers.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLGridView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "Serialization/TLImage.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "kernel/TLStyle.h"
#include "platform/IClock.h"
#include "platform/IDrawingSurface.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLSystemClock.h"

namespace {
constexpr double kDay = 86400.0;

// Built on first use and kept for the life of the program, so style() can hand out a reference to
// it when there is no document or the document has no style.
const TLStyle& defaultStyle()
{
    static const TLStyle style;
    return style;
}
}  // namespace

UITLDrawableDocumentView::UITLDrawableDocumentView(const TLPlatformServices& services, const TLRect& frame)
    : m_services(services),
      m_itemsCache(std::make_unique<UITLViewItemsCache>(services.notifications, services.scheduler)),
      m_dependencyBuilder(std::make_unique<TLDependencyBuilder>(this)),
      m_frame(frame)
{
    // Bounds come before the zoom because setZoom works out the zoom to fit, which may read the
    // visible width.
    setViewBounds(TLRect(0.0, 0.0, frame.width, frame.height));
    setZoom(1.0f);
}

UITLDrawableDocumentView::~UITLDrawableDocumentView()
{
    // Rows go before the cache their bars leave.
    m_projectViews.clear();
    m_gridView.reset();
}

UITLDrawableDocumentView* UITLDrawableDocumentView::from(TLCanvasRootAdapter* root)
{
    return root ? root->drawableDocumentView() : nullptr;
}

const UITLDrawableDocumentView* UITLDrawableDocumentView::from(const TLCanvasRootAdapter* root)
{
    return root ? root->drawableDocumentView() : nullptr;
}

// Without a localizer the answer is an empty string, not the key.
std::string UITLDrawableDocumentView::localizedString(const std::string& key) const
{
    return m_localizer ? m_localizer(key) : std::string();
}

int64_t UITLDrawableDocumentView::now() const
{
    return m_services.clock ? m_services.clock->now() : TLSystemClock::shared().now();
}

// The document is stored first because style() reads it to produce the metrics. No rows are made
// here; that is left to prepareUI.
void UITLDrawableDocumentView::setKernelDocument(TLDocument* document)
{
    m_kernelDocument = document;
    setMetrics(TLCanvasMetrics::fromStyle(style()));
    // Rows of an earlier document lay their cells out with the new metrics.
    for (const auto& row : m_projectViews)
        row->setFrameRect(row->frameRect());
}

const TLStyle& UITLDrawableDocumentView::style() const
{
    const TLStyle* s = m_kernelDocument ? m_kernelDocument->getStyle() : nullptr;
    return s ? *s : defaultStyle();
}

// Expects a document to be set and appends one row for each of its projects, so rows already
// present would stay in front of the new ones.
void UITLDrawableDocumentView::prepareUI()
{
    if (!m_kernelDocument)
        return;
    for (TLProject* project : m_kernelDocument->getProjects())
        pushProjectView(std::make_shared<UITLProjectView>(this, project));
    // While this flag is down, repositionAllProjects returns early, so the pushes above do not lay
    // out the growing list again and again. Raising it here lets the next call place all rows in
    // one pass, before the connectors between their bars are set up.
    m_viewInitialized = true;
    repositionAllProjects();
    m_dependencyBuilder->postInit();
    initGrid();
}

void UITLDrawableDocumentView::initGrid()
{
    if (!m_kernelDocument)
        return;
    m_gridView = std::make_unique<UITLGridView>(this, m_kernelDocument);
    m_gridView->setFrameRect(m_frame);
    m_gridView->setGridDimension(m_gridDimension);
}

// Each limit belongs to the coarser step: 1.49 still gives days, 1.5 gives months, 13 gives
// quarters and 50 gives years.
TLGridDimension UITLDrawableDocumentView::gridDimensionForZoom(float zoom)
{
    if (zoom < 1.5f)
        return TLGridDimensionDay;
    if (zoom < 13.0f)
        return TLGridDimensionMonth;
    if (zoom < 50.0f)
        return TLGridDimensionQuarter;
    return TLGridDimensionYear;
}

// Takes any value and keeps the one saneZoom returns. The zoom factor, grid step and zoom to fit
// are refreshed even when the zoom stays the same, since the span or visible width may have
// changed in between.
void UITLDrawableDocumentView::setZoom(float value)
{
    const float z = TLCanvasNumbers::saneZoom(value);
    const float previous = m_zoomValue;
    m_zoomValue = z;
    setZoomFactor(z);
    m_gridDimension = gridDimensionForZoom(z);
    if (m_gridView)
        m_gridView->setGridDimension(m_gridDimension);
    m_zoomToFit = calcZoomToFit();
    // A previous zoom of 0 means none was set yet, so there is no size to bring up to date; an
    // equal zoom leaves the size as it is.
    if (previous == 0.0f || previous == z)
        return;
    updateDocumentSize();
}

// Size in view coordinates: only the day columns shrink with the zoom, while the title, the
// margins and the whole height do not. With 10 columns of width 30, zoom 1 adds 300 to the fixed
// width and zoom 2 adds 150.
TLSize UITLDrawableDocumentView::calcContentSizeForZoom(float zoom) const
{
    if (!m_kernelDocument)
        return TLSize(0.0, 0.0);
    const TLCanvasMetrics& m = metrics();
    const float z = TLCanvasNumbers::saneZoom(zoom);
    // One margin above each row and one below the last, hence the row count plus one: three rows
    // take four margins.
    double height = m.gridPeriodHeight + m.projectVMargin * static_cast<double>(m_projectViews.size() + 1) +
                    m.gridPeriodVMargin;
    for (const auto& row : m_projectViews)
        height += m.heightForLines(row->linesNumber());

    // The span is stretched to take in today, so a plan wholly in the past or future still leaves
    // room for the today line.
    const int64_t today = startOfDay(now());
    const int64_t first = std::min(m_kernelDocument->getStartDate(), today);
    const int64_t last = std::max(m_kernelDocument->getFinishDate(), today);
    // Whole days between the ends plus one, so that the last day gets a column too: a span of 2.5
    // days gives 3, and a span of 0 gives 1. Subtracting as doubles keeps far apart dates from
    // overflowing.
    const float days = static_cast<float>(std::trunc((static_cast<double>(last) - static_cast<double>(first)) / kDay) + 1.0);
    const double width = m.titleWidth + 2.0 * m.projectHMargin + m.itemPeriodWidth * days / z;
    return TLSize(width, height);
}

TLRect UITLDrawableDocumentView::visibleRect() const
{
    return m_host ? m_host->visibleRect() : boundsRect();
}

// Solves the width formula for the zoom: the day columns at zoom 1 divided by the room left beside
// the fixed parts. With a fixed width of 200, a content width of 2200 at zoom 1 and 1200 visible,
// the fit is 2000 / 1000 = 2.
float UITLDrawableDocumentView::calcZoomToFit() const
{
    if (!m_kernelDocument)
        return 1.0f;
    const TLCanvasMetrics& m = metrics();
    const double fixed = m.titleWidth + 2.0 * m.projectHMargin;
    const double visible = visibleRect().width;
    // A view not shown yet has no width to fit into.
    if (!(visible > fixed))
        return 1.0f;
    const float fit = static_cast<float>((calcContentSizeForZoom(1.0f).width - fixed) / (visible - fixed));
    return TLCanvasNumbers::saneZoom(fit);
}

// setZoom stores a fresh zoom to fit, so the rescale in the second call multiplies by 1 unless
// resizing has changed the visible width meanwhile; then it corrects the zoom for the new width.
void UITLDrawableDocumentView::fitDocument()
{
    setZoom(calcZoomToFit());
    updateContentWhenDocBoundsChanged(true);
}

// Spreading the fingers, a positive value, lowers the zoom: 4 with a magnification of 0.25 becomes
// 3. Values that are not finite are dropped before they can reach the zoom.
void UITLDrawableDocumentView::magnifyWithEvent(double magnification)
{
    if (!std::isfinite(magnification))
        return;
    const float z = static_cast<float>(zoom());
    float next = static_cast<float>(z - magnification * z);
    next = std::min(next, calcZoomToFit());
    // The lower limit is applied last, so it wins when the zoom to fit is below 1.
    next = std::max(next, 1.0f);
    setZoom(next);
}

// The width follows the content both ways, but the height never drops below the present frame; a
// smaller height is accepted by applyDocSizeFor.
void UITLDrawableDocumentView::updateDocumentSize()
{
    const TLSize content = calcContentSizeForZoom(static_cast<float>(zoom()));
    setFrameSize(TLSize(content.width, std::max(content.height, m_frame.height)));
}

// Looks only at the height and keeps the present width. A larger height is taken as it is, a
// smaller one stops at the content: with a frame of 800 and content of 600, asking for 700 gives
// 700 and asking for 500 gives 600.
void UITLDrawableDocumentView::applyDocSizeFor(const TLSize& size)
{
    if (size.height == m_frame.height)
        return;
    const double contentHeight = calcContentSizeForZoom(static_cast<float>(zoom())).height;
    const double height = size.height > m_frame.height ? size.height : std::max(contentHeight, size.height);
    setFrameSize(TLSize(m_frame.width, height));
}

void UITLDrawableDocumentView::updateContentWhenDocBoundsChanged(bool rescale)
{
    // m_zoomToFit still holds the fit of the last setZoom, so the quotient tells how far the fit
    // has moved since. With an old fit of 4, a zoom of 2 and a new fit of 6, the zoom becomes 3,
    // still half the fit. The check keeps a zero or infinite old fit out of the division.
    if (rescale && std::isfinite(m_zoomToFit) && m_zoomToFit > 0.0f) {
        // Keep the detail relative to the fit when the width or span changes.
        setZoom(calcZoomToFit() / m_zoomToFit * static_cast<float>(zoom()));
    }
    if (m_gridView)
        m_gridView->updateGrid();
    widenRows();
}

void UITLDrawableDocumentView::widenRows()
{
    // A zoom leaves the rows' width (in document coordinates) as it was:
    // rows already that wide keep their cells and lines, untouched.
    const float width = widthOfProjects();
    for (const auto& row : m_projectViews) {
        TLRect r = row->frameRect();
        if (r.width == width)
            continue;
        r.width = width;
        row->setFrameRect(r);
    }
}

// Gives each row its place from the top down, then resizes the canvas and asks for as little
// redrawing as it can. Needed after rows are added, removed or reordered, or when a row's line
// count changes.
void UITLDrawableDocumentView::repositionAllProjects()
{
    invalidateFootnotes();
    if (!m_viewInitialized)
        return;
    const TLCanvasMetrics& m = metrics();
    const float width = widthOfProjects();
    // Taken before updateDocumentSize below can change the bounds.
    const double oldHeight = boundsRect().height;
    double y = m.gridPeriodHeight;
    // Rows above the first one that moves or changes its size look as they
    // did: only from there down needs drawing again.
    double changedFrom = -1.0;
    for (const auto& row : m_projectViews) {
        y += m.projectVMargin;
        const TLRect frame(0.0, y, width, m.heightForLines(row->linesNumber()));
        // Must be copied before setFrameRect overwrites it. The smaller of the old and new top is
        // kept, so both the place the row left and the one it takes are covered.
        const TLRect before = row->frameRect();
        if (changedFrom < 0.0 && before != frame)
            changedFrom = std::min(before.y, frame.y);
        row->setFrameRect(frame);
        // Reads the height back from the row instead of using the one asked for, so a row that
        // settles on another height still pushes the next ones correctly.
        y += row->frameRect().height;
    }
    updateDocumentSize();
    // No frame changed, yet the caller may have altered what the rows show, so everything is
    // marked.
    if (changedFrom < 0.0) {
        redraw();
        return;
    }
    // In view coordinates, with the bars' badges that reach above their
    // row; a canvas grown shorter still shows what lay below its new end.
    const TLRect bounds = boundsRect();
    const double top = std::max(0.0, Local2GlobalP(TLPoint(0.0, changedFrom)).y - 20.0);
    const double bottom = std::max(bounds.height, oldHeight);
    redrawRect(TLRect(bounds.x, top, bounds.width, bottom - top));
}

void UITLDrawableDocumentView::pushProjectView(const std::shared_ptr<UITLProjectView>& projectView)
{
    if (!projectView)
        return;
    m_projectViews.push_back(projectView);
    repositionAllProjects();
}

// Searches the rows in order and returns null when none matches; rows without a project are passed
// over. The row stays owned by the list.
UITLProjectView* UITLDrawableDocumentView::projectWithID(const std::string& projectID) const
{
    for (const auto& row : m_projectViews)
        if (row->kernelProject() && row->kernelProject()->getID() == projectID)
            return row.get();
    return nullptr;
}

// In document coordinates, so the zoom plays no part. Unlike calcContentSizeForZoom it counts
// neither today nor the extra last column.
float UITLDrawableDocumentView::widthOfProjects() const
{
    return metrics().itemPeriodWidth * static_cast<float>(numberOfDays());
}

// Whole days between start and finish, whichever comes first: 36 hours count as 1. The difference
// is taken in doubles and clamped, so extreme dates cannot overflow the result.
int32_t UITLDrawableDocumentView::numberOfDays() const
{
    if (!m_kernelDocument)
        return 0;
    const double span = std::fabs(static_cast<double>(m_kernelDocument->getFinishDate()) -
                                  static_cast<double>(m_kernelDocument->getStartDate()));
    return TLCanvasNumbers::clampToInt32(std::trunc(span / kDay));
}

// Measured from the document's start, without the title width; earlier dates give negative
// offsets. Parts of a day count: with days 20 wide, 36 hours after the start lies at 30, or at 15
// with useZoom and a zoom of 2.
float UITLDrawableDocumentView::dateToOffset(int64_t date, bool useZoom) const
{
    if (!m_kernelDocument)
        return 0.0f;
    const double days = (static_cast<double>(date) - static_cast<double>(m_kernelDocument->getStartDate())) / kDay;
    const float offset = static_cast<float>(metrics().itemPeriodWidth * days);
    return useZoom ? offset / static_cast<float>(zoom()) : offset;
}

// Null without a renderer. The two axes are scaled separately to fill a square, so a canvas that
// is not square comes out stretched or squeezed. Sides are at least 1, which keeps an empty canvas
// from dividing by zero.
std::unique_ptr<TLImage> UITLDrawableDocumentView::generatePreview()
{
    if (!m_pictureRenderer)
        return nullptr;
    const TLRect bounds = boundsRect();
    const double width = std::max(1.0, std::ceil(bounds.width));
    const double height = std::max(1.0, std::ceil(bounds.height));
    // Drawn at the size it is kept at, never at full size and shrunk.
    const TLSize pixels(kPreviewPixels, kPreviewPixels);
    return m_pictureRenderer->renderPicture(pixels, pixels, kPreviewPixels / width, kPreviewPixels / height,
                                            [this, bounds](IDrawingSurface& surface) {
                                                m_drawingPicture = true;
                                                drawRect(surface, bounds);
                                                m_drawingPicture = false;
                                            });
}

void UITLDrawableDocumentView::redrawRect(const TLRect& rect)
{
    // What the window does not show is drawn when it comes into view; a
    // push down a long chain marks bars all over the plan.
    if (m_host && rect.intersects(m_host->visibleRect()))
        m_host->setNeedsDisplay(rect);
}

// Outside drawRect there is no dirty area to test against, so the answer is yes.
bool UITLDrawableDocumentView::needsToDrawRect(const TLRect& rect) const
{
    return !m_drawing || m_dirtyRect.intersects(rect);
}

// Lists every bar that has an item, shortest first, with equal lengths in drawing order. Used when
// refreshBarsByLength cannot bring the old list up to date.
void UITLDrawableDocumentView::rebuildBarsByLength()
{
    m_barsByLength.clear();
    uint32_t order = 0;
    for (const auto& row : m_projectViews)
        for (const auto& line : row->lines())
            for (const auto& bar : line->itemViews())
                if (bar->kernelItem())
                    m_barsByLength.push_back(BarByLength{bar->finishDate() - bar->startDate(), order++, bar.get(),
                                                         bar->footnoteSequence(),
                                                         registrationStamp(bar->footnoteRegistered())});
    std::sort(m_barsByLength.begin(), m_barsByLength.end(), [](const BarByLength& a, const BarByLength& b) {
        return a.length != b.length ? a.length < b.length : a.drawOrder < b.drawOrder;
    });
    // Raised before the places are written, so a place stamped for an earlier list is recognised
    // as outdated.
    ++m_barsEpoch;
    indexBarsByLength(0, m_barsByLength.size());
}

// Tells the bars in the half-open range where their entries now are. Every move within the list
// must be followed by this, or refreshBarsByLength would find the wrong entry.
void UITLDrawableDocumentView::indexBarsByLength(std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        m_barsByLength[i].bar->setLengthEntry(m_barsEpoch, i);
}

// Updates the sorted list in place, which is cheaper than a rebuild when few lengths changed.
// False means the caller must rebuild; entries may be half updated by then, which does no harm
// because the rebuild clears them.
bool UITLDrawableDocumentView::refreshBarsByLength()
{
    if (m_barsByLength.empty())
        return false;
    m_lengthChanged.clear();
    std::size_t seen = 0;
    uint32_t order = 0;
    for (const auto& row : m_projectViews)
        for (const auto& line : row->lines())
            for (const auto& barRef : line->itemViews()) {
                const UITLItemView* bar = barRef.get();
                const TLItem* item = bar->kernelItem();
                if (!item)
                    continue;
                // A bar new to the list, or one whose place belongs to an
                // older list, cannot be looked up.
                const std::size_t index = bar->lengthEntry();
                if (bar->lengthListEpoch() != m_barsEpoch || index >= m_barsByLength.size())
                    return false;
                BarByLength& entry = m_barsByLength[index];
                if (entry.bar != bar)
                    return false;
                entry.drawOrder = order++;
                entry.sequence = bar->footnoteSequence();
                // Asks the cache as well as the bar, since the list may have lost the footnote
                // while the bar still carries its flag.
                entry.registeredEpoch =
                    registrationStamp(bar->footnoteFlag() && m_itemsCache->hasFootnoteSequence(entry.sequence));
                const int64_t length = item->getFinishDate() - item->getStartDate();
                if (length != entry.length) {
                    entry.length = length;
                    m_lengthChanged.push_back(bar);
                }
                ++seen;
            }
    // A bar gone from the lines leaves its entry behind.
    if (seen != m_barsByLength.size())
        return false;
    if (m_lengthChanged.empty())
        return true;
    const auto byLength = [](const BarByLength& a, const BarByLength& b) { return a.length < b.length; };
    // Each slide may walk the whole list, so beyond 32 changes one full sort is used instead. This
    // order ignores drawing order among equal lengths; settleFootnotes sorts its additions by
    // drawing order itself.
    if (m_lengthChanged.size() > 32) {
        std::sort(m_barsByLength.begin(), m_barsByLength.end(), byLength);
        indexBarsByLength(0, m_barsByLength.size());
        return true;
    }
    // Each changed entry slides to its new place; the entries it passes
    // shift by one. Two changed entries side by side can stop each other
    // short, which the check afterwards mends.
    for (const UITLItemView* bar : m_lengthChanged) {
        // Read anew for each bar, because earlier slides may have shifted its entry.
        const std::size_t index = bar->lengthEntry();
        std::size_t at = index;
        while (at > 0 && m_barsByLength[at - 1].length > m_barsByLength[index].length)
            --at;
        while (at + 1 < m_barsByLength.size() && m_barsByLength[at + 1].length < m_barsByLength[index].length)
            ++at;
        const auto first = m_barsByLength.begin();
        // Towards the front: in lengths 1, 3, 5, 2 with the last one changed, index is 3 and at is
        // 1. The rotation gives 1, 2, 3, 5, and places 1 to 3 are written again.
        if (at < index) {
            std::rotate(first + static_cast<std::ptrdiff_t>(at), first + static_cast<std::ptrdiff_t>(index),
                        first + static_cast<std::ptrdiff_t>(index + 1));
            indexBarsByLength(at, index + 1);
        } else if (at > index) {
            // Towards the back: in 7, 2, 3 with the first one changed, at becomes 2 and the
            // rotation gives 2, 3, 7. The moved entry ends at place at, so the range to index
            // reaches at + 1.
            std::rotate(first + static_cast<std::ptrdiff_t>(index), first + static_cast<std::ptrdiff_t>(index + 1),
                        first + static_cast<std::ptrdiff_t>(at + 1));
            indexBarsByLength(index, at + 1);
        }
    }
    if (!std::is_sorted(m_barsByLength.begin(), m_barsByLength.end(), byLength)) {
        std::sort(m_barsByLength.begin(), m_barsByLength.end(), byLength);
        indexBarsByLength(0, m_barsByLength.size());
    }
    return true;
}

// A binary search, right only while the list is sorted by length and the bars that count as
// footnotes all stand before those that do not. It must therefore run after the list has been
// refreshed or rebuilt.
std::size_t UITLDrawableDocumentView::footnotePrefixLength() const
{
    // Asked of the bars themselves, so the answer is exactly theirs.
    const auto end = std::partition_point(m_barsByLength.begin(), m_barsByLength.end(),
                                          [](const BarByLength& entry) { return entry.bar->isFootnote(); });
    return static_cast<std::size_t>(end - m_barsByLength.begin());
}

// Brings the cache in line with m_footnotePrefix for entries in the half-open range: those before
// the prefix must be registered, the others not. Entries already in the right state cost nothing
// more. The prefix has to be set before the call.
void UITLDrawableDocumentView::settleFootnotes(std::size_t from, std::size_t to)
{
    // Kept between calls: a zoom drops up to every bar's entry, and fresh
    // pages for that each time cost more than the loop.
    std::vector<uint64_t>& removed = m_removedFootnotes;
    removed.clear();
    // Points into m_barsByLength, which must not grow or be reordered until the last loop is done.
    std::vector<BarByLength*> added;
    for (std::size_t i = from; i < to; ++i) {
        BarByLength& entry = m_barsByLength[i];
        const bool footnote = i < m_footnotePrefix;
        if (footnote == isRegistered(entry))
            continue;
        if (footnote) {
            added.push_back(&entry);
        } else {
            // The bar reads itself unregistered once its entry is gone.
            removed.push_back(entry.sequence);
            entry.registeredEpoch = 0;
        }
    }
    // New footnotes join the list in drawing order, as if every bar drew.
    std::sort(added.begin(), added.end(),
              [](const BarByLength* a, const BarByLength* b) { return a->drawOrder < b->drawOrder; });
    // Views of the items' own identifiers: the list copies them once.
    std::vector<std::string_view> ids;
    ids.reserve(added.size());
    for (const BarByLength* entry : added)
        ids.push_back(entry->bar->kernelItem()->getID());
    std::vector<uint64_t> sequences;
    // Removals and additions go over in one call. The new sequences are matched to the bars by
    // position below, so ids must keep the order of added.
    m_itemsCache->applyFootnoteChanges(removed, ids, sequences);
    for (std::size_t i = 0; i < added.size(); ++i) {
        added[i]->bar->setFootnoteRegistered(true, sequences[i]);
        added[i]->sequence = sequences[i];
        added[i]->registeredEpoch = m_registrationEpoch;
    }
}

// Runs at the start of each draw and does nothing when neither bars nor zoom changed since the
// last one. Stale bars cost a pass over the whole list, a mere zoom only the entries whose state
// can have changed.
void UITLDrawableDocumentView::updateFootnoteBookkeeping()
{
    if (m_barsStale) {
        m_barsStale = false;
        if (!refreshBarsByLength())
            rebuildBarsByLength();
        m_footnotePrefix = footnotePrefixLength();
        m_settledZoom = static_cast<float>(zoom());
        settleFootnotes(0, m_barsByLength.size());
        return;
    }
    if (m_settledZoom == static_cast<float>(zoom()))
        return;
    m_settledZoom = static_cast<float>(zoom());
    const std::size_t before = m_footnotePrefix;
    m_footnotePrefix = footnotePrefixLength();
    // Zoomed in past every footnote, and the list holds only ours: drop it
    // whole instead of entry by entry.
    if (m_footnotePrefix == 0 && before > 0 && m_itemsCache->footnoteCount() == before) {
        m_itemsCache->removeAllFootnotes();
        // Moving the epoch on puts the stamps of all entries out of date at once, so none has to
        // be visited.
        ++m_registrationEpoch;
        return;
    }
    // Only entries between the old and new prefix change sides. From 40 to 55, entries 40 to 54
    // are added; from 55 back to 40, the same ones are removed.
    settleFootnotes(std::min(before, m_footnotePrefix), std::max(before, m_footnotePrefix));
}

// Paints from back to front: background, grid, rows, connectors, then the today line over them
// all. The footnotes are settled first, so the rows draw with this zoom's state.
void UITLDrawableDocumentView::drawRect(IDrawingSurface& surface, const TLRect& dirty)
{
    if (!m_kernelDocument)
        return;
    updateFootnoteBookkeeping();
    // From here until the flag falls, needsToDrawRect tests against this dirty area.
    m_drawing = true;
    m_dirtyRect = dirty;
    surface.saveState();
    surface.setFillColor(TLDrawingHelpers::colorWithTLColor(style().documentBackgroundColor()));
    surface.fillRect(boundsRect());
    if (m_gridView)
        m_gridView->draw(surface, &dirty);
    // Rows lie one below the other: start at the first that reaches the
    // area (with its title cell and the bars' badges above it).
    const double top = dirty.y - 20.0;
    auto first = std::partition_point(m_projectViews.begin(), m_projectViews.end(), [&](const auto& row) {
        const TLRect r = row->globalFrame();
        return r.y + r.height < top;
    });
    const double bottom = dirty.y + dirty.height + 20.0;
    for (auto it = first; it != m_projectViews.end() && (*it)->globalFrame().y <= bottom; ++it)
        (*it)->draw(surface);
    for (UITLDependencyView* connector : connectorsNear(dirty))
        connector->draw(surface);
    if (m_gridView)
        m_gridView->drawTodayLine(surface, now());
    surface.restoreState();
    m_drawing = false;
}

// Notes for every connector the first and last row position it joins, so bars in rows 5 and 2 give
// the pair 2 and 5. The rows are found by going from the bar to its line and on to that line's
// parent.
void UITLDrawableDocumentView::indexConnectorRows()
{
    std::unordered_map<const TLCoordinatesAdapter*, uint32_t> positions;
    m_indexedRows.clear();
    for (const auto& row : m_projectViews) {
        positions.emplace(row.get(), static_cast<uint32_t>(m_indexedRows.size()));
        m_indexedRows.push_back(row.get());
    }
    // A bar off every listed row (or gone) could be anywhere.
    const auto rowOf = [&](const UITLItemView* bar, uint32_t unknown) {
        const TLCoordinatesAdapter* line = bar ? bar->parent() : nullptr;
        const auto it = positions.find(line ? line->parent() : nullptr);
        return it == positions.end() ? unknown : it->second;
    };
    m_connectorRows.clear();
    for (const auto& connector : m_dependencyBuilder->connectors()) {
        const auto from = connector->fromItem();
        const auto to = connector->toItem();
        const uint32_t a = rowOf(from.get(), UINT32_MAX);
        const uint32_t b = rowOf(to.get(), UINT32_MAX);
        ConnectorRows entry{std::min(a, b), std::max(a, b), connector.get()};
        // The widest possible span, which keeps such a connector in the result wherever a row
        // begins above the area's bottom.
        if (a == UINT32_MAX || b == UINT32_MAX)
            entry = ConnectorRows{0, UINT32_MAX, connector.get()};
        m_connectorRows.push_back(entry);
    }
    // Remembered so that connectorsNear notices when the builder's connectors have changed.
    m_indexedConnectors = m_dependencyBuilder->generation();
    m_connectorRowsStale = false;
}

// Returns the connectors that may paint in the area, in the builder's order. The result is a
// member that is filled again by the next call, so use it before asking once more.
const std::vector<UITLDependencyView*>& UITLDrawableDocumentView::connectorsNear(const TLRect& area)
{
    // Compares the rows one by one, since a reordering changes positions without changing their
    // number.
    bool sameRows = m_indexedRows.size() == m_projectViews.size();
    for (std::size_t i = 0; sameRows && i < m_projectViews.size(); ++i)
        sameRows = m_indexedRows[i] == m_projectViews[i].get();
    if (!sameRows || m_connectorRowsStale || m_indexedConnectors != m_dependencyBuilder->generation())
        indexConnectorRows();
    // A connector paints between its bars' lines, give or take the pad, so
    // it can reach the area only when the last row it joins ends below the
    // area's top and the first begins above its bottom. Rows lie one below
    // the other, so both are searches.
    const double pad = UITLDependencyView::kReachPad;
    const auto ends = [](const auto& row) { return row->globalFrame(); };
    const auto firstBelowTop =
        std::partition_point(m_projectViews.begin(), m_projectViews.end(),
                             [&](const auto& row) { return ends(row).maxY() + pad < area.y; }) -
        m_projectViews.begin();
    const auto firstBelowBottom =
        std::partition_point(m_projectViews.begin(), m_projectViews.end(),
                             [&](const auto& row) { return ends(row).y - pad <= area.maxY(); }) -
        m_projectViews.begin();
    const auto low = static_cast<uint32_t>(firstBelowTop);
    const auto high = static_cast<uint32_t>(firstBelowBottom);
    m_nearConnectors.clear();
    // Keeps spans that overlap the rows from low up to but not including high. With low 3 and high
    // 6, a connector joining rows 1 and 4 stays, as does one from 1 to 8 that merely passes
    // through; one from 6 to 8 is left out.
    for (const ConnectorRows& entry : m_connectorRows)
        if (entry.last >= low && entry.first < high)
            m_nearConnectors.push_back(entry.connector);
    return m_nearConnectors;
}

// Stores the size, resets the bounds to start at zero and tells the host. It neither fits the zoom
// nor posts a notification; that is up to the callers.
void UITLDrawableDocumentView::applyPlatformFrameSize(const TLSize& size)
{
    m_frame.width = size.width;
    m_frame.height = size.height;
    setViewBounds(TLRect(0.0, 0.0, size.width, size.height));
    if (m_host)
        m_host->frameSizeChanged(size);
}

void UITLDrawableDocumentView::setFrameSize(const TLSize& size)
{
    // fitDocument below reaches setZoom and updateDocumentSize, which call back here. Those inner
    // requests are dropped, otherwise the calls could go on without end.
    if (m_sizingInProgress)
        return;
    m_sizingInProgress = true;
    // Has to be read before applyPlatformFrameSize replaces the bounds.
    const double previousWidth = boundsRect().width;
    const double contentHeight = calcContentSizeForZoom(static_cast<float>(zoom())).height;
    applyPlatformFrameSize(TLSize(size.width, std::max(contentHeight, size.height)));
    // The surrounding view is wider than the canvas was, so the plan is fitted to the new room.
    if (m_host && m_host->superviewFrame().width > previousWidth)
        fitDocument();
    setFrameRect(m_frame);
    // Posted last, so observers read the zoom after any fitting.
    postUpdateZoom();
    m_sizingInProgress = false;
}

// Moves the canvas without laying anything out again.
void UITLDrawableDocumentView::setFrameOrigin(const TLPoint& origin)
{
    m_frame.x = origin.x;
    m_frame.y = origin.y;
    postUpdateZoom();
}

// Takes the size as given: unlike setFrameSize it does not raise the height to the content, fit
// the zoom or post a notification.
void UITLDrawableDocumentView::setFrame(const TLRect& frame)
{
    m_frame.x = frame.x;
    m_frame.y = frame.y;
    applyPlatformFrameSize(frame.size());
}

void UITLDrawableDocumentView::postUpdateZoom()
{
    if (m_services.notifications)
        m_services.notifications->post(kNotificationUpdateZoom, this);
}

// Works from the current bounds, not from the frame passed in. The rescale at the end may change
// the zoom and so ask for a new size through setFrameSize. Its own call to widenRows skips rows
// that already have the right width.
void UITLDrawableDocumentView::onFrameChanged(const TLRect& /*frame*/)
{
    widenRows();
    if (m_gridView) {
        TLRect bounds = boundsRect();
        bounds.height -= bounds.y;
        m_gridView->setFrameRect(bounds);
    }
    updateContentWhenDocBoundsChanged(true);
}
