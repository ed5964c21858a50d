/*
 * Adds the bar's side margin to rectangles on their way out and takes it off in Parent2Local;
 * without a parent, rectangles pass unchanged.
 */
#include "canvas/TLItemBarCoordinates.h"

TLRect TLItemBarCoordinates::Local2Parent(const TLRect& r) const
{
    if (!parent())
        return r;
    return TLCanvasElement::Local2Parent(r).offsetBy(metrics().itemHMargin, 0);
}

TLRect TLItemBarCoordinates::Parent2Local(const TLRect& r) const
{
    if (!parent())
        return r;
    return TLCanvasElement::Parent2Local(r).offsetBy(-metrics().itemHMargin, 0);
}

TLRect TLItemBarCoordinates::Parent2Global(const TLRect& r) const
{
    if (!parent())
        return r;
    // With a margin of 2, x 10 enters the line's conversion as 12.
    return parent()->Local2Global(r.offsetBy(metrics().itemHMargin, 0));
}
