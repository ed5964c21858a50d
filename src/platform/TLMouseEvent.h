#pragma once

#include <cstdint>

#include "platform/TLPoint.h"

// A mouse event as the canvas hands it on: the position already in the
// receiving view's coordinates, and the click count of a press (1 single,
// 2 double; 0 for moves and drags).
struct TLMouseEvent {
    TLPoint location;
    int32_t clickCount = 0;
};
