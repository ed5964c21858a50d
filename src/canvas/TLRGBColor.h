#pragma once

#include <cstdint>

// A colour's red, green and blue as whole numbers (component * 255,
// truncated) and as the components themselves.
struct TLRGBColor {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    double redFraction = 0.0;
    double greenFraction = 0.0;
    double blueFraction = 0.0;

    friend bool operator==(const TLRGBColor&, const TLRGBColor&) = default;
};
