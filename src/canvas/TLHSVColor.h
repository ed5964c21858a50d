#pragma once

#include <cstdint>

// Hue in whole degrees (0 to 359), saturation and value in whole percent;
// the fractions are derived from the whole numbers, so every breakdown is
// quantised.
struct TLHSVColor {
    std::int32_t hue = 0;
    std::int32_t saturation = 0;
    std::int32_t value = 0;
    double hueFraction = 0.0;         // hue / 360
    double saturationFraction = 0.0;  // saturation / 100
    double valueFraction = 0.0;       // value / 100

    friend bool operator==(const TLHSVColor&, const TLHSVColor&) = default;
};
