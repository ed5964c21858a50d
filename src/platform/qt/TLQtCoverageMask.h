#pragma once

#include <array>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QTransform>

#include "platform/TLPath.h"
#include "platform/TLRect.h"

// The exact area each device pixel has inside a few small shapes, by the
// non-zero rule for contours that do not cross themselves. Qt spends more
// on setting up one antialiased fill than on the pixels of a shape one or
// two pixels high, which is all a bar is in a small preview of a large plan.
class TLQtCoverageMask {
public:
    // A mask over `deviceBounds` (device pixels), rounded out.
    explicit TLQtCoverageMask(const QRectF& deviceBounds);
    ~TLQtCoverageMask();
    TLQtCoverageMask(const TLQtCoverageMask&) = delete;
    TLQtCoverageMask& operator=(const TLQtCoverageMask&) = delete;

    // Adds the path's contours mapped by `transform`, open ones closed;
    // `reversed` runs them the other way (a hole in what is already there).
    // From its element `first` on, which must begin a contour. False,
    // adding nothing, for a path with arcs.
    bool addPath(const TLPath& path, const QTransform& transform, bool reversed = false, std::size_t first = 0);
    // Adds what addPath adds for TLPath::roundedRect(rect, xRadius,
    // yRadius), without making the path. The transform must be at most a
    // scale.
    void addRoundedRect(const TLRect& rect, double xRadius, double yRadius, const QTransform& transform,
                        bool reversed = false);
    // The colour with each pixel's coverage, premultiplied, to be drawn at
    // origin() untransformed.
    QImage toImage(const QColor& color) const;
    // A colour's red, green, blue and alpha as toImage reads them.
    using Components = std::array<float, 4>;
    static Components componentsOf(const QColor& color);
    // Blends toImage(color) over an ARGB32 premultiplied image's pixels at
    // origin() as QPainter draws an image there, within `limit`: the same
    // pixels without an image to make and Qt's set-up for drawing it.
    void blendOnto(uchar* bits, qsizetype bytesPerLine, const QRect& limit, const Components& color) const;
    QPoint origin() const { return QPoint(m_left, m_top); }
    QRect pixels() const { return QRect(m_left, m_top, m_width, m_height); }

    // The device bounds of the path's points and control points; empty
    // for a path with arcs.
    static QRectF deviceBounds(const TLPath& path, const QTransform& transform);
    // deviceBounds of TLPath::roundedRect(rect, ...), whatever its radii.
    static QRectF deviceBounds(const TLRect& rect, const QTransform& transform);

private:
    // Walks a path's elements into lines on the mask.
    class Tracer;

    void addLine(QPointF from, QPointF to);

    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    // Per pixel, its share of the signed area change along its row; the
    // running sum along a row is the pixel's coverage.
    std::vector<float> m_area;
};
