/*
 * Splits a stroke into rectangles for its long vertical lines and a path for everything else. It
 * records the device extent of each drawn element, blocks the rows where other parts of the stroke
 * could touch such a line, and gathers the free rows as cuts. A second walk over the elements then
 * leaves gaps at the cuts and emits the matching rectangles. The outputs are touched only in that
 * walk, after the last return of false.
 */
#include "platform/qt/TLQtStrokeRuns.h"

#include <algorithm>
#include <cmath>

namespace {

// Fewer rows than this are not worth a cut.
constexpr int kShortestCut = 8;

// One drawn element: a line, a curve or the line that closes a subpath. A MoveTo gets none, so the
// element indexes ascend with gaps.
struct Segment {
    std::size_t element = 0;
    double top = 0.0, bottom = 0.0;  // device rows the segment reaches, before the line's width
    bool run = false;                // a vertical line in an open subpath
    double x = 0.0;                  // device column of a run
    // Half-open device row ranges to take out, in ascending order.
    std::vector<std::pair<int, int>> cuts;
};

}  // namespace

bool TLQtStrokeRuns::split(const TLPath& curves, double lineWidth, double miterLimit, const QTransform& transform,
                           const QRect& limit, int shortestRun, QPainterPath& rest, std::vector<QRectF>& runs)
{
    // Under a device pixel wide Qt draws the line a whole pixel wide.
    const double thinnest = lineWidth * std::min(std::abs(transform.m11()), std::abs(transform.m22()));
    // Written as a negated comparison so that a NaN width is refused too.
    if (transform.type() > QTransform::TxScale || !(thinnest >= 1.0) || limit.isEmpty())
        return false;
    const auto& elements = curves.elements();
    using Kind = TLPath::ElementKind;
    // Which subpaths are closed: a run there would take the join at its
    // start away.
    std::vector<bool> closed(elements.size(), false);
    {
        std::size_t start = 0;
        // Runs one step past the end to settle the last subpath. For MoveTo, LineTo, LineTo,
        // Close, elements 0 to 2 are marked at i = 3; a Close itself stays unmarked, which is
        // harmless as only a LineTo can be a run.
        for (std::size_t i = 0; i <= elements.size(); ++i) {
            if (i == elements.size() || elements[i].kind == Kind::MoveTo || elements[i].kind == Kind::Close) {
                const bool isClosed = i < elements.size() && elements[i].kind == Kind::Close;
                for (std::size_t k = start; k < i; ++k)
                    closed[k] = isClosed;
                start = i;
            }
        }
    }
    const double halfX = lineWidth / 2.0 * std::abs(transform.m11());
    // How many rows a join or end may reach past its point, plus one for antialiasing: width 2,
    // scale 1 and miter limit 10 give 11.
    const double pad = lineWidth / 2.0 * std::max(std::abs(transform.m11()), std::abs(transform.m22())) *
                           std::max(1.0, miterLimit) + 1.0;
    std::vector<Segment> segments;
    TLPoint current{}, start{};
    bool any = false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TLPath::Element& e = elements[i];
        auto deviceY = [&](const TLPoint& p) { return transform.map(QPointF(p.x, p.y)).y(); };
        switch (e.kind) {
        case Kind::MoveTo:
            current = start = e.point;
            break;
        case Kind::LineTo:
        case Kind::CurveTo:
        case Kind::Close: {
            const TLPoint to = e.kind == Kind::Close ? start : e.point;
            double top = std::min(deviceY(current), deviceY(to)), bottom = std::max(deviceY(current), deviceY(to));
            // A curve stays within the hull of its control points, so these bound it without
            // solving for its extremes.
            if (e.kind == Kind::CurveTo)
                for (const TLPoint& c : {e.control1, e.control2}) {
                    top = std::min(top, deviceY(c));
                    bottom = std::max(bottom, deviceY(c));
                }
            Segment s;
            s.element = i;
            s.top = top;
            s.bottom = bottom;
            // The column test is exact equality in user space. A vertical line that is too short
            // counts as an ordinary segment and blocks its rows.
            s.run = e.kind == Kind::LineTo && !closed[i] && to.x == current.x && bottom - top >= shortestRun;
            s.x = transform.map(QPointF(to.x, to.y)).x();
            any = any || s.run;
            segments.push_back(s);
            current = to;
            break;
        }
        case Kind::ArcTo: return false;
        }
    }
    if (!any)
        return false;

    // Rows where something other than a run's own middle comes near.
    const int rows0 = limit.top(), rows1 = limit.bottom() + 1;
    std::vector<uint8_t> blocked(static_cast<std::size_t>(rows1 - rows0), 0);
    auto block = [&](double from, double to) {
        const int a = std::max(rows0, static_cast<int>(std::floor(from)));
        const int b = std::min(rows1, static_cast<int>(std::ceil(to)));
        for (int y = a; y < b; ++y)
            blocked[static_cast<std::size_t>(y - rows0)] = 1;
    };
    // Lines need a clear pixel column between them: at width 2, columns 10 and 12 meet, 10 and 13
    // do not.
    auto columnsMeet = [&](const Segment& a, const Segment& b) {
        return std::floor(a.x - halfX) - 1.0 < std::ceil(b.x + halfX) && std::floor(b.x - halfX) - 1.0 < std::ceil(a.x + halfX);
    };
    // Other segments block their whole height whatever their column; a run blocks only the
    // surroundings of its two ends.
    for (const Segment& s : segments) {
        if (!s.run) {
            block(s.top - pad, s.bottom + pad);
            continue;
        }
        block(s.top - pad, s.top + pad);
        block(s.bottom - pad, s.bottom + pad);
    }
    // Runs close side by side block the rows they share. When they share none, the range comes out
    // reversed, if they are far enough apart, and blocks nothing.
    for (std::size_t i = 0; i < segments.size(); ++i)
        for (std::size_t k = i + 1; k < segments.size(); ++k)
            if (segments[i].run && segments[k].run && columnsMeet(segments[i], segments[k]))
                block(std::max(segments[i].top, segments[k].top) - pad,
                      std::min(segments[i].bottom, segments[k].bottom) + pad);

    bool cut = false;
    for (Segment& s : segments) {
        if (!s.run)
            continue;
        // Rounded inwards, to whole rows inside the run and the limit. With pad 11, a run from 0
        // to 200 offers rows 11 to 189.
        const int a = std::max(rows0, static_cast<int>(std::ceil(s.top + pad)));
        const int b = std::min(rows1, static_cast<int>(std::floor(s.bottom - pad)));
        int y = a;
        while (y < b) {
            while (y < b && blocked[static_cast<std::size_t>(y - rows0)])
                ++y;
            const int from = y;
            while (y < b && !blocked[static_cast<std::size_t>(y - rows0)])
                ++y;
            if (y - from >= kShortestCut)
                s.cuts.emplace_back(from, y);
        }
        cut = cut || !s.cuts.empty();
    }
    if (!cut)
        return false;

    // The rest: each run's cut rows left out, the line ended flat there.
    const QTransform back = transform.inverted();
    // The inverse exists because the width test above has ruled out a zero scale.
    auto userY = [&](int row) { return back.map(QPointF(0.0, row)).y(); };
    rest = QPainterPath();
    std::size_t next = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TLPath::Element& e = elements[i];
        switch (e.kind) {
        case Kind::MoveTo: rest.moveTo(e.point.x, e.point.y); break;
        case Kind::CurveTo:
            rest.cubicTo(e.control1.x, e.control1.y, e.control2.x, e.control2.y, e.point.x, e.point.y);
            break;
        case Kind::Close: rest.closeSubpath(); break;
        case Kind::ArcTo: break;
        case Kind::LineTo: {
            // Segments are in element order, so one forward walk finds each match.
            while (next < segments.size() && segments[next].element < i)
                ++next;
            if (next < segments.size() && segments[next].element == i && !segments[next].cuts.empty()) {
                const Segment& s = segments[next];
                // Compared in device space, so a transform that flips y is handled as well.
                const bool down = transform.map(QPointF(e.point.x, e.point.y)).y() > transform.map(rest.currentPosition()).y();
                std::vector<std::pair<int, int>> cuts = s.cuts;
                if (!down)
                    std::reverse(cuts.begin(), cuts.end());
                for (const auto& [a, b] : cuts) {
                    // For a line from 0 to 200 with rows 11 to 189 cut, this draws to 11 and
                    // resumes at 189; drawn upwards, it stops at 189 and resumes at 11.
                    rest.lineTo(e.point.x, userY(down ? a : b));
                    rest.moveTo(e.point.x, userY(down ? b : a));
                    runs.emplace_back(QPointF(s.x - halfX, a), QPointF(s.x + halfX, b));
                }
            }
            // Finishes the line after its last cut, or draws it whole when it has none.
            rest.lineTo(e.point.x, e.point.y);
            break;
        }
        }
    }
    return true;
}
