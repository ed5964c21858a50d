/*
 * Looks up the fixed redraw padding for each kind of canvas element.
 */
#include "canvas/TLRedrawInsets.h"

TLSize TLRedrawInsets::insetFor(TLRedrawKind kind)
{
    switch (kind) {
    case TLRedrawKind::ProjectRow:
    case TLRedrawKind::PeriodCell:
    case TLRedrawKind::DeleteDot:
        return {5, 1};
    case TLRedrawKind::TitleCell:
    case TLRedrawKind::ItemsLine:
    case TLRedrawKind::Grid:
    case TLRedrawKind::ResizeHandle:
    case TLRedrawKind::ActionButton:
        return {5, 3};
    case TLRedrawKind::ItemBar:
        return {7, 10};
    case TLRedrawKind::Connector:
        // Half of 9 gives 4.5 above and below.
        return {20, connectorDotSize / 2.0f};
    }
    // Reached only by a value outside the enumeration.
    return {5, 3};
}
