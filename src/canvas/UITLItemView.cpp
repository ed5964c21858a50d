/*
 * Draws one item as a bar on the timeline and turns dragging or resizing of that bar back into the
 * item's dates. No rectangle is stored: frameRect derives it from the item's dates, the document
 * start, the metrics and the zoom, and setFrameRect goes the other way through dayOffsetsForFrame.
 * setParent ties the bar to its line and to the canvas's items cache, which also numbers the bars
 * too narrow for a title as footnotes. Drawing has two passes: draw paints the bar and settles its
 * footnote state, and drawServiceLayer adds the outline and creates or frees the handles and
 * buttons. Hover state from mouseMoved and the control held on the canvas decide whether those
 * controls exist, and hit tests can find them only while they do.
 */
#include "canvas/UITLItemView.h"

#include <cmath>

#include "canvas/IItemReactor.h"
#include "canvas/TLCanvasNumbers.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/UITLActionButton.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLResizeDot.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "kernel/TLStyle.h"
#include "canvas/TLDrawingHelpers.h"
#include "platform/IDrawingSurface.h"
#include "platform/TLPath.h"
#include "platform/TLTextHelpers.h"

namespace {
// Seconds in a day; item and document dates are in seconds.
constexpr int64_t kDay = 86400;
// Compared with a width already divided by the zoom, so in the bar's own units the minimum is this
// times the zoom: 10 at zoom 2.
constexpr float kMinimumScreenWidth = 5.0f;
const TLFont kTitleFont("HelveticaNeue-Bold", 14.0);
const TLFont kSmallTitleFont("HelveticaNeue-Bold", 10.0);
}  // namespace

// The parent argument is ignored and the base starts with none. Linking to a line and entering the
// items cache happen in setParent, which needs weak_from_this, and that yields nothing while the
// object is still being constructed.
UITLItemView::UITLItemView(TLCoordinatesAdapter* /*parent*/, TLItem* item)
    : TLTouchable<TLItemBarCoordinates>(nullptr), m_titleFont(kTitleFont), m_kernelItem(item)
{
}

// Undoes the linkBar of setParent, so that the line does not go on referring to a destroyed bar.
UITLItemView::~UITLItemView()
{
    if (auto* line = dynamic_cast<UITLItemsLine*>(parent()))
        line->unlinkBar(this);
}

int64_t UITLItemView::startDate() const
{
    return m_kernelItem ? m_kernelItem->getStartDate() : 0;
}

int64_t UITLItemView::finishDate() const
{
    return m_kernelItem ? m_kernelItem->getFinishDate() : 0;
}

// Checks only that both dates are present and lie within the supported range, bounds included. The
// order of the two is not compared here; for dragged frames dayOffsetsForFrame rejects a finish
// before the start.
bool UITLItemView::validateStart(const int64_t* start, const int64_t* finish)
{
    if (!start || !finish)
        return false;
    return *start >= kEarliestDate && *start <= kLatestDate && *finish >= kEarliestDate && *finish <= kLatestDate;
}

// A date out of range is dropped silently and the item keeps its old start. The present finish
// must be in range too, or no new start is accepted.
void UITLItemView::setStartDate(int64_t date)
{
    if (!m_kernelItem)
        return;
    const int64_t finish = m_kernelItem->getFinishDate();
    if (validateStart(&date, &finish))
        m_kernelItem->setStartDate(date);
}

void UITLItemView::setFinishDate(int64_t date)
{
    if (!m_kernelItem)
        return;
    const int64_t start = m_kernelItem->getStartDate();
    if (validateStart(&start, &date))
        m_kernelItem->setFinishDate(date);
}

UITLDrawableDocumentView* UITLItemView::canvas() const
{
    return UITLDrawableDocumentView::from(documentView());
}

// The distance between the dates, not the number of days covered: an item that starts and finishes
// on the same date gives 0, hence the + 1 wherever a width is computed. Subtracting as doubles
// avoids 64-bit overflow for extreme dates.
float UITLItemView::dayCount() const
{
    return static_cast<float>((static_cast<double>(finishDate()) - static_cast<double>(startDate())) /
                              static_cast<double>(kDay));
}

// Walks two levels up, from the bar to its line and from the line to the project row. Null if
// either step meets another type or no parent.
TLProject* UITLItemView::project() const
{
    const auto* line = dynamic_cast<const UITLItemsLine*>(parent());
    const auto* row = line ? dynamic_cast<const UITLProjectView*>(line->parent()) : nullptr;
    return row ? row->kernelProject() : nullptr;
}

int32_t UITLItemView::offsetFromDocStartInDays() const
{
    return offsetFromDocStartInDays(documentView());
}

// Takes the root from the caller so that frameRect needs only one lookup. Rounds down, so an item
// starting half a day before the document gives -1, not 0. Without a document or an item the
// result is 0.
int32_t UITLItemView::offsetFromDocStartInDays(const TLCanvasRootAdapter* root) const
{
    const UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(root);
    const TLDocument* document = view ? view->kernelDocument() : nullptr;
    if (!document || !m_kernelItem)
        return 0;
    const double days = (static_cast<double>(m_kernelItem->getStartDate()) - static_cast<double>(document->getStartDate())) /
                        static_cast<double>(kDay);
    return TLCanvasNumbers::clampToInt32(std::floor(static_cast<float>(days)));
}

// With a period width of 20 and a margin of 1, an item starting 3 days after the document and
// finishing 2 days later gets x = 60 and width = 20 * 3 - 2 = 58. Without a root, default metrics
// and zoom 1 apply.
TLRect UITLItemView::frameRect() const
{
    // The root is looked up once: every drawing and hit test asks this.
    const TLCanvasRootAdapter* root = documentView();
    const TLCanvasMetrics m = root ? root->metrics() : TLCanvasMetrics{};
    const float w = m.itemPeriodWidth;
    const float margin = m.itemHMargin;
    const float z = static_cast<float>(root ? root->zoom() : 1.0);
    const float days = dayCount();
    float x = w * static_cast<float>(offsetFromDocStartInDays(root));
    float width = w * (days + 1.0f) - 2.0f * margin;
    // Widens around the bar's centre so that a tiny bar stays visible in place. At zoom 1 a width
    // of 2 becomes 5 and x moves left by 1.5.
    if (width / z < kMinimumScreenWidth) {
        const float oldWidth = width;
        width = kMinimumScreenWidth * z;
        x = (x + oldWidth / 2.0f) - kMinimumScreenWidth * z / 2.0f;
    }
    return TLRect(x, 0.0, width, m.itemHeight);
}

// The inverse of frameRect: the first and last day of a proposed frame, counted from the document
// start. Empty without a parent, when an offset does not fit into 32 bits, or when the last day
// falls before the first; equal offsets are a valid one-day bar.
std::optional<std::pair<int32_t, int32_t>> UITLItemView::dayOffsetsForFrame(const TLRect& proposed) const
{
    if (!parent())
        return std::nullopt;
    const TLCanvasMetrics m = metrics();
    const float w = m.itemPeriodWidth;
    const float margin = m.itemHMargin;
    const float z = static_cast<float>(zoom());

    TLRect frame = proposed;
    // A bar drawn wider than its days (the 5-point minimum) gives that
    // widening back first, so that handing back its own frame, or a moved
    // copy of it, keeps the item's length.
    const float naturalWidth = w * (dayCount() + 1.0f) - 2.0f * margin;
    const float widenedWidth = kMinimumScreenWidth * z;
    // Only a frame that still has the widened width, within a small tolerance, is shrunk back. Any
    // other width is taken as a real resize and used as it is.
    if (naturalWidth / z < kMinimumScreenWidth && std::fabs(frame.width - widenedWidth) <= 1e-3 * std::max(1.0f, z)) {
        frame.x = frame.x + frame.width / 2.0 - naturalWidth / 2.0;
        frame.width = naturalWidth;
    }

    const TLRect inRow = parent()->Local2Parent(frame);
    const float start = static_cast<float>(inRow.x);
    // Adds back the margins that frameRect took off. A frame at x = 60 in the row with width 58
    // ends at 120, which gives day offsets 3 and (120 - 20) / 20 = 5.
    const float end = static_cast<float>(inRow.x + inRow.width) + 2.0f * margin;
    float sd = start / w;
    float fd = (end - w) / w;
    // The start's fraction decides the rounding of both ends, so a moved bar keeps its length: 3.6
    // and 5.6 become 4 and 6, 3.4 and 5.4 become 3 and 5. When only the right edge is dragged the
    // start is whole, so 5.9 still gives 5 until a full day is reached.
    if (sd - std::floor(sd) >= 0.5f) {
        sd = std::ceil(sd);
        fd = std::ceil(fd);
    } else {
        sd = std::floor(sd);
        fd = std::floor(fd);
    }
    const auto si = TLCanvasNumbers::toInt32(sd);
    const auto fi = TLCanvasNumbers::toInt32(fd);
    if (!si || !fi || *fi < *si)
        return std::nullopt;
    return std::make_pair(*si, *fi);
}

// Stores whole days, not the rectangle, so the bar snaps and its next frameRect may differ from
// the proposal. Does nothing without a document, an item or a parent.
void UITLItemView::setFrameRect(const TLRect& proposed)
{
    UITLDrawableDocumentView* view = canvas();
    TLDocument* document = view ? view->kernelDocument() : nullptr;
    if (!document || !m_kernelItem || !parent())
        return;
    // Asked for before the dates change, while the connectors still belong to the bar's old
    // position.
    redrawDependencies();

    const float w = metrics().itemPeriodWidth;
    const auto days = dayOffsetsForFrame(proposed);
    if (!days)
        return;

    // Read once, so both offsets are applied to the same origin even if setting the first date
    // should affect the document.
    const int64_t docStart = document->getStartDate();
    setStartDate(TLCanvasNumbers::addDays(docStart, days->first));
    setFinishDate(TLCanvasNumbers::addDays(docStart, days->second));

    // Keep the document ending at least as many days after the item as one
    // screen day spans.
    const double dayOnScreen = Local2Global(TLRect(0.0, 0.0, w, 0.0)).width;
    if (dayOnScreen > 0.0) {
        // With a period width of 20 and a day 8 wide on screen, n = ceil(2.5) = 3. If the document
        // ends 1 day after the item, it grows by 2 days. An item finishing beyond the document
        // makes the gap negative and the growth larger.
        const double n = std::ceil(static_cast<float>(w / dayOnScreen));
        const double gap = std::trunc((static_cast<double>(document->getFinishDate()) -
                                       static_cast<double>(m_kernelItem->getFinishDate())) /
                                      static_cast<double>(kDay));
        const double grow = n - gap;
        // The document takes at most what fits into 32-bit seconds at once.
        constexpr double kMaxGrowth = 2147483647.0 / 86400.0;
        // The cap works out at 24855 days, which also keeps the cast to int32_t in range. An
        // infinite growth is skipped.
        if (grow > 0.0 && std::isfinite(grow))
            document->extendFinishByDays(static_cast<int32_t>(std::min(grow, std::floor(kMaxGrowth))));
    }

    onFrameChanged(frameRect());
}

// For changes made elsewhere, such as to dates or zoom: the frame is computed on demand, so only
// the listeners need telling.
void UITLItemView::updateGeometry()
{
    onFrameChanged(frameRect());
}

// A new frame can turn a bar into a footnote or back, so the canvas's footnotes are invalidated.
// The root is notified only if it implements IItemReactor.
void UITLItemView::onFrameChanged(const TLRect& /*rect*/)
{
    if (UITLDrawableDocumentView* view = canvas())
        view->invalidateFootnotes();

    if (auto* reactor = dynamic_cast<IItemReactor*>(documentView()))
        reactor->itemDidMoved(this);
}

// The order matters: the old canvas is reachable only until the base class takes the new parent,
// and the new one only afterwards. A null parent ends after the cache removal, leaving parent()
// and the link to the line as they were.
void UITLItemView::setParent(TLCoordinatesAdapter* newParent)
{
    if (UITLDrawableDocumentView* oldView = canvas()) {
        // Done even when the parent stays the same, as the bar is added again below. The footnote
        // flag is cleared with the entry, so the next draw registers a narrow bar afresh.
        if (m_kernelItem && oldView->_itemsCache().cacheItemFind(m_kernelItem->getID())) {
            oldView->_itemsCache().cacheItemRemove(m_kernelItem->getID());
            m_footnoteRegistered = false;
        }
        oldView->invalidateFootnotes();
    }
    if (!newParent)
        return;
    // Setting the same parent again must not unlink and relink the bar in its line.
    if (newParent != parent()) {
        if (auto* oldLine = dynamic_cast<UITLItemsLine*>(parent()))
            oldLine->unlinkBar(this);
        if (auto* newLine = dynamic_cast<UITLItemsLine*>(newParent))
            newLine->linkBar(this);
    }
    // Taken before the base call replaces parent(). A move between lines of one row leaves it
    // equal, and then the connector rows are not reported as changed.
    const TLCoordinatesAdapter* oldRow = parent() ? parent()->parent() : nullptr;
    TLTouchable<TLItemBarCoordinates>::setParent(newParent);
    if (UITLDrawableDocumentView* view = canvas()) {
        if (newParent->parent() != oldRow)
            view->connectorRowsChanged();
        // Empty unless a shared_ptr owns the bar; such a bar is not entered in the cache.
        if (const auto self = weak_from_this().lock())
            view->_itemsCache().cacheItemAdd(self);
    }
    onFrameChanged(frameRect());
}

// Both ends count, so an item finishing at the very moment another starts intersects it. A bar
// never intersects itself or another bar of the same item.
bool UITLItemView::isIntersectedWith(const UITLItemView* other) const
{
    if (!other || other->m_kernelItem == m_kernelItem)
        return false;
    return startDate() <= other->finishDate() && finishDate() >= other->startDate();
}

// The flag alone is not enough, since the cache can drop its footnotes without telling the bar.
// The stored sequence must still be known there.
bool UITLItemView::footnoteRegistered() const
{
    if (!m_footnoteRegistered)
        return false;
    const UITLDrawableDocumentView* view = canvas();
    return view && view->_itemsCache().hasFootnoteSequence(m_footnoteSequence);
}

// Measured in global coordinates, so zooming alone can change the answer. draw repeats the same
// test, and the two must agree.
bool UITLItemView::isFootnote() const
{
    return Parent2Global(frameRect()).width <= kFootnoteWidth;
}

ITouchable* UITLItemView::findTouchableAtPoint(TLPoint point)
{
    return Parent2Global(frameRect()).containsPoint(point) ? this : nullptr;
}

// A highlighted bar accepts points up to 8 above and below it, as its controls reach past its
// edges. Controls not yet created are skipped, and the resize dots are asked before the buttons,
// so they win where they overlap.
ITouchable* UITLItemView::findTouchableServiceAtPoint(TLPoint point)
{
    TLRect r = Parent2Global(frameRect());
    if (m_isHighlighted)
        r = r.insetBy(0.0, -8.0);
    if (!r.containsPoint(point) || !showsServiceControls(Parent2Global(frameRect())))
        return nullptr;
    ITouchable* controls[] = {m_resizeDotLeft.get(), m_resizeDotRight.get(), m_plusButton.get(), m_connectButton.get()};
    for (ITouchable* control : controls)
        if (control)
            if (ITouchable* found = control->findTouchableAtPoint(point))
                return found;
    return nullptr;
}

// Once highlighted, the bar reacts over a slightly larger area, 4 more above and below and 5 more
// to the right. This keeps the highlight from flickering at the edge while the pointer heads for
// the controls. A redraw is requested only when the state flips.
bool UITLItemView::mouseMoved(TLPoint point)
{
    TLRect r = Parent2Global(frameRect());
    if (m_isHighlighted)
        r = TLRect(r.x, r.y - 4.0, r.width + 5.0, r.height + 8.0);
    const bool highlighted = r.containsPoint(point);
    if (highlighted != m_isHighlighted) {
        m_isHighlighted = highlighted;
        redraw();
    }
    return m_isHighlighted;
}

void UITLItemView::redrawDependencies()
{
    UITLDrawableDocumentView* view = canvas();
    if (!view)
        return;
    const TLDependencyBuilder& builder = view->dependencyBuilder();
    for (UITLDependencyView* connector : builder.incomingConnectionsFor(this))
        connector->redraw();
    for (UITLDependencyView* connector : builder.outgoingConnectionsFor(this))
        connector->redraw();
}

// The second rule keeps the controls while a resize dot is held, even if the pointer leaves the
// bar or the drag makes it too narrow. Otherwise drawServiceLayer would destroy the dot in the
// middle of the drag.
bool UITLItemView::showsServiceControls(const TLRect& r) const
{
    if (m_isHighlighted && r.width > kServiceControlsWidth)
        return true;
    // A held handle is one of this bar's, so it has its controls.
    if (!m_resizeDotLeft)
        return false;
    const UITLDrawableDocumentView* view = canvas();
    const ITouchable* held = view ? view->heldControl() : nullptr;
    return held && (held == m_resizeDotLeft.get() || held == m_resizeDotRight.get());
}

void UITLItemView::makeServiceControls()
{
    m_resizeDotLeft = std::make_unique<UITLResizeDot>(this, true);
    m_resizeDotRight = std::make_unique<UITLResizeDot>(this, false);
    m_plusButton = std::make_unique<UITLActionButton>(this, TLTouchableType::AddItemButton);
    m_connectButton = std::make_unique<UITLActionButton>(this, TLTouchableType::ConnectButton);
}

void UITLItemView::releaseServiceControls()
{
    m_resizeDotLeft.reset();
    m_resizeDotRight.reset();
    m_plusButton.reset();
    m_connectButton.reset();
}

void UITLItemView::setResizeDot_left(std::unique_ptr<UITLResizeDot> dot) { m_resizeDotLeft = std::move(dot); }
void UITLItemView::setResizeDot_right(std::unique_ptr<UITLResizeDot> dot) { m_resizeDotRight = std::move(dot); }
void UITLItemView::setPlusButton(std::unique_ptr<UITLActionButton> button) { m_plusButton = std::move(button); }
void UITLItemView::setConnectButton(std::unique_ptr<UITLActionButton> button) { m_connectButton = std::move(button); }

// Opaque black for a bar without a project. The project colour's own opacity is not used.
TLDrawColor UITLItemView::color() const
{
    const TLProject* p = project();
    if (!p)
        return TLDrawColor::rgb(0.0, 0.0, 0.0, 1.0);
    const TLColor& c = p->getColor();
    return TLDrawColor::rgb(c.red, c.green, c.blue, 1.0);
}

// Keeps the title clear of the rounded ends, whose radius in draw is half the bar's height.
float UITLItemView::textHMargin() const
{
    return metrics().itemHeight / 2.0f;
}

// Centres the text vertically and caps its height at 2 less than the bar's. Without a measurer the
// height is taken as one line, the point size plus 2, so 16 for the normal font.
TLRect UITLItemView::rectForTitle(const std::u16string& title, const TLFont& font) const
{
    const TLRect r = Parent2Global(frameRect());
    const double m = textHMargin();
    const UITLDrawableDocumentView* view = canvas();
    const ITextMeasurer* measurer = view ? view->services().textMeasurer : nullptr;
    float h = measurer ? static_cast<float>(TLTextHelpers::findHeightForWidthandFont(*measurer, title, r.width - 2.0 * m, font))
                       : static_cast<float>(font.pointSize() + 2.0);
    if (h > r.height - 2.0)
        h = static_cast<float>(r.height - 2.0);
    return TLRect(r.x + m, r.y + r.height / 2.0 - h / 2.0, r.width - 2.0 * m, h);
}

// The footnote state is settled before the test for the drawn area, because bars outside it still
// take part in the numbering.
void UITLItemView::draw(IDrawingSurface& surface)
{
    UITLDrawableDocumentView* view = canvas();
    if (!view || !m_kernelItem)
        return;
    const TLRect full = Parent2Global(frameRect());
    TLRect r = full;
    const bool footnote = r.width <= kFootnoteWidth;
    const float radius = footnote ? 6.0f : static_cast<float>(r.height / 2.0);
    int32_t footnoteNumber = 0;
    // Registered only when the state changes: the canvas settles every
    // bar's state before it draws, so drawing alone posts nothing.
    if (footnote) {
        UITLViewItemsCache& cache = view->_itemsCache();
        // A registration that is still valid keeps its place; otherwise the item is added and its
        // new sequence remembered for later checks. The number shown is the index plus 1.
        int32_t index = footnoteRegistered() ? cache.footnoteIndexOfSequence(m_footnoteSequence) : -1;
        if (index < 0) {
            index = cache.addFootnote(m_kernelItem->getID());
            m_footnoteSequence = static_cast<uint64_t>(cache.footnoteSequence(m_kernelItem->getID()));
            view->footnoteEntriesChanged();
        }
        m_footnoteRegistered = true;
        footnoteNumber = index + 1;
        // Gives the top 10 points to the badge. For a bar at y = 100 the body starts at 110, the
        // badge spans 92 to 104 and its pointer reaches down to 110, which is why the drawn-area
        // test extends 10 beyond the frame.
        r.y += 10.0;
        r.height -= 10.0;
    } else if (footnoteRegistered()) {
        // The bar has become wide enough for its title, so it gives up its number.
        view->_itemsCache().removeFootnote(m_kernelItem->getID());
        m_footnoteRegistered = false;
        view->footnoteEntriesChanged();
    }

    // Off the area being drawn, only the footnote bookkeeping above counts.
    if (!view->needsToDrawRect(full.insetBy(-7.0, -10.0)))
        return;

    // Set only here: a bar that returns above must not leave its shadow
    // on the surface for whatever is drawn next.
    if (m_isHighlighted || view->activeObject() == this)
        surface.setShadow(TLShadow{TLDrawColor::black().withAlpha(0.5), 4.0, 0.0, -3.0});
    const TLDrawColor fill = color();
    TLPath shape = TLPath::roundedRect(r, radius, radius);
    surface.setFillColor(fill);
    surface.fillPath(shape);
    // Cleared before the stroke, so that only the fill casts a shadow and nothing drawn later
    // inherits it.
    surface.setShadow(TLShadow{TLDrawColor::clear(), 0.0, 0.0, 0.0});
    shape.setLineWidth(1.0);
    surface.setStrokeColor(TLDrawingHelpers::darkerColor(fill, 0.03));
    surface.strokePath(shape);
    // Resets what an earlier draw may have left: a long title switches this to the small font
    // further down.
    setTitleFont(kTitleFont);

    if (footnote) {
        const double cx = static_cast<float>(r.x + r.width / 2.0);
        TLPath badge = TLPath::roundedRect(TLRect(cx - 10.0, r.y - 18.0, 20.0, 12.0), 4.0, 4.0);
        badge.appendPolygon({TLPoint(cx - 4.0, r.y - 6.0), TLPoint(cx + 4.0, r.y - 6.0), TLPoint(cx, r.y)});
        surface.setFillColor(fill);
        surface.fillPath(badge);
        TLTextStyle label{kSmallTitleFont, TLDrawColor::white(), TLTextAlignment::Center};
        surface.drawText(TLTextHelpers::stringWithstring(std::string("#").append(std::to_string(footnoteNumber))),
                         TLRect(cx - 10.0, r.y - 20.0, 20.0, 16.0), label);
        // A footnote bar shows only its number; the title is not drawn on it.
        return;
    }

    const std::u16string title = TLTextHelpers::stringWithstring(m_kernelItem->getTitle());
    TLFont font = kTitleFont;
    TLRect textRect = rectForTitle(title, font);
    // More than two lines' worth of text, 28 for the normal font, switches to the small one. As
    // rectForTitle caps the height at the bar's less 2, this happens only on bars higher than 30.
    // The rectangle is measured again for the new font.
    if (textRect.height > 2.0 * font.pointSize()) {
        font = kSmallTitleFont;
        setTitleFont(font);
        textRect = rectForTitle(title, font);
    }
    const ITextMeasurer* measurer = view->services().textMeasurer;
    const std::u16string shown =
        measurer ? TLTextHelpers::subStringThatFitsIntoWidthwithFont(*measurer, title, textRect, font) : title;
    TLTextStyle style{font, TLDrawColor::white(), TLTextAlignment::Center};
    // The title was cut, so the rectangle is fitted to the shorter text, moved up by 1, and the
    // line height limited to keep the lines tight.
    if (shown.size() < title.size()) {
        textRect = rectForTitle(shown, font).offsetBy(0.0, -1.0);
        style.maxLineHeight = 13.0;
    }
    surface.drawText(shown, textRect, style);
}

// Works on the same frame as draw but decides for itself which controls exist. It clears the
// shadow first, so neither outline nor controls pick up one left on the surface.
void UITLItemView::drawServiceLayer(IDrawingSurface& surface)
{
    UITLDrawableDocumentView* view = canvas();
    if (!view)
        return;
    surface.setShadow(TLShadow{TLDrawColor::clear(), 0.0, 0.0, 0.0});
    const TLRect r = Parent2Global(frameRect());
    const bool footnote = r.width <= kFootnoteWidth;
    if (m_isHighlighted || view->activeObject() == this) {
        // Follows the shape filled by draw: for a footnote, only the part below the 10 points kept
        // for the badge.
        TLPath outline = footnote ? TLPath::roundedRect(TLRect(r.x, r.y + 10.0, r.width, r.height - 10.0), 6.0, 6.0)
                                  : TLPath::roundedRect(r, static_cast<float>(r.height / 2.0), static_cast<float>(r.height / 2.0));
        if (m_isHighlighted && !footnote) {
            // The add and connect buttons sit in gaps of the outline sized
            // from the button; before it exists (the first drawing after
            // hover begins) the gap is the bare 1.3 points.
            const TLSize button = m_plusButton ? m_plusButton->frameRect().size() : TLSize(0.0, 0.0);
            // A button 12 high gives 6 + 1.3 = 7.3. The plus button's size serves for both arcs,
            // one near the bottom edge and one near the top.
            const float radius = static_cast<float>(button.height) / 2.0f + 1.3f;
            const double cx = r.x + r.width - button.width / 2.0;
            outline.moveTo(TLPoint(cx - radius, r.y + r.height - 4.0 + 2.0));
            outline.appendArc(TLPoint(cx, r.y + r.height - 4.0), radius, 150.0, 300.0, TLArcDirection::DecreasingAngles);
            outline.moveTo(TLPoint(cx - radius, r.y + 4.0 - 2.0));
            outline.appendArc(TLPoint(cx, r.y + 4.0), radius, 210.0, 60.0, TLArcDirection::IncreasingAngles);
        }
        outline.setLineWidth(3.0);
        const TLColor& oc = view->style().colorItemOutline();
        surface.setStrokeColor(TLDrawColor::rgb(oc.red, oc.green, oc.blue, oc.opacity));
        surface.strokePath(outline);
    }
    if (showsServiceControls(r)) {
        // The four controls are created and released together, so testing one is enough.
        if (!m_resizeDotLeft)
            makeServiceControls();
        m_resizeDotLeft->draw(surface);
        m_resizeDotRight->draw(surface);
        // A bar of footnote width can get here while one of its dots is held; it then shows the
        // dots without the buttons.
        if (!footnote) {
            m_plusButton->draw(surface);
            m_connectButton->draw(surface);
        }
    } else {
        // Reached on each drawing without controls, so they are freed once hover ends and no dot
        // is held.
        releaseServiceControls();
    }
}
