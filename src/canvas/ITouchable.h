#pragma once

#include "canvas/TLTouchableType.h"
#include "platform/TLPoint.h"

class TLCoordinatesAdapter;

// An element that takes the mouse. Points are in view coordinates.
class ITouchable {
public:
    virtual ~ITouchable() = default;

    virtual TLTouchableType type() const = 0;
    // The touchable element under the point, or none.
    virtual ITouchable* findTouchableAtPoint(TLPoint p) = 0;
    // The same for the element's small overlay controls (resize handles,
    // action buttons, delete dots).
    virtual ITouchable* findTouchableServiceAtPoint(TLPoint p) = 0;
    virtual TLCoordinatesAdapter* parent() const = 0;
    virtual void redraw() = 0;
};
