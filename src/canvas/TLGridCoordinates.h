#pragma once

#include "canvas/TLCanvasElement.h"

// The time-scale grid: a plain element of the rule, kept in the canvas's
// document coordinates; its period cells compute their frames from dates.
class TLGridCoordinates : public TLCanvasElement {
public:
    using TLCanvasElement::TLCanvasElement;

    TLRedrawKind redrawKind() const override { return TLRedrawKind::Grid; }
};
