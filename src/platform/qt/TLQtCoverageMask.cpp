#include "platform/qt/TLQtCoverageMask.h"

#include <algorithm>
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
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    auto take = [&](const TLPoint& p) {
        const QPointF d = transform.map(QPointF(p.x, p.y));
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
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

bool TLQtCoverageMask::addPath(const TLPath& path, const QTransform& transform, bool reversed)
{
    for (const TLPath::Element& e : path.elements())
        if (e.kind == TLPath::ElementKind::ArcTo)
            return false;
    // The same sums as QTransform::map makes for a scale and a shift, done
    // here: the call was a good part of a small shape's cost.
    const bool affine = transform.type() <= QTransform::TxScale;
    const double m11 = transform.m11(), m22 = transform.m22(), dx = transform.dx(), dy = transform.dy();
    const double left = m_left, top = m_top;
    // On Qt's grid of 1/64 pixel, so that thin shapes come out as Qt's own.
    auto map = [&](const TLPoint& p) {
        const QPointF m = affine ? QPointF(m11 * p.x + dx, m22 * p.y + dy) : transform.map(QPointF(p.x, p.y));
        const double x = m.x() - left, y = m.y() - top;
        return QPointF(std::round(x * 64.0) / 64.0, std::round(y * 64.0) / 64.0);
    };
    auto line = [&](QPointF a, QPointF b) { reversed ? addLine(b, a) : addLine(a, b); };
    QPointF start, current;
    TLPoint from{}, startPoint{};
    bool open = false;
    const double scale = std::sqrt(std::max(transform.m11() * transform.m11() + transform.m21() * transform.m21(),
                                            transform.m12() * transform.m12() + transform.m22() * transform.m22()));
    // Qt's flatness: a quarter pixel at the larger scale.
    const double flatness = scale > 0.0 ? 0.25 / scale : 0.25;
    for (const TLPath::Element& e : path.elements()) {
        switch (e.kind) {
        case TLPath::ElementKind::MoveTo:
            if (open)
                line(current, start);
            start = current = map(e.point);
            from = startPoint = e.point;
            open = true;
            break;
        case TLPath::ElementKind::LineTo: {
            const QPointF p = map(e.point);
            line(current, p);
            current = p;
            from = e.point;
            break;
        }
        case TLPath::ElementKind::CurveTo: {
            // Split until flat, in user space, as Qt's own outline does, so
            // that small corners come out as Qt draws them.
            struct Cubic {
                QPointF p[4];
                int depth;
            };
            Cubic stack[12];
            int top = 0;
            stack[0] = {{QPointF(from.x, from.y), QPointF(e.control1.x, e.control1.y),
                         QPointF(e.control2.x, e.control2.y), QPointF(e.point.x, e.point.y)},
                        9};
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
                if (d < flatness * l || b.depth == 0) {
                    const QPointF q = map(TLPoint{b.p[3].x(), b.p[3].y()});
                    line(current, q);
                    current = q;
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
            from = e.point;
            break;
        }
        case TLPath::ElementKind::Close:
            if (open)
                line(current, start);
            current = start;
            from = startPoint;
            open = false;
            break;
        case TLPath::ElementKind::ArcTo: break;
        }
    }
    if (open)
        line(current, start);
    return true;
}

void TLQtCoverageMask::addLine(QPointF from, QPointF to)
{
    if (from.y() == to.y())
        return;
    const float direction = from.y() < to.y() ? 1.0f : -1.0f;
    if (from.y() > to.y())
        std::swap(from, to);
    const double slope = (to.x() - from.x()) / (to.y() - from.y());
    const int stride = m_width + 2;
    const int firstRow = std::max(0, static_cast<int>(std::floor(from.y())));
    const int endRow = std::min(m_height, static_cast<int>(std::ceil(to.y())));
    for (int row = firstRow; row < endRow; ++row) {
        const double top = std::max<double>(row, from.y());
        const double bottom = std::min<double>(row + 1, to.y());
        if (bottom <= top)
            continue;
        // Where the line enters and leaves this row, clamped into the mask.
        const double xa = std::clamp(from.x() + (top - from.y()) * slope, 0.0, static_cast<double>(m_width));
        const double xb = std::clamp(from.x() + (bottom - from.y()) * slope, 0.0, static_cast<double>(m_width));
        const float d = static_cast<float>(bottom - top) * direction;
        float* a = m_area.data() + static_cast<std::size_t>(row) * stride;
        const double x0 = std::min(xa, xb), x1 = std::max(xa, xb);
        const int i0 = static_cast<int>(std::floor(x0));
        const int i1 = static_cast<int>(std::ceil(x1));
        if (i1 <= i0 + 1) {
            // Within one pixel: the part of it right of the line's middle.
            const float mid = static_cast<float>(0.5 * (x0 + x1) - i0);
            a[i0] += d * (1.0f - mid);
            a[i0 + 1] += d * mid;
            continue;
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
