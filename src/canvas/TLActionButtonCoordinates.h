#pragma once

#include "canvas/TLCanvasElement.h"

// A button over an item bar keeps its frame in view coordinates: hit tests
// and redraw use frameRect() as it is.
class TLActionButtonCoordinates : public TLCanvasElement {
public:
    using TLCanvasElement::TLCanvasElement;

    TLRect globalFrame() const override { return frameRect(); }
    TLRedrawKind redrawKind() const override { return TLRedrawKind::ActionButton; }
};
