#pragma once

#include "canvas/ITouchable.h"

// Joins a drawn element with the touchable interface, so that one parent()
// and one redraw() serve both:
//   class UITLProjectTitleView : public TLTouchable<TLTitleCellCoordinates> { ... };
template <typename Element>
class TLTouchable : public Element, public ITouchable {
public:
    using Element::Element;

    TLCoordinatesAdapter* parent() const override { return Element::parent(); }
    void redraw() override { Element::redraw(); }

    // By default the element itself when the point lies in its frame in
    // view coordinates, and no overlay controls.
    ITouchable* findTouchableAtPoint(TLPoint p) override
    {
        return Element::globalFrameContainsPoint(p) ? this : nullptr;
    }
    ITouchable* findTouchableServiceAtPoint(TLPoint) override { return nullptr; }
};
