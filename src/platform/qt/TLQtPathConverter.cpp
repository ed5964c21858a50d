/*
 * Rebuilds a path in Qt's form element by element, after its arcs have been turned into curves.
 * Line width, caps, joins and miter limit are not carried over; a caller that strokes the result
 * sets them on its pen.
 */
#include "platform/qt/TLQtPathConverter.h"

QPainterPath TLQtPathConverter::toQPainterPath(const TLPath& path)
{
    QPainterPath out;
    out.setFillRule(path.fillRule() == TLFillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    // Held in a local so that it outlives the loop over its elements.
    const TLPath curves = path.withArcsAsCurves();
    for (const TLPath::Element& e : curves.elements()) {
        switch (e.kind) {
        case TLPath::ElementKind::MoveTo:
            out.moveTo(e.point.x, e.point.y);
            break;
        case TLPath::ElementKind::LineTo:
            out.lineTo(e.point.x, e.point.y);
            break;
        case TLPath::ElementKind::CurveTo:
            out.cubicTo(e.control1.x, e.control1.y, e.control2.x, e.control2.y, e.point.x, e.point.y);
            break;
        case TLPath::ElementKind::Close:
            out.closeSubpath();
            break;
        case TLPath::ElementKind::ArcTo:
            break;  // none left after withArcsAsCurves()
        }
    }
    return out;
}
