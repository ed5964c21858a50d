#pragma once

#include <cstdint>

#include "platform/TLPoint.h"

// A mouse event as the canvas hands it on: the position already in the
// receiving view's coordinates, and the click count of a press or of the
// release that ends it (1 single, 2 double, 3 and up for more; 0 for moves
// and drags). Hosts and synthesised gestures make these alike.
struct TLMouseEvent {
    TLPoint location;
    int32_t clickCount = 0;
};
