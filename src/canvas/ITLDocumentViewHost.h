#pragma once

#include <optional>

#include "platform/TLRect.h"
#include "platform/TLSize.h"

// What a canvas view asks of the platform view that hosts it.
class ITLDocumentViewHost {
public:
    virtual ~ITLDocumentViewHost() = default;
    // The part of the canvas shown in its scroll view, in view coordinates.
    virtual TLRect visibleRect() const = 0;
    // The frame of the view that holds the canvas (the scroll view's clip).
    virtual TLRect superviewFrame() const = 0;
    // Marks a rectangle of the canvas (view coordinates) for display.
    virtual void setNeedsDisplay(const TLRect& rect) = 0;
    // The canvas took a new frame size; the platform view follows it.
    virtual void frameSizeChanged(const TLSize& size) = 0;
    // Scrolls the enclosing scroll view so that its visible area starts at
    // the point (view coordinates); a host without one ignores it.
    virtual void scrollToPoint(TLPoint /*origin*/) {}
    // Where the pointer is now (view coordinates), whatever event is being
    // handled; none from a host that cannot tell.
    virtual std::optional<TLPoint> pointerLocation() const { return std::nullopt; }
};
