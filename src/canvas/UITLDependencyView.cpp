/*
 * Draws and hit-tests the line that joins the right end of one bar to the left end of another.
 * Geometry is read from the bars on each request and not stored, apart from the vertical span of
 * their lines, which readSpan() caches. Drawing and hit testing go from cheap to costly:
 * reachBounds(), then hoverBounds(), then the path itself. mouseMoved() sets the hover flag on
 * which the delete dot's painting and hit test depend.
 */
#include "canvas/UITLDependencyView.h"

#include <algorithm>
#include <cmath>

#include "canvas/ITLDocumentViewHost.h"
#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLDependencyDestroyDot.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemView.h"
#include "kernel/TLItem.h"
#include "platform/IDrawingSurface.h"

namespace {
constexpr double kDotSize = TLRedrawInsets::connectorDotSize;
// reachBounds() must enclose hoverBounds(), or the quick test would drop connectors that are
// partly in the area. This keeps the pad large enough if a width or inset changes.
static_assert(UITLDependencyView::kReachPad >= std::max(UITLDependencyView::kHoverWidth, kDotSize) / 2.0 +
                                                  UITLDependencyView::kEndInset + 5.0);
constexpr double kArrowLength = kDotSize / 1.5;
constexpr double kPi = 3.14159265358979323846;

// Connector arcs start and end on the axes through their centres.
double angleOf(TLPoint centre, TLPoint p)
{
    // Rounding to a multiple of 90 removes floating-point error, so that each arc is an exact
    // quarter.
    return std::round(std::atan2(p.y - centre.y, p.x - centre.x) * 180.0 / kPi / 90.0) * 90.0;
}

// The quarter circle around the centre from a (the current point) to b.
void arcTo(TLPath& path, TLPoint centre, TLPoint a, TLPoint b)
{
    const double start = angleOf(centre, a);
    double sweep = angleOf(centre, b) - start;
    // Brings the sweep into (-180, 180] to take the short way round. The third bend of a downward
    // loop-back starts at -90 and ends at 180: 270 becomes -90, a quarter turn with decreasing
    // angles.
    while (sweep > 180.0)
        sweep -= 360.0;
    while (sweep <= -180.0)
        sweep += 360.0;
    path.appendArc(centre, UITLDependencyView::kArcRadius, start, start + sweep,
                   sweep >= 0.0 ? TLArcDirection::IncreasingAngles : TLArcDirection::DecreasingAngles);
}

TLRect barInView(const UITLItemView& bar)
{
    return bar.Parent2Global(bar.frameRect());
}
}  // namespace

// The bars are held weakly, so a connector doesn't keep them alive. The raw m_from and m_to may be
// followed only after checking that the weak references have not expired.
UITLDependencyView::UITLDependencyView(TLCoordinatesAdapter* parent, const std::shared_ptr<UITLItemView>& fromItem,
                                       const std::shared_ptr<UITLItemView>& toItem)
    : TLTouchable<TLCanvasElement>(parent),
      m_fromItem(fromItem),
      m_toItem(toItem),
      m_from(fromItem.get()),
      m_to(toItem.get()),
      m_view(dynamic_cast<const UITLDrawableDocumentView*>(parent))
{
    m_destroyDot = std::make_unique<UITLDependencyDestroyDot>(this);
    m_id = makeIDFromItem(fromItem ? fromItem->kernelItem() : nullptr, toItem ? toItem->kernelItem() : nullptr);
}

UITLDependencyView::~UITLDependencyView() = default;

std::string UITLDependencyView::makeIDFromItem(const TLItem* fromItem, const TLItem* toItem)
{
    return (fromItem ? fromItem->getID() : std::string()) + (toItem ? toItem->getID() : std::string());
}

TLRect UITLDependencyView::normalizeRectBetween(TLPoint a, TLPoint b)
{
    const double x = std::min(a.x, b.x);
    const double y = std::min(a.y, b.y);
    return TLRect(x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y);
}

void UITLDependencyView::setParent(TLCoordinatesAdapter* parent)
{
    // Ignoring null keeps the old parent and m_view together; the two must change in step, as
    // readSpan() takes the layout generation from m_view.
    if (!parent)
        return;
    TLTouchable<TLCanvasElement>::setParent(parent);
    m_view = dynamic_cast<const UITLDrawableDocumentView*>(parent);
}

// Gives the middle of the source's right edge and the middle of the destination's left edge, in
// view coordinates. When either bar is gone it returns false and leaves both points untouched.
bool UITLDependencyView::reparefromPoint(TLPoint& from, TLPoint& to) const
{
    const auto source = fromItem();
    const auto destination = toItem();
    if (!source || !destination)
        return false;
    const TLRect s = barInView(*source);
    const TLRect d = barInView(*destination);
    from = TLPoint(s.x + s.width, s.y + s.height / 2.0);
    to = TLPoint(d.x, d.y + d.height / 2.0);
    return true;
}

TLPath UITLDependencyView::geometryPath() const
{
    TLPoint f;
    TLPoint t;
    if (!reparefromPoint(f, t))
        return TLPath();
    return pathBetween(f, t, fromItem()->parent() == toItem()->parent());
}

// Chooses among three shapes: a straight line within one line of bars, an elbow when the
// destination starts more than 25 points to the right, and otherwise a loop back. A gap of exactly
// 25 takes the plain line or the loop.
TLPath UITLDependencyView::pathBetween(TLPoint f, TLPoint t, bool sameLine)
{
    TLPath path;
    const double dx = t.x - f.x;
    // With y growing downwards, sigma is 1 towards a lower or level destination and -1 towards a
    // higher one, so the same steps serve both directions.
    const double sigma = t.y >= f.y ? 1.0 : -1.0;
    const double r = kArcRadius;

    if (sameLine) {
        if (dx < 25.0) {
            // Close bars would leave almost no line to see or hover, so both ends move 12.5 points
            // into their bars: a gap from 100 to 104 is drawn from 87.5 to 116.5.
            path.moveTo(TLPoint(f.x - kEndInset, f.y));
            path.lineTo(TLPoint(t.x + kEndInset, t.y));
        } else {
            path.moveTo(f);
            path.lineTo(t);
        }
        return path;
    }

    if (dx > 25.0) {
        // From (0, 0) to (60, 40) with radius 9, the line runs to x = 21, bends down at x = 30
        // from y = 9 to 31, and goes on from x = 39. As dx exceeds 25, half of it is more than the
        // radius and both level runs keep some length.
        const double mx = f.x + dx / 2.0;
        path.moveTo(f);
        path.lineTo(TLPoint(mx - r, f.y));
        arcTo(path, TLPoint(mx - r, f.y + r * sigma), TLPoint(mx - r, f.y), TLPoint(mx, f.y + r * sigma));
        path.lineTo(TLPoint(mx, t.y - r * sigma));
        arcTo(path, TLPoint(mx + r, t.y - r * sigma), TLPoint(mx, t.y - r * sigma), TLPoint(mx + r, t.y));
        path.lineTo(t);
        return path;
    }

    const double my = f.y + (t.y - f.y) / 2.0;
    // This plus kArcRadius must equal kEndInset (3.5 + 9 = 12.5), or the arcs would not meet the
    // vertical runs. From (100, 0) to (110, 60) the path goes down at x = 112.5, crosses left at y
    // = 30, goes down at x = 87.5 and turns right to the end.
    const double in = 3.5;
    path.moveTo(f);
    path.lineTo(TLPoint(f.x + in, f.y));
    arcTo(path, TLPoint(f.x + in, f.y + r * sigma), TLPoint(f.x + in, f.y), TLPoint(f.x + kEndInset, f.y + r * sigma));
    path.lineTo(TLPoint(f.x + kEndInset, my - r * sigma));
    arcTo(path, TLPoint(f.x + in, my - r * sigma), TLPoint(f.x + kEndInset, my - r * sigma), TLPoint(f.x + in, my));
    path.lineTo(TLPoint(f.x - in, my));
    arcTo(path, TLPoint(f.x - in, my + r * sigma), TLPoint(f.x - in, my), TLPoint(f.x - kEndInset, my + r * sigma));
    path.lineTo(TLPoint(f.x - kEndInset, t.y - r * sigma));
    arcTo(path, TLPoint(f.x - in, t.y - r * sigma), TLPoint(f.x - kEndInset, t.y - r * sigma), TLPoint(f.x - in, t.y));
    path.lineTo(t);
    return path;
}

TLDrawColor UITLDependencyView::color() const
{
    const auto source = fromItem();
    // The bar's colour is its project's without the project's opacity.
    const TLDrawColor base = source ? source->color() : TLDrawColor::rgb(0.0, 0.0, 0.0, 1.0);
    return TLDrawingHelpers::darkerColor(base.withAlpha(1.0), 0.06).withAlpha(1.0);
}

TLRect UITLDependencyView::hoverBounds() const
{
    TLPoint f;
    TLPoint t;
    if (!reparefromPoint(f, t))
        return {};
    return hoverBoundsBetween(f, t);
}

TLRect UITLDependencyView::hoverBoundsBetween(TLPoint f, TLPoint t)
{
    // Every shape stays between the loop-back's 12.5 points either side of
    // the start and the end's 12.5 into the destination, and between the
    // two heights; half the band, the dot and the arrowhead add the reach.
    // Taken from the end points, not the path, as it is asked for often.
    const double reach = std::max(kHoverWidth / 2.0, kDotSize / 2.0) + 1.0;
    // For ends (100, 50) and (160, 90) the box spans x from 87.5 to 172.5 and y from 50 to 90
    // before the reach is added on all sides.
    const double left = std::min(f.x - kEndInset, t.x);
    const double right = std::max(f.x + kEndInset, t.x + kEndInset);
    return TLRect(left, std::min(f.y, t.y), right - left, std::fabs(t.y - f.y)).insetBy(-reach, -reach);
}

bool UITLDependencyView::readSpan() const
{
    // Asked of connectors at drawing and redraw: no shared references or
    // casts, only whether the bars still live.
    if (!m_view || m_fromItem.expired() || m_toItem.expired())
        return false;
    // The raw pointers are valid here only because both weak references were just found alive.
    const TLCoordinatesAdapter* sourceLine = m_from->parent();
    const TLCoordinatesAdapter* destinationLine = m_to->parent();
    if (!sourceLine || !destinationLine)
        return false;
    // Lines move only with the layout, which counts its changes.
    const uint64_t generation = m_view->layoutGeneration();
    // The lines are part of the key because a bar can get a new parent line; comparing the
    // generation alone would then keep the old line's span.
    if (generation != m_spanGeneration || sourceLine != m_spanLines[0] || destinationLine != m_spanLines[1]) {
        const TLRect ls = sourceLine->Parent2Global(sourceLine->frameRect());
        const TLRect ld = destinationLine->Parent2Global(destinationLine->frameRect());
        m_spanTop = std::min(ls.y, ld.y);
        m_spanBottom = std::max(ls.maxY(), ld.maxY());
        m_spanLines[0] = sourceLine;
        m_spanLines[1] = destinationLine;
        m_spanGeneration = generation;
    }
    return true;
}

// A box that is cheap to compute and at least as large as what the connector paints. With `within`
// given, an empty result can also mean a miss on height, so use such a result only to test against
// that area.
TLRect UITLDependencyView::reachBounds(const TLRect* within) const
{
    if (!readSpan())
        return {};
    const double pad = kReachPad;
    const double top = m_spanTop - pad;
    const double bottom = m_spanBottom + pad;
    // Most connectors miss the area on height alone; the dates are read
    // only for the others.
    if (within && (bottom <= within->y || top >= within->maxY()))
        return {};
    // The source's right end lies before the start of the day after its
    // finish and the destination's left end after the start of its first
    // day, give or take the widening of very narrow bars.
    constexpr int64_t day = 86400;
    // A finish on the 10th is measured at the start of the 11th, where a bar covering the whole
    // day ends at the latest. m_view, m_from and m_to are known to be valid since readSpan()
    // succeeded.
    const double xs = m_view->Local2GlobalP(TLPoint(m_view->dateToOffset(m_from->finishDate() + day, false), 0.0)).x;
    const double xd = m_view->Local2GlobalP(TLPoint(m_view->dateToOffset(m_to->startDate(), false), 0.0)).x;
    const double left = std::min(xs, xd) - pad;
    const double right = std::max(xs, xd) + pad;
    return TLRect(left, top, right - left, bottom - top);
}

void UITLDependencyView::draw(IDrawingSurface& surface)
{
    // The cheaper box is tested first, and the exact bounds only if it meets the dirty area.
    // Without a drawing area nothing is skipped.
    if (const auto* view = UITLDrawableDocumentView::from(documentView()))
        if (const TLRect* dirty = view->drawingArea())
            if (!dirty->intersects(reachBounds(dirty)) || !dirty->intersects(hoverBounds()))
                return;
    TLPath path = geometryPath();
    if (path.isEmpty())
        return;
    path.setLineWidth(kLineWidth);
    const TLDrawColor c = color();
    // Clears any shadow left on the surface, which would otherwise show under the line, dot and
    // arrowhead.
    surface.setShadow(TLShadow{TLDrawColor::clear(), 0.0, 0.0, 0.0});
    surface.setStrokeColor(c);
    surface.setFillColor(c);
    surface.strokePath(path);

    // The dot and arrowhead take their places from the finished path, not from the bars, so they
    // follow the ends when close bars move these inwards.
    const TLPoint p0 = path.firstPoint();
    const TLPoint pN = path.currentPoint();
    TLPath dot = TLPath::oval(TLRect(p0.x - kDotSize / 2.0, p0.y - kDotSize / 2.0, kDotSize, kDotSize));
    surface.strokePath(dot);
    surface.fillPath(dot);

    TLPath arrow;
    // The tip sits on the path's end and the base lies to its left, so the arrow points right in
    // every shape.
    arrow.appendPolygon({pN, TLPoint(pN.x - kArrowLength, pN.y + kDotSize / 2.0),
                         TLPoint(pN.x - kArrowLength, pN.y - kDotSize / 2.0)});
    surface.fillPath(arrow);
}

void UITLDependencyView::drawServiceLayer(IDrawingSurface& surface)
{
    if (m_destroyConnectionVisible && m_destroyDot)
        m_destroyDot->draw(surface);
}

bool UITLDependencyView::bandContains(TLPoint point) const
{
    // reachBounds() needs an area to reject on height, so the point is widened to a 2 by 2 square.
    // Building and widening the path is left for points that pass both boxes.
    const TLRect around(point.x - 1.0, point.y - 1.0, 2.0, 2.0);
    if (!reachBounds(&around).containsPoint(point) || !hoverBounds().containsPoint(point))
        return false;
    TLPath path = geometryPath();
    if (path.isEmpty())
        return false;
    return TLDrawingHelpers::closedPathLineWidth(path, static_cast<float>(kHoverWidth)).containsPoint(point);
}

bool UITLDependencyView::mouseMoved(TLPoint point)
{
    // Redraws only when the flag flips, so that moves along the band cost no repaint. The flag is
    // set before redraw(), so a repaint shows the new state.
    const bool wasVisible = m_destroyConnectionVisible;
    m_destroyConnectionVisible = bandContains(point);
    if (wasVisible != m_destroyConnectionVisible)
        redraw();
    return m_destroyConnectionVisible;
}

TLRect UITLDependencyView::frameRect() const
{
    const auto source = fromItem();
    const auto destination = toItem();
    if (!source || !destination)
        return {};
    const TLRect s = barInView(*source);
    const TLRect d = barInView(*destination);
    // Reaching 12.5 points into both bars keeps the centre midway between the ends, where the
    // delete dot sits: ends at x = 0 and 60 give -12.5 to 72.5, with the centre at 30, on the
    // elbow's vertical run.
    TLRect r = normalizeRectBetween(TLPoint(s.x + s.width - kEndInset, s.y + s.height / 2.0),
                                    TLPoint(d.x + kEndInset, d.y + d.height / 2.0));
    // Level bars would give a frame without height; it becomes 25 points high, centred on the
    // line.
    if (r.height == 0.0)
        r = TLRect(r.x, r.y - kEndInset, r.width, 2.0 * kEndInset);
    return Global2Parent(r);
}

void UITLDependencyView::redraw()
{
    auto* view = UITLDrawableDocumentView::from(documentView());
    if (!view)
        return;
    // Whatever it marks lies between its bars' lines, give or take the pad:
    // a connector far above or below the window marks nothing there.
    if (const ITLDocumentViewHost* host = view->host(); host && readSpan()) {
        // Only height is compared, with no dates read. Without a host or a readable span the test
        // is skipped and the redraw goes ahead.
        const TLRect shown = host->visibleRect();
        if (m_spanBottom + kReachPad < shown.y || m_spanTop - kReachPad > shown.maxY())
            return;
    }
    view->redrawRect(redrawArea());
}

TLRect UITLDependencyView::redrawArea() const
{
    const TLSize inset = TLRedrawInsets::insetFor(TLRedrawKind::Connector);
    const auto source = fromItem();
    const auto destination = toItem();
    if (source && destination) {
        // The frame and the hover area from one reading of each bar: a push
        // down a chain redraws every connector of every bar it moves.
        const TLRect s = barInView(*source);
        const TLRect d = barInView(*destination);
        // Repeats the geometry of frameRect(), including the zero-height case; a change to one
        // must be made in the other, or old pixels may remain after a move.
        TLRect frame = normalizeRectBetween(TLPoint(s.x + s.width - kEndInset, s.y + s.height / 2.0),
                                            TLPoint(d.x + kEndInset, d.y + d.height / 2.0));
        if (frame.height == 0.0)
            frame = TLRect(frame.x, frame.y - kEndInset, frame.width, 2.0 * kEndInset);
        const TLRect area = Parent2Global(Global2Parent(frame)).insetBy(-inset.width, -inset.height);
        return area.unionWith(hoverBoundsBetween(TLPoint(s.x + s.width, s.y + s.height / 2.0),
                                                 TLPoint(d.x, d.y + d.height / 2.0)));
    }
    TLRect area = globalFrame().insetBy(-inset.width, -inset.height);
    // A loop back runs right of the source end, beyond the frame; the area
    // must cover every pixel the connector paints.
    return area.unionWith(hoverBounds());
}

ITouchable* UITLDependencyView::findTouchableAtPoint(TLPoint point)
{
    // The band decides, not the frame: an elbow's frame covers much empty space where other
    // objects should get the hit.
    return bandContains(point) ? this : nullptr;
}

ITouchable* UITLDependencyView::findTouchableServiceAtPoint(TLPoint point)
{
    // The dot can be hit only after mouseMoved() has made it visible, and only where it overlaps
    // the hover band.
    if (!m_destroyConnectionVisible || !m_destroyDot || !bandContains(point))
        return nullptr;
    return m_destroyDot->findTouchableAtPoint(point);
}
