#include "platform/qt/TLQtSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>

#include "platform/qt/TLQtCoverageMask.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtPathConverter.h"
#include "platform/qt/TLQtPixelRects.h"
#include "platform/qt/TLQtStrokeRuns.h"
#include "platform/qt/TLQtTextLayout.h"
#include "platform/qt/TLQtTextLayoutCache.h"

namespace {

QRectF toQRect(const TLRect& r) { return QRectF(r.x, r.y, r.width, r.height); }

Qt::PenCapStyle toQt(TLLineCap cap)
{
    switch (cap) {
    case TLLineCap::Round: return Qt::RoundCap;
    case TLLineCap::Square: return Qt::SquareCap;
    case TLLineCap::Butt: break;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle toQt(TLLineJoin join)
{
    switch (join) {
    case TLLineJoin::Round: return Qt::RoundJoin;
    case TLLineJoin::Bevel: return Qt::BevelJoin;
    case TLLineJoin::Miter: break;
    }
    return Qt::MiterJoin;
}

QPen penFor(const TLPath& path, const QColor& color)
{
    QPen pen(color);
    pen.setWidthF(path.lineWidth());
    pen.setCapStyle(toQt(path.lineCap()));
    pen.setJoinStyle(toQt(path.lineJoin()));
    pen.setMiterLimit(path.miterLimit());
    return pen;
}

// One pass of a box blur of the given radius along rows (horizontal) or
// columns, on the alpha channel of a premultiplied image.
void boxBlurAlpha(std::vector<float>& alpha, int w, int h, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    std::vector<float> line(len), out(len);
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < len; ++i)
            line[i] = horizontal ? alpha[l * w + i] : alpha[i * w + l];
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < len) ? line[i] : 0.0f;
        for (int i = 0; i < len; ++i) {
            out[i] = sum * norm;
            const int add = i + radius + 1, drop = i - radius;
            sum += (add < len ? line[add] : 0.0f) - (drop >= 0 ? line[drop] : 0.0f);
        }
        for (int i = 0; i < len; ++i)
            (horizontal ? alpha[l * w + i] : alpha[i * w + l]) = out[i];
    }
}

}  // namespace

TLQtSurface::TLQtSurface(QPainter& painter, const TLQtImageCatalogue* images) : m_painter(painter), m_images(images)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    applyMode();
}

TLQtSurface::~TLQtSurface()
{
    while (!m_saved.empty())
        restoreState();
    m_painter.restore();
}

QColor TLQtSurface::toQColor(const TLDrawColor& c)
{
    auto clamp = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(static_cast<float>(clamp(c.redComponent())), static_cast<float>(clamp(c.greenComponent())),
                            static_cast<float>(clamp(c.blueComponent())),
                            static_cast<float>(clamp(c.alphaComponent())));
}

void TLQtSurface::saveState()
{
    m_saved.push_back(m_state);
    m_painter.save();
}

void TLQtSurface::restoreState()
{
    if (m_saved.empty())
        return;
    m_state = m_saved.back();
    m_saved.pop_back();
    m_painter.restore();
    // The clip may be another now.
    m_pixelTarget.known = false;
}

void TLQtSurface::setFillColor(const TLDrawColor& color) { m_state.fill = color; }
void TLQtSurface::setStrokeColor(const TLDrawColor& color) { m_state.stroke = color; }
void TLQtSurface::setLineWidth(double width) { m_state.lineWidth = width; }
void TLQtSurface::setShadow(const TLShadow& shadow) { m_state.shadow = shadow; }

void TLQtSurface::setCompositionMode(TLCompositionMode mode)
{
    m_state.mode = mode;
    applyMode();
}

void TLQtSurface::applyMode()
{
    m_painter.setCompositionMode(m_state.mode == TLCompositionMode::Copy ? QPainter::CompositionMode_Source
                                                                         : QPainter::CompositionMode_SourceOver);
}

void TLQtSurface::translate(double dx, double dy) { m_painter.translate(dx, dy); }
void TLQtSurface::scale(double sx, double sy) { m_painter.scale(sx, sy); }

void TLQtSurface::clipToRect(const TLRect& rect)
{
    m_painter.setClipRect(toQRect(rect), Qt::IntersectClip);
    m_pixelTarget.known = false;
}

void TLQtSurface::clipToPath(const TLPath& path)
{
    m_painter.setClipPath(TLQtPathConverter::toQPainterPath(path), Qt::IntersectClip);
    m_pixelTarget.known = false;
}

void TLQtSurface::paintShadow(const QRectF& userBounds, const std::function<void(QPainter&)>& paintShape)
{
    const TLShadow& shadow = m_state.shadow;
    if (!shadow.isVisible())
        return;
    const QTransform t = m_painter.transform();
    const double unit = std::sqrt(std::abs(t.determinant()));
    // A blur radius r spreads the shape's edge over about r points.
    const double sigma = std::max(0.0, shadow.blurRadius) * unit / 2.0;
    const int spread = static_cast<int>(std::ceil(3.0 * sigma)) + 2;
    QRect device = t.mapRect(userBounds).toAlignedRect().adjusted(-spread, -spread, spread, spread);
    // Only the shadow that can land on the visible part is made, so a shape
    // far wider than the view (a long bar zoomed in) keeps its shadow.
    const QPoint offset(static_cast<int>(std::lround(shadow.dx * unit)),
                        static_cast<int>(std::lround(-shadow.dyUp * unit)));
    const int reach = spread + 1;
    if (const QPaintDevice* target = m_painter.device())
        device &= QRect(0, 0, target->width(), target->height())
                      .translated(-offset)
                      .adjusted(-reach, -reach, reach, reach);
    if (m_painter.hasClipping())
        device &= t.mapRect(m_painter.clipBoundingRect())
                      .toAlignedRect()
                      .translated(-offset)
                      .adjusted(-reach, -reach, reach, reach);
    if (device.isEmpty() || device.width() > 8192 || device.height() > 8192)
        return;

    QImage mask(device.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setTransform(t * QTransform::fromTranslate(-device.x(), -device.y()));
        paintShape(p);
    }
    const int w = mask.width(), h = mask.height();
    std::vector<float> alpha(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[static_cast<std::size_t>(y) * w + x] = qAlpha(row[x]) / 255.0f;
    }
    // Three box passes of radius r have the variance of a gaussian of
    // sigma^2 = ((2r + 1)^2 - 1) / 4.
    const int box = static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurAlpha(alpha, w, h, box, true);
        boxBlurAlpha(alpha, w, h, box, false);
    }
    const QColor c = toQColor(shadow.color);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(alpha[static_cast<std::size_t>(y) * w + x], 0.0f, 1.0f) *
                            static_cast<float>(c.alphaF());
            const auto pm = [a](int component) { return static_cast<int>(std::lround(component * a)); };
            row[x] = qRgba(pm(c.red()), pm(c.green()), pm(c.blue()), static_cast<int>(std::lround(a * 255.0f)));
        }
    }
    // The offset is on screen: right by dx and down by -dyUp, whatever the transform.
    m_painter.save();
    m_painter.resetTransform();
    m_painter.drawImage(QPointF(device.x() + shadow.dx * unit, device.y() - shadow.dyUp * unit), mask);
    m_painter.restore();
}

void TLQtSurface::fillRect(const TLRect& rect)
{
    TLPath path = TLPath::rect(rect);
    fillPath(path);
}

void TLQtSurface::strokeRect(const TLRect& rect)
{
    TLPath path = TLPath::rect(rect);
    path.setLineWidth(m_state.lineWidth);
    path.setLineJoin(TLLineJoin::Miter);
    strokePath(path);
}

namespace {

// The rectangles, in device pixels, of a path made only of axis-aligned
// rectangles that share no pixel column (the time scale's stripes); empty
// for any other path. Rectangles meeting in one pixel would each blend
// their share of it, where the path covers it once.
std::vector<QRectF> separateRects(const TLPath& path, const QTransform& transform)
{
    if (transform.type() > QTransform::TxScale)
        return {};
    std::vector<QRectF> rects;
    const auto& e = path.elements();
    using Kind = TLPath::ElementKind;
    std::size_t i = 0;
    while (i < e.size()) {
        if (i + 4 >= e.size() || e[i].kind != Kind::MoveTo || e[i + 1].kind != Kind::LineTo ||
            e[i + 2].kind != Kind::LineTo || e[i + 3].kind != Kind::LineTo || e[i + 4].kind != Kind::Close)
            return {};
        const TLPoint a = e[i].point, b = e[i + 1].point, c = e[i + 2].point, d = e[i + 3].point;
        if (a.y != b.y || b.x != c.x || c.y != d.y || d.x != a.x)
            return {};
        rects.push_back(transform.mapRect(QRectF(QPointF(a.x, a.y), QPointF(c.x, c.y)).normalized()));
        i += 5;
    }
    std::sort(rects.begin(), rects.end(), [](const QRectF& l, const QRectF& r) { return l.left() < r.left(); });
    for (std::size_t k = 1; k < rects.size(); ++k)
        if (std::floor(rects[k].left()) < std::ceil(rects[k - 1].right()))
            return {};
    return rects;
}

// The rectangle and corner radii of a path made by appendRoundedRect; false
// for any other path. With `prefix`, of a path that begins so and goes on
// with other contours.
bool roundedRectOf(const TLPath& path, TLRect& rect, double& rx, double& ry, bool prefix = false)
{
    using Kind = TLPath::ElementKind;
    static constexpr Kind kinds[] = {Kind::MoveTo,  Kind::LineTo, Kind::CurveTo, Kind::LineTo, Kind::CurveTo,
                                     Kind::LineTo,  Kind::CurveTo, Kind::LineTo, Kind::CurveTo, Kind::Close};
    const auto& e = path.elements();
    if (prefix ? e.size() <= std::size(kinds) || e[std::size(kinds)].kind != Kind::MoveTo
               : e.size() != std::size(kinds))
        return false;
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        if (e[i].kind != kinds[i])
            return false;
    const double l = e[6].point.x, t = e[0].point.y, r = e[2].point.x, b = e[4].point.y;
    rx = e[0].point.x - l;
    ry = e[2].point.y - t;
    if (!(r > l && b > t && rx > 0.0 && ry > 0.0))
        return false;
    auto at = [](const TLPoint& p, double x, double y) { return p.x == x && p.y == y; };
    // The corners' ends, and each corner leaving along its edge.
    if (!at(e[1].point, r - rx, t) || !at(e[3].point, r, b - ry) || !at(e[5].point, l + rx, b) ||
        !at(e[7].point, l, t + ry) || !at(e[8].point, l + rx, t) || e[2].control1.y != t || e[2].control2.x != r ||
        e[4].control1.x != r || e[4].control2.y != b || e[6].control1.y != b || e[6].control2.x != l ||
        e[8].control1.x != l || e[8].control2.y != t)
        return false;
    // And each corner bent as a quarter of an oval (its control points
    // where appendRoundedRect puts them, to rounding).
    const double kx = rx * TLPath::kKappa, ky = ry * TLPath::kKappa;
    const double tolerance = 1e-9 * (std::abs(l) + std::abs(r) + std::abs(t) + std::abs(b) + 1.0);
    auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    if (!near(e[2].control1.x, r - rx + kx) || !near(e[2].control2.y, t + ry - ky) ||
        !near(e[4].control1.y, b - ry + ky) || !near(e[4].control2.x, r - rx + kx) ||
        !near(e[6].control1.x, l + rx - kx) || !near(e[6].control2.y, b - ry + ky) ||
        !near(e[8].control1.y, t + ry - ky) || !near(e[8].control2.x, l + rx - kx))
        return false;
    rect = TLRect(l, t, r - l, b - t);
    return true;
}

// Below this many device pixels across (and within the larger bound
// along) a shape is drawn through a coverage mask.
constexpr double kTinyShapeThickness = 2.0;
constexpr double kTinyShapeLength = 64.0;

bool isTiny(const QRectF& deviceBounds)
{
    // Far off the device a mask's integer origin would overflow; Qt copes.
    constexpr double kFar = 1e6;
    if (!(std::abs(deviceBounds.left()) < kFar && std::abs(deviceBounds.top()) < kFar))
        return false;
    return std::min(deviceBounds.width(), deviceBounds.height()) <= kTinyShapeThickness &&
           std::max(deviceBounds.width(), deviceBounds.height()) <= kTinyShapeLength;
}


// The closed pieces of a path that share no device pixel, each on its own,
// or nothing when some meet (or there is only one). Qt rasterises a path
// across its whole bounds, so a row of small separate shapes (the time
// scale's nodes) costs far more as one path than one by one.
std::vector<QPainterPath> separatePieces(const QPainterPath& path, const QTransform& transform)
{
    // The pieces' pixels from their points first (curves within their
    // control points); the pieces themselves only when they keep apart.
    struct Piece {
        int first = 0;
        int end = 0;
        QRect pixels;
    };
    std::vector<Piece> pieces;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto close = [&](int end) {
        if (!pieces.empty()) {
            pieces.back().end = end;
            pieces.back().pixels = QRectF(QPointF(x0, y0), QPointF(x1, y1)).toAlignedRect();
        }
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const QPointF d = transform.map(QPointF(e.x, e.y));
        if (e.isMoveTo() || pieces.empty()) {
            close(i);
            pieces.push_back({i, i, QRect()});
            x0 = x1 = d.x();
            y0 = y1 = d.y();
            continue;
        }
        x0 = std::min(x0, d.x());
        x1 = std::max(x1, d.x());
        y0 = std::min(y0, d.y());
        y1 = std::max(y1, d.y());
    }
    close(path.elementCount());
    if (pieces.size() < 2)
        return {};
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.pixels.left() < b.pixels.left(); });
    // Sweep along x: each piece against those still open at its left edge.
    std::vector<const Piece*> open;
    for (const Piece& piece : pieces) {
        std::erase_if(open, [&](const Piece* o) { return o->pixels.right() < piece.pixels.left(); });
        for (const Piece* o : open)
            if (o->pixels.intersects(piece.pixels))
                return {};
        open.push_back(&piece);
    }
    std::vector<QPainterPath> result;
    result.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        QPainterPath p;
        p.setFillRule(path.fillRule());
        for (int i = piece.first; i < piece.end; ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            if (e.isMoveTo()) {
                p.moveTo(e);
            } else if (e.isLineTo()) {
                p.lineTo(e);
            } else if (e.isCurveTo() && i + 2 < piece.end) {
                p.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                i += 2;
            } else {
                return {};
            }
        }
        result.push_back(std::move(p));
    }
    return result;
}

}  // namespace

bool TLQtSurface::onPixelGrid() const
{
    // Only where the painter's coordinates after its transform are the
    // device's pixels: on a printer pictures would replace the page's
    // vectors, and a high-density device scales them.
    const QPaintEngine* engine = m_painter.paintEngine();
    const QPaintDevice* device = m_painter.device();
    return engine && engine->type() == QPaintEngine::Raster && device && device->devicePixelRatioF() == 1.0;
}

const TLQtSurface::PixelTarget& TLQtSurface::pixelTarget()
{
    if (m_pixelTarget.known)
        return m_pixelTarget;
    m_pixelTarget = PixelTarget{};
    m_pixelTarget.known = true;
    QPaintEngine* engine = m_painter.paintEngine();
    QPaintDevice* device = m_painter.device();
    // Only an image the painter draws into itself (not redirected, as a
    // widget's window buffer is), which no copy shares: the painter's
    // pixels are then the image's.
    if (!engine || engine->type() != QPaintEngine::Raster || !device || device->devType() != QInternal::Image ||
        engine->paintDevice() != device || !engine->systemClip().isEmpty())
        return m_pixelTarget;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1.0 ||
        !image->isDetached())
        return m_pixelTarget;
    QRect limit = image->rect();
    if (m_painter.hasClipping()) {
        // Read in device pixels; a clip that is not one rectangle of whole
        // pixels (a path, or a rectangle Qt blends at its edges) stays Qt's.
        const QTransform transform = m_painter.transform();
        m_painter.resetTransform();
        const QRegion region = m_painter.clipRegion();
        const QRectF bounds = m_painter.clipBoundingRect();
        m_painter.setTransform(transform);
        if (region.rectCount() > 1 || QRectF(region.boundingRect()) != bounds)
            return m_pixelTarget;
        limit &= region.boundingRect();
    }
    m_pixelTarget.bits = image->bits();
    m_pixelTarget.bytesPerLine = image->bytesPerLine();
    m_pixelTarget.limit = limit;
    return m_pixelTarget;
}

bool TLQtSurface::allowsTinyShape(const QRectF& deviceBounds) const
{
    // On a printer the page keeps its vectors.
    const QPaintEngine* engine = m_painter.paintEngine();
    return m_state.mode == TLCompositionMode::SourceOver && !m_state.shadow.isVisible() && engine &&
           engine->type() == QPaintEngine::Raster && !deviceBounds.isNull() && isTiny(deviceBounds);
}

void TLQtSurface::paintMask(const TLQtCoverageMask& mask, const TLDrawColor& color)
{
    const PixelTarget& target = pixelTarget();
    if (target.bits && m_painter.opacity() == 1.0) {
        // A plan's bars come in a few colours; the conversion is kept.
        if (!(color == m_maskColor.color)) {
            m_maskColor.color = color;
            m_maskColor.components = TLQtCoverageMask::componentsOf(toQColor(color));
        }
        mask.blendOnto(target.bits, target.bytesPerLine, target.limit, m_maskColor.components);
        return;
    }
    const QTransform transform = m_painter.transform();
    m_painter.resetTransform();
    m_painter.drawImage(mask.origin(), mask.toImage(toQColor(color)));
    m_painter.setTransform(transform);
}

bool TLQtSurface::fillTinyShape(const TLPath& path, const TLDrawColor& color)
{
    if (path.fillRule() != TLFillRule::NonZero)
        return false;
    const QTransform transform = m_painter.transform();
    if (transform.type() > QTransform::TxScale)
        return false;
    // A bar: its bounds are its rectangle's, and its corners are traced
    // once for all four.
    // A footnote's badge is one with a pointer after it.
    TLRect rect;
    double rx = 0.0, ry = 0.0;
    const bool rounded = roundedRectOf(path, rect, rx, ry);
    const bool roundedFirst = !rounded && roundedRectOf(path, rect, rx, ry, true);
    const QRectF bounds =
        rounded ? TLQtCoverageMask::deviceBounds(rect, transform) : TLQtCoverageMask::deviceBounds(path, transform);
    if (!allowsTinyShape(bounds))
        return false;
    TLQtCoverageMask mask(bounds);
    if (rounded || roundedFirst)
        mask.addRoundedRect(rect, rx, ry, transform);
    if (!rounded && !mask.addPath(path, transform, false, roundedFirst ? 10 : 0))
        return false;
    paintMask(mask, color);
    return true;
}

bool TLQtSurface::fillTinyRing(const TLRect& outer, double outerRadiusX, double outerRadiusY, const TLRect* inner,
                               double innerRadiusX, double innerRadiusY, const TLDrawColor& color)
{
    const QTransform transform = m_painter.transform();
    if (transform.type() > QTransform::TxScale)
        return false;
    const QRectF bounds = TLQtCoverageMask::deviceBounds(outer, transform);
    if (!allowsTinyShape(bounds))
        return false;
    TLQtCoverageMask mask(bounds);
    mask.addRoundedRect(outer, outerRadiusX, outerRadiusY, transform);
    if (inner)
        mask.addRoundedRect(*inner, innerRadiusX, innerRadiusY, transform, true);
    paintMask(mask, color);
    return true;
}

void TLQtSurface::fillPath(const TLPath& path)
{
    if (fillTinyShape(path, m_state.fill))
        return;
    const QPainterPath qp = TLQtPathConverter::toQPainterPath(path);
    paintShadow(qp.boundingRect(), [&qp](QPainter& p) { p.fillPath(qp, Qt::black); });
    // Separate rectangles fill the same pixels one by one, and Qt fills a
    // rectangle several times faster than a path of many of them.
    const std::vector<QRectF> rects = separateRects(path, m_painter.transform());
    const bool pixelRects = !rects.empty() && m_state.mode == TLCompositionMode::SourceOver && onPixelGrid();
    if (pixelRects || rects.size() > 1) {
        const QColor fill = toQColor(m_state.fill);
        const QRect limit = TLQtPixelRects::drawableLimit(m_painter);
        const QTransform transform = m_painter.transform();
        m_painter.resetTransform();
        if (pixelRects)
            TLQtPixelRects::fill(m_painter, rects, fill, limit);
        else
            for (const QRectF& r : rects)
                m_painter.fillRect(r, fill);
        m_painter.setTransform(transform);
        return;
    }
    const QColor fill = toQColor(m_state.fill);
    const auto moves = std::count_if(path.elements().begin(), path.elements().end(),
                                     [](const TLPath::Element& e) { return e.kind == TLPath::ElementKind::MoveTo; });
    if (moves > 1 && onPixelGrid()) {
        const std::vector<QPainterPath> pieces = separatePieces(qp, m_painter.transform());
        if (!pieces.empty()) {
            for (const QPainterPath& piece : pieces)
                m_painter.fillPath(piece, fill);
            return;
        }
    }
    m_painter.fillPath(qp, fill);
}

void TLQtSurface::strokePath(const TLPath& path)
{
    // A round-cornered rectangle's stroke is the ring between the shape
    // grown and shrunk by half the line: no joins, no caps (oval corners
    // grow as ovals, which stays well inside a pixel at this size).
    TLRect rect;
    double rx = 0.0, ry = 0.0;
    const double half = path.lineWidth() / 2.0;
    const QTransform transform = m_painter.transform();
    if (half > 0.0 && transform.type() <= QTransform::TxScale && roundedRectOf(path, rect, rx, ry) &&
        isTiny(transform.mapRect(QRectF(rect.x - half, rect.y - half, rect.width + 2 * half, rect.height + 2 * half)))) {
        const TLRect outer = rect.insetBy(-half, -half);
        const TLRect inner = rect.insetBy(half, half);
        const bool hasHole = rect.width > 2.0 * half && rect.height > 2.0 * half;
        if (fillTinyRing(outer, rx + half, ry + half, hasHole ? &inner : nullptr, std::max(0.0, rx - half),
                         std::max(0.0, ry - half), m_state.stroke))
            return;
    }
    const QPainterPath qp = TLQtPathConverter::toQPainterPath(path);
    const double pad = path.lineWidth() * std::max(1.0, path.miterLimit()) / 2.0 + 1.0;
    const QPen shadowPen = penFor(path, Qt::black);
    paintShadow(qp.boundingRect().adjusted(-pad, -pad, pad, pad), [&](QPainter& p) {
        p.setPen(shadowPen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(qp);
    });
    const QColor stroke = toQColor(m_state.stroke);
    m_painter.save();
    m_painter.setPen(penFor(path, stroke));
    m_painter.setBrush(Qt::NoBrush);
    QPainterPath rest;
    std::vector<QRectF> runs;
    QRect limit;
    // Qt hands a line of more than about a hundred rows to worker threads,
    // which a busy machine makes wait; a translucent line it blends slowly
    // even below that.
    const int shortestRun = stroke.alpha() < 255 ? 32 : 96;
    if (path.lineCap() == TLLineCap::Butt && m_state.mode == TLCompositionMode::SourceOver &&
        transform.mapRect(qp.controlPointRect()).height() >= shortestRun && onPixelGrid() &&
        !(limit = TLQtPixelRects::drawableLimit(m_painter)).isEmpty() &&
        TLQtStrokeRuns::split(path.withArcsAsCurves(), path.lineWidth(), path.miterLimit(), transform, limit,
                              shortestRun, rest, runs)) {
        m_painter.drawPath(rest);
        m_painter.resetTransform();
        for (const QRectF& run : runs)
            TLQtPixelRects::fill(m_painter, {run}, stroke, limit);
    } else {
        m_painter.drawPath(qp);
    }
    m_painter.restore();
}

void TLQtSurface::drawText(const std::u16string& text, const TLRect& rect, const TLTextStyle& style)
{
    if (text.empty() || rect.isEmpty())
        return;
    // Text less than a pixel high (a small preview of a large plan) leaves
    // nothing to see; its layout is the dearest part of drawing it.
    const QRectF onDevice = m_painter.deviceTransform().mapRect(toQRect(rect));
    if (onDevice.height() < 1.0 || onDevice.width() < 1.0)
        return;
    const auto layout = TLQtTextLayoutCache::layout(text, style, rect.width);
    m_painter.save();
    m_painter.setClipRect(toQRect(rect), Qt::IntersectClip);
    m_painter.setPen(toQColor(style.color));
    layout->draw(m_painter, QPointF(rect.x, rect.y));
    m_painter.restore();
}

void TLQtSurface::drawImage(const TLNamedImage& image, const TLRect& rect, double opacity)
{
    if (!m_images || rect.isEmpty())
        return;
    // The device's ratio, so a HiDPI window or a 2x picture is not drawn blurred.
    const QPaintDevice* device = m_painter.device();
    const QImage pixels = m_images->image(image.name, device ? device->devicePixelRatioF() : 1.0);
    if (pixels.isNull())
        return;
    m_painter.save();
    m_painter.setOpacity(m_painter.opacity() * std::clamp(opacity, 0.0, 1.0));
    m_painter.drawImage(toQRect(rect), pixels);
    m_painter.restore();
}
