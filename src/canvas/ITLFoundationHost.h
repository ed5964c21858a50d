#pragma once

#include "platform/TLRect.h"

// What the scroll container asks of the platform views around the canvas.
class ITLFoundationHost {
public:
    virtual ~ITLFoundationHost() = default;
    // The container's bounds.
    virtual TLRect containerBounds() const = 0;
    // The frame of the scroll view around the canvas, in the container.
    virtual TLRect scrollViewFrame() const = 0;
    virtual void setScrollViewFrame(const TLRect& frame) = 0;
    virtual void setFootnotesHidden(bool hidden) = 0;
    virtual void footnotesNeedDisplay() = 0;
};
