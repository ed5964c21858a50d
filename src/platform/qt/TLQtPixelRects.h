#pragma once

#include <vector>

#include <QColor>
#include <QRect>
#include <QRectF>

class QPainter;

// Axis-aligned rectangles in device pixels filled with each pixel's exact
// share of them, as an antialiased fill gives them, in few and cheap
// calls: rows that are alike go as one small image drawn down the area,
// an opaque inside as one plain fill. Qt's antialiased rectangle walks
// every row through its span machinery, and past a hundred rows hands
// them to worker threads, which a busy machine makes wait; a window of
// time-scale stripes paid that per stripe. The rectangles must not share
// a pixel; the painter must draw untransformed and over what is there.
class TLQtPixelRects {
public:
    // Fills `rects` with `color` where they meet `limit` (device pixels).
    static void fill(QPainter& painter, const std::vector<QRectF>& rects, const QColor& color, const QRect& limit);
    // The whole pixels the painter's device and clip leave for drawing:
    // what falls outside never shows, so work there may be skipped.
    static QRect drawableLimit(const QPainter& painter);

private:
    // Rectangles sharing their top and bottom: every row across them has
    // the same coverage but for the partly covered first and last.
    static void fillBand(QPainter& painter, const std::vector<QRectF>& rects, const QColor& color, const QRect& limit);
    static void fillOpaque(QPainter& painter, const QRectF& rect, const QColor& color, const QRect& limit);
};
