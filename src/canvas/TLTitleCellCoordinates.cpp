/*
 * Pins the title cell to a fixed width left of its row, whatever the row's scale.
 */
#include "canvas/TLTitleCellCoordinates.h"

TLRect TLTitleCellCoordinates::Parent2Global(const TLRect& r) const
{
    if (!parent())
        return r;
    const double titleWidth = metrics().titleWidth;
    TLRect g = parent()->Local2Global(r);
    // Subtracted after the row's conversion, so the width stays unscaled: with 200, a row start at
    // 200 puts the cell at 0.
    g.x -= titleWidth;
    g.width = titleWidth;
    return g;
}

TLPoint TLTitleCellCoordinates::Parent2GlobalP(TLPoint p) const
{
    if (!parent())
        return p;
    TLPoint g = parent()->Local2GlobalP(p);
    g.x -= metrics().titleWidth;
    return g;
}

TLPoint TLTitleCellCoordinates::Global2ParentP(TLPoint p) const
{
    if (!parent())
        return p;
    // The shift is undone before the row's conversion, mirroring the way out.
    return parent()->Global2LocalP({p.x + metrics().titleWidth, p.y});
}

TLRect TLTitleCellCoordinates::Global2Parent(const TLRect& r) const
{
    if (!parent())
        return r;
    return parent()->Global2Local(r.offsetBy(metrics().titleWidth, 0));
}
