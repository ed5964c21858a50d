#pragma once

#include <string>

#include "platform/TLPoint.h"

// A pointer shape: the platform's arrow, or a named image of the
// application's resources with its hot spot in image points.
struct TLCursor {
    enum class Kind { Arrow, Image };

    Kind kind = Kind::Arrow;
    std::string imageName;
    TLPoint hotSpot;

    static TLCursor arrow() { return {}; }
    static TLCursor image(std::string name, TLPoint hotSpot = {}) { return {Kind::Image, std::move(name), hotSpot}; }

    friend bool operator==(const TLCursor&, const TLCursor&) = default;
};
