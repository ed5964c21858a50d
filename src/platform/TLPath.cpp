/*
 * Builds outlines as a list of move, line, curve, arc and close elements and answers geometric
 * questions about them. Shapes are mostly appended through moveTo(), lineTo(), curveTo() and
 * close(), which keep the subpath's start and the current point in step with the list. flattened()
 * turns the elements into polylines, and bounds(), containsPoint() and strokedOutline() work from
 * those, so their results are approximate for curves. withArcsAsCurves() keeps curves and rewrites
 * just the arcs as cubics.
 */
#include "platform/TLPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) { return degrees * kPi / 180.0; }

TLPoint pointOnArc(TLPoint c, double r, double degrees)
{
    // Quarter angles give exact points, so an arc meets the straight lines
    // drawn to its ends without a sliver of a line between them.
    const double quarters = degrees / 90.0;
    // The size limit keeps the cast to long long within range.
    if (std::isfinite(quarters) && quarters == std::floor(quarters) && std::fabs(quarters) < 1e9) {
        // Adding 4 brings negative remainders back into 0 to 3: -90 degrees is quarter -1, which
        // becomes 3, the same point as 270 degrees.
        switch (((static_cast<long long>(quarters) % 4) + 4) % 4) {
        case 0: return {c.x + r, c.y};
        case 1: return {c.x, c.y + r};
        case 2: return {c.x - r, c.y};
        default: return {c.x, c.y - r};
        }
    }
    const double a = radians(degrees);
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// Gives the signed sweep from start to end in the wanted direction. From 350 to 10 with increasing
// angles, -340 becomes 20; with decreasing angles it stays -340. Equal angles give 0, but angles a
// whole turn apart, such as 0 and 360, give a full circle of 360 or -360.
double normalisedSweep(double start, double end, TLArcDirection direction)
{
    const double d = end - start;
    if (d == 0.0)
        return 0.0;
    double sweep = std::fmod(d, 360.0);
    if (direction == TLArcDirection::IncreasingAngles) {
        if (sweep < 0.0)
            sweep += 360.0;
        if (sweep == 0.0)
            sweep = 360.0;
    } else {
        if (sweep > 0.0)
            sweep -= 360.0;
        if (sweep == 0.0)
            sweep = -360.0;
    }
    return sweep;
}

int arcSegments(double radius, double sweepDegrees, double tolerance)
{
    const double r = std::abs(radius);
    const double sweep = std::abs(radians(sweepDegrees));
    if (r <= tolerance || sweep == 0.0)
        return 1;
    // A chord over an angle s strays from the arc by r * (1 - cos(s / 2)); setting that to the
    // tolerance gives the step. For radius 10 and tolerance 0.05 the step is about 0.2 radians, so
    // a quarter circle takes 8 segments.
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - tolerance / r));
    const double n = std::ceil(sweep / std::max(step, 1e-3));
    return static_cast<int>(std::clamp(n, 1.0, 1024.0));
}

TLPoint cubicAt(TLPoint p0, TLPoint c1, TLPoint c2, TLPoint p3, double t)
{
    const double u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

double distance(TLPoint a, TLPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Sums cross products around the closed polygon. The result is positive when the points run from
// the x axis towards the y axis: (0,0), (1,0), (1,1), (0,1) gives 1.
double signedArea(const std::vector<TLPoint>& poly)
{
    double area = 0.0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const TLPoint& a = poly[i];
        const TLPoint& b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2.0;
}

// Winding contribution of one closed polygon around p.
int winding(const std::vector<TLPoint>& poly, TLPoint p)
{
    int w = 0;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TLPoint& a = poly[i];
        const TLPoint& b = poly[(i + 1) % n];
        const double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // Counts edges that cross the ray from p towards greater x, plus or minus by direction.
        // One end of the y range is included and the other is not, so a vertex level with p is not
        // counted twice when the outline passes through it, and horizontal edges do not count.
        if (a.y <= p.y) {
            if (b.y > p.y && cross > 0)
                ++w;
        } else if (b.y <= p.y && cross < 0) {
            --w;
        }
    }
    return w;
}

void addShape(TLPath& out, std::vector<TLPoint> poly)
{
    if (poly.size() < 3)
        return;
    const double area = signedArea(poly);
    // A piece without area would paint nothing, for example the join of two segments in line.
    if (area == 0.0)
        return;
    // One orientation for every piece, so that the non-zero fill unites them.
    if (area < 0.0)
        std::reverse(poly.begin(), poly.end());
    out.appendPolygon(poly);
}

}  // namespace

TLPath TLPath::rect(const TLRect& r)
{
    TLPath p;
    p.appendRect(r);
    return p;
}

TLPath TLPath::oval(const TLRect& r)
{
    TLPath p;
    p.appendOval(r);
    return p;
}

TLPath TLPath::roundedRect(const TLRect& r, double xRadius, double yRadius)
{
    TLPath p;
    p.appendRoundedRect(r, xRadius, yRadius);
    return p;
}

TLPath TLPath::line(TLPoint from, TLPoint to)
{
    TLPath p;
    p.moveTo(from);
    p.lineTo(to);
    return p;
}

void TLPath::moveTo(TLPoint p)
{
    Element e;
    e.kind = ElementKind::MoveTo;
    e.point = p;
    m_elements.push_back(e);
    // m_start is remembered apart from m_current because close() returns to it.
    m_start = m_current = p;
    m_hasCurrent = true;
}

void TLPath::lineTo(TLPoint p)
{
    // Without a current point there is nothing to draw from, so the call only starts a subpath at
    // p.
    if (!m_hasCurrent) {
        moveTo(p);
        return;
    }
    Element e;
    e.kind = ElementKind::LineTo;
    e.point = p;
    m_elements.push_back(e);
    m_current = p;
}

void TLPath::curveTo(TLPoint end, TLPoint control1, TLPoint control2)
{
    // A curve needs a point to leave from; with none, it starts at its own first control point.
    if (!m_hasCurrent)
        moveTo(control1);
    Element e;
    e.kind = ElementKind::CurveTo;
    e.point = end;
    e.control1 = control1;
    e.control2 = control2;
    m_elements.push_back(e);
    m_current = end;
}

void TLPath::appendArc(TLPoint centre, double radius, double startAngle, double endAngle, TLArcDirection direction)
{
    const TLPoint start = pointOnArc(centre, radius, startAngle);
    // The arc's start is reached by a move on an empty path and by a line otherwise, so the ArcTo
    // element can rely on the current point being there.
    if (!m_hasCurrent)
        moveTo(start);
    else if (m_current != start)
        lineTo(start);
    const double sweep = normalisedSweep(startAngle, endAngle, direction);
    // The move or line to the start stays in the path even when there is no arc to add.
    if (sweep == 0.0)
        return;
    Element e;
    e.kind = ElementKind::ArcTo;
    // For an arc the element's point is the centre, not the end as for lines and curves; code that
    // reads elements must tell them apart.
    e.point = centre;
    e.radius = radius;
    e.startAngle = startAngle;
    e.sweep = sweep;
    m_elements.push_back(e);
    // The end from the requested angle, so that it is exactly where the
    // caller computes it.
    m_current = pointOnArc(centre, radius, endAngle);
}

void TLPath::appendRect(const TLRect& r)
{
    moveTo({r.x, r.y});
    lineTo({r.x + r.width, r.y});
    lineTo({r.x + r.width, r.y + r.height});
    lineTo({r.x, r.y + r.height});
    close();
}

// Four cubic quarters, starting at the middle of the right side. For a rect at 0,0 of 20 by 10 the
// curves run (20,5), (10,10), (0,5), (10,0) and back to (20,5).
void TLPath::appendOval(const TLRect& r)
{
    const double rx = r.width / 2.0, ry = r.height / 2.0;
    const double cx = r.x + rx, cy = r.y + ry;
    const double kx = rx * TLPath::kKappa, ky = ry * TLPath::kKappa;
    moveTo({cx + rx, cy});
    curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    close();
}

void TLPath::appendRoundedRect(const TLRect& r, double xRadius, double yRadius)
{
    // Each radius is limited to half its side: radii of 8 in a 20 by 10 rect become 8 and 5. The
    // inner max keeps the upper limit from going below 0 for a negative size, which std::clamp
    // does not allow.
    const double rx = std::clamp(xRadius, 0.0, std::max(0.0, r.width / 2.0));
    const double ry = std::clamp(yRadius, 0.0, std::max(0.0, r.height / 2.0));
    if (rx <= 0.0 || ry <= 0.0) {
        appendRect(r);
        return;
    }
    const double kx = rx * TLPath::kKappa, ky = ry * TLPath::kKappa;
    const double l = r.x, t = r.y, rr = r.x + r.width, b = r.y + r.height;
    // One move, four lines, four curves and a close.
    m_elements.reserve(m_elements.size() + 10);
    moveTo({l + rx, t});
    lineTo({rr - rx, t});
    curveTo({rr, t + ry}, {rr - rx + kx, t}, {rr, t + ry - ky});
    lineTo({rr, b - ry});
    curveTo({rr - rx, b}, {rr, b - ry + ky}, {rr - rx + kx, b});
    lineTo({l + rx, b});
    curveTo({l, b - ry}, {l + rx - kx, b}, {l, b - ry + ky});
    lineTo({l, t + ry});
    curveTo({l + rx, t}, {l, t + ry - ky}, {l + rx - kx, t});
    close();
}

void TLPath::appendPolygon(const std::vector<TLPoint>& points)
{
    if (points.empty())
        return;
    m_elements.reserve(m_elements.size() + points.size() + 1);
    moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        lineTo(points[i]);
    close();
}

void TLPath::append(const TLPath& other)
{
    for (const Element& e : other.m_elements) {
        switch (e.kind) {
        case ElementKind::MoveTo:
            moveTo(e.point);
            break;
        case ElementKind::LineTo:
            lineTo(e.point);
            break;
        case ElementKind::CurveTo:
            curveTo(e.point, e.control1, e.control2);
            break;
        case ElementKind::ArcTo:
            // Pushed as it stands, since its sweep is already worked out and the move or line to
            // its start is an element of its own.
            m_elements.push_back(e);
            m_current = pointOnArc(e.point, e.radius, e.startAngle + e.sweep);
            break;
        case ElementKind::Close:
            close();
            break;
        }
    }
    // Takes over the other path's end as it was computed from the requested angle; start plus
    // sweep may round differently.
    if (other.m_hasCurrent)
        m_current = other.m_current;
}

void TLPath::close()
{
    if (!m_hasCurrent)
        return;
    Element e;
    e.kind = ElementKind::Close;
    e.point = m_start;
    m_elements.push_back(e);
    // m_hasCurrent stays set, so drawing may go on from the start point without a new move.
    m_current = m_start;
}

TLPoint TLPath::firstPoint() const
{
    return m_elements.empty() ? TLPoint{} : m_elements.front().point;
}

TLPoint TLPath::currentPoint() const
{
    return m_hasCurrent ? m_current : TLPoint{};
}

std::vector<TLPath::Polyline> TLPath::flattened(double tolerance) const
{
    // A tolerance of zero or less would break the divisions below, so 0.05 takes its place.
    tolerance = tolerance > 0.0 ? tolerance : 0.05;
    std::vector<Polyline> out;
    TLPoint current;
    // Finds the polyline to extend. After a close it begins a new one at the closed subpath's
    // start, matching what close() does to the current point.
    auto open = [&]() -> Polyline& {
        if (out.empty() || out.back().closed)
            out.push_back({{current}, false});
        return out.back();
    };
    for (const Element& e : m_elements) {
        switch (e.kind) {
        case ElementKind::MoveTo:
            current = e.point;
            // A lone move leaves a polyline of one point, which bounds() counts but
            // containsPoint() and strokedOutline() skip.
            out.push_back({{current}, false});
            break;
        case ElementKind::LineTo:
            open().points.push_back(e.point);
            current = e.point;
            break;
        case ElementKind::CurveTo: {
            Polyline& pl = open();
            const double length = distance(current, e.control1) + distance(e.control1, e.control2) +
                                  distance(e.control2, e.point);
            // The control polygon's length stands in for the curve's. The count grows with its
            // square root: length 20 at tolerance 0.05 gives the root of 400, so 20 segments.
            const int n = static_cast<int>(std::clamp(std::ceil(std::sqrt(length / tolerance)), 1.0, 256.0));
            // Starts at 1 because the curve's first point is already in the polyline, and ends on
            // e.point itself so that rounding cannot shift the end.
            for (int i = 1; i <= n; ++i)
                pl.points.push_back(i == n ? e.point : cubicAt(current, e.control1, e.control2, e.point,
                                                                  static_cast<double>(i) / n));
            current = e.point;
            break;
        }
        case ElementKind::ArcTo: {
            Polyline& pl = open();
            const int n = arcSegments(e.radius, e.sweep, tolerance);
            for (int i = 1; i <= n; ++i)
                pl.points.push_back(pointOnArc(e.point, e.radius, e.startAngle + e.sweep * i / n));
            current = pl.points.back();
            break;
        }
        case ElementKind::Close:
            if (!out.empty() && !out.back().closed) {
                // The first point is not repeated at the end; users of a closed polyline wrap from
                // the last point to the first.
                out.back().closed = true;
                current = out.back().points.front();
            }
            break;
        }
    }
    return out;
}

TLRect TLPath::bounds() const
{
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    bool any = false;
    // Measures points on the flattened curve rather than control points, which may lie well
    // outside it. The finer tolerance keeps the box close to the true extremes.
    for (const Polyline& pl : flattened(0.01)) {
        for (const TLPoint& p : pl.points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
            any = true;
        }
    }
    if (!any)
        return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

bool TLPath::containsPoint(TLPoint p) const
{
    int total = 0;
    for (const Polyline& pl : flattened()) {
        if (pl.points.size() < 3)
            continue;
        // Open polylines count as closed here, since winding() joins the last point to the first.
        // Summing over all of them lets a hole that runs the other way cancel its surroundings
        // under the non-zero rule.
        total += winding(pl.points, p);
    }
    // Compared with 0 rather than 1, because the remainder of a negative odd total is -1.
    if (m_fillRule == TLFillRule::EvenOdd)
        return total % 2 != 0;
    return total != 0;
}

// Builds the stroke as overlapping pieces, a rectangle per segment and two triangles per join,
// instead of tracing one outline. This relies on the non-zero rule and on addShape() turning the
// pieces the same way. Open ends are cut off square at the end points.
TLPath TLPath::strokedOutline(double width) const
{
    TLPath out;
    out.setFillRule(TLFillRule::NonZero);
    const double hw = std::abs(width) / 2.0;
    if (hw == 0.0)
        return out;
    for (const Polyline& pl : flattened()) {
        // Drop repeated points; they have no direction.
        std::vector<TLPoint> pts;
        for (const TLPoint& q : pl.points)
            if (pts.empty() || distance(pts.back(), q) > 1e-9)
                pts.push_back(q);
        // A subpath drawn back to its start before closing would otherwise have a closing segment
        // of no length, and normal() divides by the length.
        if (pl.closed && pts.size() > 1 && distance(pts.front(), pts.back()) <= 1e-9)
            pts.pop_back();
        if (pts.size() < 2)
            continue;
        // Four points make four segments when closed, with the last leading back to the first, and
        // three when open.
        const std::size_t segments = pl.closed ? pts.size() : pts.size() - 1;
        auto normal = [&](std::size_t i) {
            const TLPoint& a = pts[i];
            const TLPoint& b = pts[(i + 1) % pts.size()];
            const double len = distance(a, b);
            // The segment's direction turned by a quarter and scaled to half the width: from (0,0)
            // to (10,0) at width 2 it is (0,1), so the rectangle spans y from -1 to 1.
            return TLPoint{-(b.y - a.y) / len * hw, (b.x - a.x) / len * hw};
        };
        for (std::size_t i = 0; i < segments; ++i) {
            const TLPoint& a = pts[i];
            const TLPoint& b = pts[(i + 1) % pts.size()];
            const TLPoint n = normal(i);
            addShape(out, {{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y}});
        }
        // Bevel joins: the triangle between the two segment ends on each side.
        const std::size_t joins = pl.closed ? segments : segments - 1;
        for (std::size_t j = 0; j < joins; ++j) {
            // In a closed outline join j sits at point j, so join 0 of four segments links segment
            // 3 to segment 0. In an open one it sits at point j + 1, between segments j and j + 1.
            const std::size_t in = pl.closed ? (j + segments - 1) % segments : j;
            const std::size_t outSeg = pl.closed ? j : j + 1;
            const TLPoint& p = pts[outSeg];
            const TLPoint n1 = normal(in);
            const TLPoint n2 = normal(outSeg);
            // The gap opens on just the outer side of the turn. Filling both sides saves finding
            // out which that is, as the inner triangle lies over area already covered.
            addShape(out, {p, {p.x + n1.x, p.y + n1.y}, {p.x + n2.x, p.y + n2.y}});
            addShape(out, {p, {p.x - n1.x, p.y - n1.y}, {p.x - n2.x, p.y - n2.y}});
        }
    }
    return out;
}

TLPath TLPath::withArcsAsCurves() const
{
    // Copied whole and then emptied, so that the fill rule carries over.
    TLPath out = *this;
    out.m_elements.clear();
    out.m_hasCurrent = false;
    for (const Element& e : m_elements) {
        if (e.kind != ElementKind::ArcTo) {
            switch (e.kind) {
            case ElementKind::MoveTo: out.moveTo(e.point); break;
            case ElementKind::LineTo: out.lineTo(e.point); break;
            case ElementKind::CurveTo: out.curveTo(e.point, e.control1, e.control2); break;
            case ElementKind::Close: out.close(); break;
            default: break;
            }
            continue;
        }
        // At most a quarter circle per cubic.
        const int n = static_cast<int>(std::ceil(std::abs(e.sweep) / 90.0 - 1e-9));
        // A sweep tiny enough to give n = 0 must not divide by zero; the loop then adds nothing.
        const double step = e.sweep / std::max(n, 1);
        for (int i = 0; i < n; ++i) {
            const double a0 = radians(e.startAngle + step * i);
            const double a1 = radians(e.startAngle + step * (i + 1));
            // The control points' distance along the tangents, about 0.5523 of the radius for a
            // quarter circle. It is negative for a decreasing sweep, so the same formulas serve
            // both directions.
            const double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4.0) * e.radius;
            const TLPoint p0 = {e.point.x + e.radius * std::cos(a0), e.point.y + e.radius * std::sin(a0)};
            const TLPoint p1 = {e.point.x + e.radius * std::cos(a1), e.point.y + e.radius * std::sin(a1)};
            const TLPoint c1 = {p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)};
            const TLPoint c2 = {p1.x + k * std::sin(a1), p1.y - k * std::cos(a1)};
            if (!out.m_hasCurrent)
                out.moveTo(p0);
            out.curveTo(p1, c1, c2);
        }
    }
    // Restores the original points, since the ends computed above with sine and cosine may differ
    // from them by rounding.
    out.m_current = m_current;
    out.m_start = m_start;
    out.m_hasCurrent = m_hasCurrent;
    return out;
}
