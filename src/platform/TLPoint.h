#pragma once

// A point of the canvas's view or element coordinates (y grows downwards).
struct TLPoint {
    double x = 0.0;
    double y = 0.0;

    constexpr TLPoint() = default;
    constexpr TLPoint(double px, double py) : x(px), y(py) {}

    friend constexpr bool operator==(const TLPoint&, const TLPoint&) = default;
};
