#pragma once

#include <vector>

#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include "platform/TLPath.h"

// The long vertical straight runs of a stroke, split off as rectangles.
// Qt's antialiased stroke costs about a quarter of a microsecond per row
// it spans, so a connector or a frame edge running down a window costs
// far more than its pixels. Where nothing else of the line comes near, the
// rows of such a run are exactly a rectangle of the line's width; the rest
// of the line is cut there at whole pixel rows with flat ends, which leave
// the pixels above and below as the whole stroke has them.
class TLQtStrokeRuns {
public:
    // `curves` (no arcs) stroked `lineWidth` wide with flat caps under
    // `transform` (at most a scale), within the device rows of `limit`:
    // the rest of the line in user space and the runs, at least
    // `shortestRun` rows long, in device pixels. False, filling in
    // nothing, when there is no such run.
    static bool split(const TLPath& curves, double lineWidth, double miterLimit, const QTransform& transform,
                      const QRect& limit, int shortestRun, QPainterPath& rest, std::vector<QRectF>& runs);
};
