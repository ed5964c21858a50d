#pragma once

#include <optional>

#include "platform/TLPoint.h"
#include "platform/TLRect.h"

// What the presentation view asks of the full-screen window around it.
// Foundation coordinates are the container's own (y down, origin at its
// top left); the scroll view fills the container from its origin.
class ITLFullScreenHost {
public:
    virtual ~ITLFullScreenHost() = default;
    // The container shown full screen.
    virtual TLRect foundationBounds() const = 0;
    // Scrolls so that the point (view coordinates) becomes the visible
    // area's origin.
    virtual void scrollPoint(TLPoint origin) = 0;
    // Where the pointer is, in view coordinates; none when unknown.
    virtual std::optional<TLPoint> pointerLocation() const = 0;
    // The tools panel or the restore button came, went, moved or changed
    // its look; the host brings its widgets in line.
    virtual void overlaysChanged() = 0;
    // Keyboard focus to the view, so that Esc reaches it.
    virtual void makeFirstResponder() = 0;
    // Leaves full-screen mode; the presentation is over.
    virtual void exitFullScreen() = 0;
};
