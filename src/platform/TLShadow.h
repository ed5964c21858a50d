#pragma once

#include "platform/TLDrawColor.h"

// A drop shadow for the fills and strokes that follow it. The offset is
// given as the desktop convention has it, whatever the flipping of the
// canvas: dx to the right and dyUp upwards on screen, so dyUp = -3 puts
// the shadow 3 points below the shape. The blur radius is in points.
struct TLShadow {
    TLDrawColor color = TLDrawColor::clear();
    double blurRadius = 0.0;
    double dx = 0.0;
    double dyUp = 0.0;

    static TLShadow none() { return {}; }

    // Nothing to paint: clear colour, or no blur and no offset (then the
    // shadow hides exactly under the shape).
    bool isVisible() const { return color.alphaComponent() > 0.0 && (blurRadius > 0.0 || dx != 0.0 || dyUp != 0.0); }

    friend bool operator==(const TLShadow&, const TLShadow&) = default;
};
