#pragma once

#include "platform/TLPoint.h"
#include "platform/TLRect.h"
#include "platform/TLSize.h"

class TLCanvasRootAdapter;

// Every drawn element of the canvas converts rectangles, points and sizes
// between its own coordinates (local), its parent's (parent) and the canvas
// view's (global, the y-down view coordinates).
class TLCoordinatesAdapter {
public:
    virtual ~TLCoordinatesAdapter() = default;

    virtual TLRect Local2Parent(const TLRect& r) const = 0;
    virtual TLRect Local2Global(const TLRect& r) const = 0;
    virtual TLRect Parent2Global(const TLRect& r) const = 0;
    virtual TLRect Parent2Local(const TLRect& r) const = 0;
    virtual TLRect Global2Local(const TLRect& r) const = 0;
    virtual TLRect Global2Parent(const TLRect& r) const = 0;

    virtual TLPoint Local2ParentP(TLPoint p) const = 0;
    virtual TLPoint Local2GlobalP(TLPoint p) const = 0;
    virtual TLPoint Parent2GlobalP(TLPoint p) const = 0;
    virtual TLPoint Parent2LocalP(TLPoint p) const = 0;
    virtual TLPoint Global2LocalP(TLPoint p) const = 0;
    virtual TLPoint Global2ParentP(TLPoint p) const = 0;

    // Inward only.
    virtual TLSize Global2LocalS(TLSize s) const = 0;
    virtual TLSize Parent2LocalS(TLSize s) const = 0;
    virtual TLSize Global2ParentS(TLSize s) const = 0;

    // The root of the tree, or none for an element not (yet) in one.
    virtual TLCanvasRootAdapter* documentView() const = 0;
    // Asks the canvas to redraw the element's area.
    virtual void redraw() = 0;

    virtual TLRect frameRect() const = 0;
    virtual TLRect boundsRect() const = 0;
    virtual void setFrameRect(const TLRect& r) = 0;
    virtual TLCoordinatesAdapter* parent() const = 0;
    // A null parent leaves the old one in place.
    virtual void setParent(TLCoordinatesAdapter* parent) = 0;
};
