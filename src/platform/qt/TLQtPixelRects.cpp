#include "platform/qt/TLQtPixelRects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace {

// Images of fewer than 96 rows stay on the painting thread.
constexpr int kRowsPerImage = 90;

// The part of pixel [i, i + 1) inside [lo, hi).
double overlap(int i, double lo, double hi)
{
    return std::clamp(std::min(hi, i + 1.0) - std::max(lo, static_cast<double>(i)), 0.0, 1.0);
}

// A colour's channels, read once for all the pixels of a fill.
struct Channels {
    explicit Channels(const QColor& color)
        : red(color.redF()), green(color.greenF()), blue(color.blueF()), alpha(color.alphaF())
    {
    }
    float red, green, blue, alpha;
};

// The premultiplied colour at a coverage, rounded as Qt's fills round it.
QRgb covered(const Channels& color, double coverage)
{
    const float c = static_cast<float>(coverage * color.alpha);
    auto level = [c](float v) { return static_cast<int>(v * c * 255.0f + 0.5f); };
    return qRgba(level(color.red), level(color.green), level(color.blue), level(1.0f));
}

// Rows [y0, y1) all alike: one image of up to kRowsPerImage copies of the
// row drawn down the area, the last stretch as a shorter view of the same
// rows.
void drawRows(QPainter& painter, const std::vector<QRgb>& row, int x, int y0, int y1)
{
    const int rows = std::min(kRowsPerImage, y1 - y0);
    if (rows <= 0 || row.empty())
        return;
    // The pixels stay between calls: a fresh half-megabyte image each time
    // comes from the system as new pages, which cost more than the fill.
    thread_local std::vector<QRgb> pixels;
    const std::size_t width = row.size();
    pixels.resize(width * static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y)
        std::memcpy(pixels.data() + width * static_cast<std::size_t>(y), row.data(), width * sizeof(QRgb));
    auto image = [&](int height) {
        return QImage(reinterpret_cast<const uchar*>(pixels.data()), static_cast<int>(width), height,
                      static_cast<qsizetype>(width * sizeof(QRgb)), QImage::Format_ARGB32_Premultiplied);
    };
    int y = y0;
    const QImage whole = image(rows);
    for (; y + rows <= y1; y += rows)
        painter.drawImage(QPoint(x, y), whole);
    if (y < y1)
        painter.drawImage(QPoint(x, y), image(y1 - y));
}

}  // namespace

QRect TLQtPixelRects::drawableLimit(const QPainter& painter)
{
    QRect limit(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
    if (const QPaintDevice* device = painter.device())
        limit &= QRect(0, 0, device->width(), device->height());
    // In the coordinates drawing uses once the transform is reset: a widget
    // painted into its window's buffer is offset there, and the device
    // transform would count that offset too.
    if (painter.hasClipping())
        limit &= painter.combinedTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    return limit;
}

void TLQtPixelRects::fill(QPainter& painter, const std::vector<QRectF>& rects, const QColor& color, const QRect& limit)
{
    if (rects.empty() || limit.isEmpty() || color.alpha() == 0)
        return;
    // Edges on Qt's grid of 1/64 pixel, so that they fall where its own
    // antialiased fills put them.
    std::vector<QRectF> onGrid;
    onGrid.reserve(rects.size());
    auto grid = [](double v) { return std::round(v * 64.0) / 64.0; };
    for (const QRectF& r : rects)
        onGrid.emplace_back(QPointF(grid(r.left()), grid(r.top())), QPointF(grid(r.right()), grid(r.bottom())));
    // A wide opaque rectangle is mostly whole pixels, which a plain fill
    // sets fastest; in a narrow one (a line) Qt's cost per row outweighs
    // the pixels, and one image of the few columns has the fewest rows.
    if (onGrid.size() == 1 && color.alpha() == 255 && onGrid.front().width() > 16.0) {
        fillOpaque(painter, onGrid.front(), color, limit);
        return;
    }
    const bool band = std::all_of(onGrid.begin(), onGrid.end(), [&](const QRectF& r) {
        return r.top() == onGrid.front().top() && r.bottom() == onGrid.front().bottom();
    });
    if (band) {
        fillBand(painter, onGrid, color, limit);
        return;
    }
    for (const QRectF& r : onGrid)
        fillBand(painter, {r}, color, limit);
}

void TLQtPixelRects::fillBand(QPainter& painter, const std::vector<QRectF>& rects, const QColor& color,
                              const QRect& limit)
{
    const double t = rects.front().top(), b = rects.front().bottom();
    double l = HUGE_VAL, r = -HUGE_VAL;
    for (const QRectF& rect : rects) {
        l = std::min(l, rect.left());
        r = std::max(r, rect.right());
    }
    if (!(b > t && r > l))
        return;
    const int x0 = std::max(limit.left(), static_cast<int>(std::floor(l)));
    const int x1 = std::min(limit.right() + 1, static_cast<int>(std::ceil(r)));
    const int y0 = std::max(limit.top(), static_cast<int>(std::floor(t)));
    const int y1 = std::min(limit.bottom() + 1, static_cast<int>(std::ceil(b)));
    if (x0 >= x1 || y0 >= y1)
        return;
    // Each column's coverage across the band; no two rectangles share one.
    std::vector<double> across(static_cast<std::size_t>(x1 - x0), 0.0);
    for (const QRectF& rect : rects) {
        const int from = std::max(x0, static_cast<int>(std::floor(rect.left())));
        const int to = std::min(x1, static_cast<int>(std::ceil(rect.right())));
        for (int x = from; x < to; ++x)
            across[static_cast<std::size_t>(x - x0)] += overlap(x, rect.left(), rect.right());
    }
    std::vector<QRgb> row(across.size());
    const Channels channels(color);
    auto rowAt = [&](double down) {
        for (std::size_t i = 0; i < across.size(); ++i)
            row[i] = covered(channels, std::min(1.0, across[i]) * down);
    };
    // The partly covered first and last rows, and the whole ones between.
    const int inner0 = std::clamp(static_cast<int>(std::ceil(t)), y0, y1);
    const int inner1 = std::clamp(static_cast<int>(std::floor(b)), inner0, y1);
    for (int y = y0; y < inner0; ++y) {
        rowAt(overlap(y, t, b));
        drawRows(painter, row, x0, y, y + 1);
    }
    for (int y = inner1; y < y1; ++y) {
        rowAt(overlap(y, t, b));
        drawRows(painter, row, x0, y, y + 1);
    }
    if (inner1 > inner0) {
        rowAt(1.0);
        drawRows(painter, row, x0, inner0, inner1);
    }
}

void TLQtPixelRects::fillOpaque(QPainter& painter, const QRectF& rect, const QColor& color, const QRect& limit)
{
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const int x0 = std::max(limit.left(), static_cast<int>(std::floor(l)));
    const int x1 = std::min(limit.right() + 1, static_cast<int>(std::ceil(r)));
    const int y0 = std::max(limit.top(), static_cast<int>(std::floor(t)));
    const int y1 = std::min(limit.bottom() + 1, static_cast<int>(std::ceil(b)));
    if (!(r > l && b > t) || x0 >= x1 || y0 >= y1)
        return;
    const int ix0 = std::clamp(static_cast<int>(std::ceil(l)), x0, x1);
    const int ix1 = std::clamp(static_cast<int>(std::floor(r)), ix0, x1);
    const int iy0 = std::clamp(static_cast<int>(std::ceil(t)), y0, y1);
    const int iy1 = std::clamp(static_cast<int>(std::floor(b)), iy0, y1);
    if (ix1 > ix0 && iy1 > iy0) {
        // Whole pixels: antialiasing would send even these through spans.
        const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(QRect(ix0, iy0, ix1 - ix0, iy1 - iy0), color);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
    }
    // The partly covered rows across the whole width, then the partly
    // covered columns between them.
    std::vector<QRgb> line;
    const Channels channels(color);
    auto edgeRow = [&](int y) {
        line.resize(static_cast<std::size_t>(x1 - x0));
        for (int x = x0; x < x1; ++x)
            line[static_cast<std::size_t>(x - x0)] = covered(channels, overlap(x, l, r) * overlap(y, t, b));
        drawRows(painter, line, x0, y, y + 1);
    };
    for (int y = y0; y < iy0; ++y)
        edgeRow(y);
    for (int y = iy1; y < y1; ++y)
        edgeRow(y);
    auto edgeColumn = [&](int x) {
        line.assign(1, covered(channels, overlap(x, l, r)));
        drawRows(painter, line, x, iy0, iy1);
    };
    if (iy1 > iy0) {
        for (int x = x0; x < ix0; ++x)
            edgeColumn(x);
        for (int x = ix1; x < x1; ++x)
            edgeColumn(x);
    }
}
