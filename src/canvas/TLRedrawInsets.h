#pragma once

#include "platform/TLSize.h"

enum class TLRedrawKind {
    ProjectRow,
    TitleCell,
    ItemsLine,
    Grid,
    ResizeHandle,
    ActionButton,
    PeriodCell,
    DeleteDot,
    ItemBar,
    Connector,
};

// How far an element's redraw area reaches beyond its frame on each side
// (x left and right, y above and below), covering its outline, shadow and
// overlay controls.
class TLRedrawInsets {
public:
    static TLSize insetFor(TLRedrawKind kind);
    // The diameter of a connector's start dot; half of it pads the
    // connector's redraw area above and below.
    static constexpr float connectorDotSize = 9.0f;
};
