#pragma once

#include <vector>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QTransform>

#include "platform/TLPath.h"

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
    // False, adding nothing, for a path with arcs.
    bool addPath(const TLPath& path, const QTransform& transform, bool reversed = false);
    // The colour with each pixel's coverage, premultiplied, to be drawn at
    // origin() untransformed.
    QImage toImage(const QColor& color) const;
    QPoint origin() const { return QPoint(m_left, m_top); }

    // The device bounds of the path's points and control points; empty
    // for a path with arcs.
    static QRectF deviceBounds(const TLPath& path, const QTransform& transform);

private:
    void addLine(QPointF from, QPointF to);

    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    // Per pixel, its share of the signed area change along its row; the
    // running sum along a row is the pixel's coverage.
    std::vector<float> m_area;
};
