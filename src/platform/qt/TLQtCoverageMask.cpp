#include "platform/qt/TLQtCoverageMask.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <cmath>

namespace
{
// A preview makes tens of thousands of masks one after the other: each
// takes the last one's buffer instead of asking the allocator again.
thread_local std::vector<float> t_spareArea;
}  // namespace

TLQtCoverageMask::TLQtCoverageMask(const QRectF& deviceBounds)
{
    m_area.swap(t_spareArea);
    m_left = static_cast<int>(std::floor(deviceBounds.left()));
    m_top = static_cast<int>(std::floor(deviceBounds.top()));
    m_width = std::max(1, static_cast<int>(std::ceil(deviceBounds.right())) - m_left);
    m_height = std::max(1, static_cast<int>(std::ceil(deviceBounds.bottom())) - m_top);
    // Two spare columns take what a line's last pixel hands to the right.
    m_area.assign(static_cast<std::size_t>(m_width + 2) * m_height, 0.0f);
}

TLQtCoverageMask::~TLQtCoverageMask()
{
    if (m_area.capacity() > t_spareArea.capacity())
        m_area.swap(t_spareArea);
}

QRectF TLQtCoverageMask::deviceBounds(const TLPath& path, const QTransform& transform)
{
    // A scale and a shift keep the order of coordinates: the extremes in
    // user space map to those on the device, two points to map.
    const bool affine = transform.type() <= QTransform::TxScale;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    auto take = [&](const TLPoint& p) {
        const QPointF d = affine ? QPointF(p.x, p.y) : transform.map(QPointF(p.x, p.y));
        x0 = std::min(x0, d.x());
        y0 = std::min(y0, d.y());
        x1 = std::max(x1, d.x());
        y1 = std::max(y1, d.y());
    };
    for (const TLPath::Element& e : path.elements()) {
        switch (e.kind) {
        case TLPath::ElementKind::ArcTo: return {};
        case TLPath::ElementKind::CurveTo:
            take(e.control1);
            take(e.control2);
            take(e.point);
            break;
        case TLPath::ElementKind::MoveTo:
        case TLPath::ElementKind::LineTo: take(e.point); break;
        case TLPath::ElementKind::Close: break;
        }
    }
    if (!(x0 <= x1 && y0 <= y1))
        return {};
    if (affine) {
        const QPointF a = transform.map(QPointF(x0, y0)), b = transform.map(QPointF(x1, y1));
        x0 = std::min(a.x(), b.x());
        x1 = std::max(a.x(), b.x());
        y0 = std::min(a.y(), b.y());
        y1 = std::max(a.y(), b.y());
        if (!(x0 <= x1 && y0 <= y1))
            return {};
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

namespace
{
// std::round for the sizes a mask has, without the library call that was
// a good part of a small shape's cost.
inline double roundHalfAway(double v)
{
    if (!(std::abs(v) < 4e15))
        return std::round(v);
    const double whole = static_cast<double>(static_cast<long long>(v));
    const double rest = v - whole;
    return rest >= 0.5 ? whole + 1.0 : (rest <= -0.5 ? whole - 1.0 : whole);
}
}  // namespace

namespace
{
// The corners of rounded rectangles traced lately, by their radii and
// flatness: a plan's bars repeat a few radii thousands of times.
struct Corner {
    double a = -1.0, b = -1.0, flatness = -1.0;
    std::vector<QPointF> pieces;
};
thread_local Corner t_corners[256];
thread_local unsigned char t_cornerTurn[64];

std::uint64_t mix(std::uint64_t h, double v)
{
    h ^= std::bit_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}
}  // namespace

class TLQtCoverageMask::Tracer {
public:
    Tracer(TLQtCoverageMask& mask, const QTransform& transform, bool reversed)
        : m_mask(mask), m_transform(transform), m_reversed(reversed)
    {
        const double scale = std::sqrt(std::max(transform.m11() * transform.m11() + transform.m21() * transform.m21(),
                                                transform.m12() * transform.m12() + transform.m22() * transform.m22()));
        // Qt's flatness: a quarter pixel at the larger scale.
        m_flatness = scale > 0.0 ? 0.25 / scale : 0.25;
    }

    void moveTo(const TLPoint& p)
    {
        if (m_open)
            line(m_current, m_start);
        m_start = m_current = map(p);
        m_from = m_startPoint = p;
        m_open = true;
    }

    void lineTo(const TLPoint& p)
    {
        const QPointF q = map(p);
        line(m_current, q);
        m_current = q;
        m_from = p;
    }

    void curveTo(const TLPoint& control1, const TLPoint& control2, const TLPoint& end)
    {
        flatten({{QPointF(m_from.x, m_from.y), QPointF(control1.x, control1.y), QPointF(control2.x, control2.y),
                  QPointF(end.x, end.y)},
                 9},
                [this](const QPointF& p) { lineToPoint(TLPoint{p.x(), p.y()}); });
        m_from = end;
    }

    // A round corner from the current point, whose pieces' ends relative to
    // it are `pieces` with x and y mapped by (x, y) -> (sx * x, sy * y), or
    // (sx * y, sy * x) when `swap`; it ends at `end`.
    void cornerTo(const std::vector<QPointF>& pieces, bool swap, double sx, double sy, const TLPoint& end)
    {
        const TLPoint from = m_from;
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            const QPointF& p = pieces[i];
            lineToPoint(swap ? TLPoint{from.x + sx * p.y(), from.y + sy * p.x()}
                             : TLPoint{from.x + sx * p.x(), from.y + sy * p.y()});
        }
        lineToPoint(end);
        m_from = end;
    }

    // The pieces of the corner from (0, 0) by (k * a, 0) and (a, b - k * b)
    // to (a, b): how TLPath::appendRoundedRect's corners split, each one
    // this corner turned or mirrored.
    const std::vector<QPointF>& corner(double a, double b);

    void close()
    {
        if (m_open)
            line(m_current, m_start);
        m_current = m_start;
        m_from = m_startPoint;
        m_open = false;
    }

    void finish()
    {
        if (m_open)
            line(m_current, m_start);
        m_open = false;
    }

private:
    struct Cubic {
        QPointF p[4];
        int depth;
    };

    // Splits the curve until flat, in user space, as Qt's own outline
    // does, so that small corners come out as Qt draws them; hands each
    // piece's end to `take`, in order.
    template <class Take>
    void flatten(const Cubic& curve, Take&& take) const
    {
        Cubic stack[12];
        int top = 0;
        stack[0] = curve;
        while (top >= 0) {
            Cubic& b = stack[top];
            const QPointF chord = b.p[3] - b.p[0];
            double l = std::abs(chord.x()) + std::abs(chord.y());
            double d;
            if (l > 1.0) {
                auto off = [&](const QPointF& q) {
                    return std::abs(chord.x() * (b.p[0].y() - q.y()) - chord.y() * (b.p[0].x() - q.x()));
                };
                d = off(b.p[1]) + off(b.p[2]);
            } else {
                d = std::abs(b.p[0].x() - b.p[1].x()) + std::abs(b.p[0].y() - b.p[1].y()) +
                    std::abs(b.p[0].x() - b.p[2].x()) + std::abs(b.p[0].y() - b.p[2].y());
                l = 1.0;
            }
            if (d < m_flatness * l || b.depth == 0) {
                take(b.p[3]);
                --top;
                continue;
            }
            // De Casteljau halves: the second stays below the first.
            const QPointF a = (b.p[0] + b.p[1]) / 2, m = (b.p[1] + b.p[2]) / 2, c = (b.p[2] + b.p[3]) / 2;
            const QPointF ab = (a + m) / 2, bc = (m + c) / 2, mid = (ab + bc) / 2;
            const int depth = b.depth - 1;
            const Cubic second{{mid, bc, c, b.p[3]}, depth};
            const Cubic first{{b.p[0], a, ab, mid}, depth};
            stack[top] = second;
            stack[top + 1] = first;
            ++top;
        }
    }

    void lineToPoint(const TLPoint& p)
    {
        const QPointF q = map(p);
        line(m_current, q);
        m_current = q;
    }

    // On Qt's grid of 1/64 pixel, so that thin shapes come out as Qt's own.
    QPointF map(const TLPoint& p) const
    {
        // The same sums as QTransform::map makes for a scale and a shift,
        // done here: the call was a good part of a small shape's cost.
        const QPointF m = m_affine ? QPointF(m_m11 * p.x + m_dx, m_m22 * p.y + m_dy)
                                   : m_transform.map(QPointF(p.x, p.y));
        const double x = m.x() - m_left, y = m.y() - m_top;
        return QPointF(roundHalfAway(x * 64.0) / 64.0, roundHalfAway(y * 64.0) / 64.0);
    }

    void line(QPointF a, QPointF b)
    {
        // A level line changes no area: half of a bar's are (its top and
        // bottom).
        if (a.y() != b.y())
            m_reversed ? m_mask.addLine(b, a) : m_mask.addLine(a, b);
    }

    TLQtCoverageMask& m_mask;
    const QTransform& m_transform;
    const bool m_reversed;
    const bool m_affine = m_transform.type() <= QTransform::TxScale;
    const double m_m11 = m_transform.m11(), m_m22 = m_transform.m22();
    const double m_dx = m_transform.dx(), m_dy = m_transform.dy();
    const double m_left = m_mask.m_left, m_top = m_mask.m_top;
    double m_flatness = 0.25;
    QPointF m_start, m_current;
    TLPoint m_from{}, m_startPoint{};
    bool m_open = false;
};

const std::vector<QPointF>& TLQtCoverageMask::Tracer::corner(double a, double b)
{
    // Four places for each set of keys, refilled in turn.
    const std::size_t set = mix(mix(mix(0, a), b), m_flatness) % (std::size(t_corners) / 4) * 4;
    for (std::size_t way = set; way < set + 4; ++way)
        if (t_corners[way].a == a && t_corners[way].b == b && t_corners[way].flatness == m_flatness)
            return t_corners[way].pieces;
    Corner& c = t_corners[set + t_cornerTurn[set / 4]++ % 4];
    c.a = a;
    c.b = b;
    c.flatness = m_flatness;
    c.pieces.clear();
    const double ka = a * TLPath::kKappa, kb = b * TLPath::kKappa;
    flatten({{QPointF(0.0, 0.0), QPointF(ka, 0.0), QPointF(a, b - kb), QPointF(a, b)}, 9},
            [&c](const QPointF& p) { c.pieces.push_back(p); });
    return c.pieces;
}

bool TLQtCoverageMask::addPath(const TLPath& path, const QTransform& transform, bool reversed, std::size_t first)
{
    const auto begin = path.elements().begin() + static_cast<std::ptrdiff_t>(std::min(first, path.elements().size()));
    const auto end = path.elements().end();
    if (std::any_of(begin, end, [](const TLPath::Element& e) { return e.kind == TLPath::ElementKind::ArcTo; }))
        return false;
    Tracer tracer(*this, transform, reversed);
    for (auto it = begin; it != end; ++it) {
        const TLPath::Element& e = *it;
        switch (e.kind) {
        case TLPath::ElementKind::MoveTo: tracer.moveTo(e.point); break;
        case TLPath::ElementKind::LineTo: tracer.lineTo(e.point); break;
        case TLPath::ElementKind::CurveTo: tracer.curveTo(e.control1, e.control2, e.point); break;
        case TLPath::ElementKind::Close: tracer.close(); break;
        case TLPath::ElementKind::ArcTo: break;
        }
    }
    tracer.finish();
    return true;
}

void TLQtCoverageMask::addRoundedRect(const TLRect& r, double xRadius, double yRadius, const QTransform& transform,
                                      bool reversed)
{
    // The points TLPath::appendRoundedRect (or appendRect) makes, computed
    // the same way.
    Tracer tracer(*this, transform, reversed);
    const double rx = std::clamp(xRadius, 0.0, std::max(0.0, r.width / 2.0));
    const double ry = std::clamp(yRadius, 0.0, std::max(0.0, r.height / 2.0));
    if (rx <= 0.0 || ry <= 0.0) {
        tracer.moveTo({r.x, r.y});
        tracer.lineTo({r.x + r.width, r.y});
        tracer.lineTo({r.x + r.width, r.y + r.height});
        tracer.lineTo({r.x, r.y + r.height});
        tracer.close();
        tracer.finish();
        return;
    }
    // Each corner is the one from (0, 0) to (rx, ry), or to (ry, rx),
    // turned or mirrored, which splits it the same way.
    const double l = r.x, t = r.y, rr = r.x + r.width, b = r.y + r.height;
    const std::vector<QPointF>& wide = tracer.corner(rx, ry);
    const std::vector<QPointF>& tall = rx == ry ? wide : tracer.corner(ry, rx);
    tracer.moveTo({l + rx, t});
    tracer.lineTo({rr - rx, t});
    tracer.cornerTo(wide, false, 1.0, 1.0, {rr, t + ry});
    tracer.lineTo({rr, b - ry});
    tracer.cornerTo(tall, true, -1.0, 1.0, {rr - rx, b});
    tracer.lineTo({l + rx, b});
    tracer.cornerTo(wide, false, -1.0, -1.0, {l, b - ry});
    tracer.lineTo({l, t + ry});
    tracer.cornerTo(tall, true, 1.0, -1.0, {l + rx, t});
    tracer.close();
    tracer.finish();
}

QRectF TLQtCoverageMask::deviceBounds(const TLRect& r, const QTransform& transform)
{
    // Every point of the outline lies on the rectangle's edges, and its
    // corners are among them.
    const QPointF a = transform.map(QPointF(r.x, r.y));
    const QPointF b = transform.map(QPointF(r.x + r.width, r.y + r.height));
    const double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
    const double y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
    if (!(x0 <= x1 && y0 <= y1))
        return {};
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

namespace
{
// std::floor and std::ceil as integers, without their general sequences
// for what a mask mostly holds: coordinates of at least 0.
inline int floorToInt(double v)
{
    return v >= 0.0 && v < 2e9 ? static_cast<int>(v) : static_cast<int>(std::clamp(std::floor(v), -2e9, 2e9));
}

inline int ceilToInt(double v)
{
    if (v >= 0.0 && v < 2e9) {
        const int i = static_cast<int>(v);
        return i + (i < v ? 1 : 0);
    }
    return static_cast<int>(std::clamp(std::ceil(v), -2e9, 2e9));
}

// Adds the signed area `d` of a line crossing one row from xa to xb (in
// pixels from the row's start, inside it) to the row's area changes.
[[gnu::always_inline]] inline void addRowSpan(float* a, double xa, double xb, float d)
{
    const double x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    const int i0 = floorToInt(x0);
    const int i1 = ceilToInt(x1);
    if (i1 <= i0 + 1) {
        // Within one pixel: the part of it right of the line's middle.
        const float mid = static_cast<float>(0.5 * (x0 + x1) - i0);
        a[i0] += d * (1.0f - mid);
        a[i0 + 1] += d * mid;
        return;
    }
    // Across several pixels: the covered area grows as a trapezoid.
    const double s = 1.0 / (x1 - x0);
    const double f0 = x0 - i0;
    const double a0 = 0.5 * s * (1.0 - f0) * (1.0 - f0);
    const double f1 = x1 - i1 + 1.0;
    const double am = 0.5 * s * f1 * f1;
    a[i0] += static_cast<float>(d * a0);
    if (i1 == i0 + 2) {
        a[i0 + 1] += static_cast<float>(d * (1.0 - a0 - am));
    } else {
        const double a1 = s * (1.5 - f0);
        a[i0 + 1] += static_cast<float>(d * (a1 - a0));
        for (int i = i0 + 2; i < i1 - 1; ++i)
            a[i] += static_cast<float>(d * s);
        const double a2 = a1 + (i1 - i0 - 3) * s;
        a[i1 - 1] += static_cast<float>(d * (1.0 - a2 - am));
    }
    a[i1] += static_cast<float>(d * am);
}
}  // namespace

void TLQtCoverageMask::addLine(QPointF from, QPointF to)
{
    double fx = from.x(), fy = from.y(), tx = to.x(), ty = to.y();
    if (fy == ty)
        return;
    float direction = 1.0f;
    if (fy > ty) {
        std::swap(fx, tx);
        std::swap(fy, ty);
        direction = -1.0f;
    }
    const int stride = m_width + 2;
    const double width = m_width;
    const int firstRow = std::max(0, floorToInt(fy));
    const int endRow = std::min(m_height, ceilToInt(ty));
    if (endRow == firstRow + 1 && fy >= firstRow && ty <= endRow) {
        // Within one row, as a small shape's lines mostly are: it enters
        // and leaves the row at its ends.
        addRowSpan(m_area.data() + static_cast<std::size_t>(firstRow) * stride, std::clamp(fx, 0.0, width),
                   std::clamp(tx, 0.0, width), static_cast<float>(ty - fy) * direction);
        return;
    }
    const double slope = (tx - fx) / (ty - fy);
    for (int row = firstRow; row < endRow; ++row) {
        const double top = std::max<double>(row, fy);
        const double bottom = std::min<double>(row + 1, ty);
        if (bottom <= top)
            continue;
        // Where the line enters and leaves this row, clamped into the mask.
        const double xa = std::clamp(fx + (top - fy) * slope, 0.0, width);
        const double xb = std::clamp(fx + (bottom - fy) * slope, 0.0, width);
        addRowSpan(m_area.data() + static_cast<std::size_t>(row) * stride, xa, xb,
                   static_cast<float>(bottom - top) * direction);
    }
}

QImage TLQtCoverageMask::toImage(const QColor& color) const
{
    QImage image(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    const float r = static_cast<float>(color.redF()), g = static_cast<float>(color.greenF());
    const float b = static_cast<float>(color.blueF()), alpha = static_cast<float>(color.alphaF());
    const int stride = m_width + 2;
    for (int y = 0; y < m_height; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* a = m_area.data() + static_cast<std::size_t>(y) * stride;
        float sum = 0.0f;
        for (int x = 0; x < m_width; ++x) {
            sum += a[x];
            const float c = std::min(1.0f, std::abs(sum)) * alpha;
            // Non-negative: adding a half rounds.
            auto level = [c](float v) { return static_cast<int>(v * c * 255.0f + 0.5f); };
            out[x] = qRgba(level(r), level(g), level(b), level(1.0f));
        }
    }
    return image;
}

TLQtCoverageMask::Components TLQtCoverageMask::componentsOf(const QColor& color)
{
    return {static_cast<float>(color.redF()), static_cast<float>(color.greenF()), static_cast<float>(color.blueF()),
            static_cast<float>(color.alphaF())};
}

void TLQtCoverageMask::blendOnto(uchar* bits, qsizetype bytesPerLine, const QRect& limit,
                                 const Components& color) const
{
    const QRect area = pixels() & limit;
    if (area.isEmpty())
        return;
    const float r = color[0], g = color[1], b = color[2], alpha = color[3];
    const int stride = m_width + 2;
    const int x0 = area.left() - m_left, x1 = area.right() + 1 - m_left;
    for (int y = area.top() - m_top; y <= area.bottom() - m_top; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(m_top + y) * bytesPerLine) + m_left;
        const float* a = m_area.data() + static_cast<std::size_t>(y) * stride;
        float sum = 0.0f;
        for (int x = 0; x < x1; ++x) {
            sum += a[x];
            if (x < x0)
                continue;
            // The pixel toImage makes, then Qt's blend of a premultiplied
            // pixel over another.
            const float c = std::min(1.0f, std::abs(sum)) * alpha;
            auto level = [c](float v) { return static_cast<uint>(v * c * 255.0f + 0.5f); };
            const uint s = qRgba(static_cast<int>(level(r)), static_cast<int>(level(g)), static_cast<int>(level(b)),
                                 static_cast<int>(level(1.0f)));
            if (s >= 0xff000000u) {
                out[x] = s;
            } else if (s != 0) {
                const uint d = out[x], k = 255u - qAlpha(s);
                auto mul = [k](uint channel) {
                    const uint t = channel * k;
                    return (t + (t >> 8) + 0x80u) >> 8;
                };
                out[x] = s + qRgba(static_cast<int>(mul(qRed(d))), static_cast<int>(mul(qGreen(d))),
                                   static_cast<int>(mul(qBlue(d))), static_cast<int>(mul(qAlpha(d))));
            }
        }
    }
}
