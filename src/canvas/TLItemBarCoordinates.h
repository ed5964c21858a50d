#pragma once

#include "canvas/TLCanvasElement.h"

// An item bar: its rectangle conversions carry the bar's side margin
// (ItemHMargin, in document units) on x, so that a bar stands inside its
// days. Local2Parent adds it besides the origin and Parent2Local takes it
// off; Parent2Global adds it before the line's conversion, while
// Global2Parent is the line's plain conversion, so a rectangle taken in
// and out again moves right by the margin. Points and sizes carry none.
class TLItemBarCoordinates : public TLCanvasElement {
public:
    using TLCanvasElement::TLCanvasElement;

    TLRect Local2Parent(const TLRect& r) const override;
    TLRect Parent2Local(const TLRect& r) const override;
    TLRect Parent2Global(const TLRect& r) const override;

    TLRedrawKind redrawKind() const override { return TLRedrawKind::ItemBar; }
};
