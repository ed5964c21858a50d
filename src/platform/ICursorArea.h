#pragma once

#include "platform/TLCursor.h"
#include "platform/TLRect.h"

// The pointer shape over a view: the view hands its whole cursor area over
// at once, and the shape becomes the current one too.
class ICursorArea {
public:
    virtual ~ICursorArea() = default;
    // Replaces every earlier cursor rectangle of the view with this one.
    virtual void resetCursorRect(const TLRect& rect, const TLCursor& cursor) = 0;
};
