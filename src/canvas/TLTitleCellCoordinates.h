#pragma once

#include "canvas/TLCanvasElement.h"

// The project title cell: it stands at the left of the view, TitleWidth
// wide at every zoom, while its row is scaled. Outwards it takes the row's
// conversion, moves back by TitleWidth and keeps TitleWidth as its width;
// points and rectangles come in by the same shift of x, so that x taken
// out and back in returns unchanged; a width comes back in the row's scale.
class TLTitleCellCoordinates : public TLCanvasElement {
public:
    using TLCanvasElement::TLCanvasElement;

    TLRect Parent2Global(const TLRect& r) const override;
    TLPoint Parent2GlobalP(TLPoint p) const override;
    TLPoint Global2ParentP(TLPoint p) const override;

    TLRect Global2Parent(const TLRect& r) const override;

    TLRedrawKind redrawKind() const override { return TLRedrawKind::TitleCell; }
    // The frame's origin is (0, 0) in the row.
    TLRect globalFrame() const override { return Local2Global(boundsRect()); }
};
