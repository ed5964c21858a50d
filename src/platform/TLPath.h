#pragma once

#include <vector>

#include "platform/TLPoint.h"
#include "platform/TLRect.h"

enum class TLLineCap { Butt, Round, Square };
enum class TLLineJoin { Miter, Round, Bevel };
enum class TLFillRule { NonZero, EvenOdd };

// Which way an arc runs. Angles are in degrees from the positive x axis
// towards positive y of the y-down view coordinates, so the point at angle
// a is (cx + r cos a, cy + r sin a); decreasing angles run clockwise in the
// desktop's y-up sense.
enum class TLArcDirection { IncreasingAngles, DecreasingAngles };

// A drawing path: sub-paths of straight lines, circular arcs and cubic
// curves, with the stroke attributes and fill rule it is drawn with.
// Rectangles, ovals and rounded rectangles are appended as lines and curves.
class TLPath {
public:
    enum class ElementKind { MoveTo, LineTo, CurveTo, ArcTo, Close };

    struct Element {
        ElementKind kind = ElementKind::MoveTo;
        // MoveTo, LineTo: the point. CurveTo: end point. ArcTo: arc centre.
        TLPoint point;
        // CurveTo: the two control points.
        TLPoint control1;
        TLPoint control2;
        // ArcTo: radius, start angle and signed sweep in degrees (positive
        // for increasing angles). The arc's start is already the current
        // point: a line to it was added before when needed.
        double radius = 0.0;
        double startAngle = 0.0;
        double sweep = 0.0;

        friend bool operator==(const Element&, const Element&) = default;
    };

    TLPath() = default;

    // Control-point distance of a cubic quarter circle of radius 1.
    static constexpr double kKappa = 0.5522847498307936;

    static TLPath rect(const TLRect& r);
    static TLPath oval(const TLRect& r);
    static TLPath roundedRect(const TLRect& r, double xRadius, double yRadius);
    static TLPath line(TLPoint from, TLPoint to);

    void moveTo(TLPoint p);
    // Without a current point a line starts a new sub-path there.
    void lineTo(TLPoint p);
    void curveTo(TLPoint end, TLPoint control1, TLPoint control2);
    // An arc of the circle around centre; when the arc's start is away from
    // the current point a straight line to it comes first (a move when there
    // is no current point). Equal angles add nothing but that line.
    void appendArc(TLPoint centre, double radius, double startAngle, double endAngle, TLArcDirection direction);
    void appendRect(const TLRect& r);
    void appendOval(const TLRect& r);
    // Corner radii are limited to half the width and half the height.
    void appendRoundedRect(const TLRect& r, double xRadius, double yRadius);
    // A closed polygon through the points.
    void appendPolygon(const std::vector<TLPoint>& points);
    void append(const TLPath& other);
    void close();

    const std::vector<Element>& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    // The first point of the path and the current (last) point; (0, 0) for
    // an empty path.
    TLPoint firstPoint() const;
    TLPoint currentPoint() const;
    bool hasCurrentPoint() const { return m_hasCurrent; }

    // Bounds of the shape (curves and arcs included, control points not).
    TLRect bounds() const;

    // Sub-paths as polylines with arcs and curves flattened to within
    // `tolerance` points; each carries whether it was closed.
    struct Polyline {
        std::vector<TLPoint> points;
        bool closed = false;
    };
    std::vector<Polyline> flattened(double tolerance = 0.05) const;

    // Whether a fill of the path covers p, by the path's fill rule; every
    // sub-path counts as closed, as for a fill.
    bool containsPoint(TLPoint p) const;

    // The closed outline of the path stroked at `width` with butt ends and
    // bevel joins, as one or more closed shapes filled by the non-zero rule.
    TLPath strokedOutline(double width) const;

    // The path with every arc replaced by cubic curves, for back ends
    // that draw curves but not circular arcs.
    TLPath withArcsAsCurves() const;

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double w) { m_lineWidth = w; }
    TLLineCap lineCap() const { return m_lineCap; }
    void setLineCap(TLLineCap c) { m_lineCap = c; }
    TLLineJoin lineJoin() const { return m_lineJoin; }
    void setLineJoin(TLLineJoin j) { m_lineJoin = j; }
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double m) { m_miterLimit = m; }
    TLFillRule fillRule() const { return m_fillRule; }
    void setFillRule(TLFillRule r) { m_fillRule = r; }

    friend bool operator==(const TLPath&, const TLPath&) = default;

private:
    std::vector<Element> m_elements;
    TLPoint m_start;    // first point of the current sub-path
    TLPoint m_current;
    bool m_hasCurrent = false;
    double m_lineWidth = 1.0;
    TLLineCap m_lineCap = TLLineCap::Butt;
    TLLineJoin m_lineJoin = TLLineJoin::Miter;
    double m_miterLimit = 10.0;
    TLFillRule m_fillRule = TLFillRule::NonZero;
};
