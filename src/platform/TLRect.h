#pragma once

#include "platform/TLPoint.h"
#include "platform/TLSize.h"

// A rectangle of doubles: origin at its top-left corner in the y-down view
// coordinates, then width and height.
struct TLRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    constexpr TLRect() = default;
    constexpr TLRect(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}
    constexpr TLRect(TLPoint origin, TLSize size)
        : x(origin.x), y(origin.y), width(size.width), height(size.height) {}

    constexpr TLPoint origin() const { return {x, y}; }
    constexpr TLSize size() const { return {width, height}; }
    constexpr double minX() const { return x; }
    constexpr double minY() const { return y; }
    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    constexpr double midX() const { return x + width / 2.0; }
    constexpr double midY() const { return y + height / 2.0; }

    // No area: width or height zero, negative or not a number.
    bool isEmpty() const;

    // Left and top edges are inside, right and bottom edges are not; an
    // empty rectangle contains nothing.
    bool containsPoint(TLPoint p) const;

    // Shrunk by dx on the left and right and dy above and below (negative
    // values grow it).
    TLRect insetBy(double dx, double dy) const;
    TLRect offsetBy(double dx, double dy) const;

    // The smallest rectangle holding both; an empty one takes no part.
    TLRect unionWith(const TLRect& other) const;
    // The common part, or the zero rectangle when they do not meet.
    TLRect intersectionWith(const TLRect& other) const;
    bool intersects(const TLRect& other) const;

    friend constexpr bool operator==(const TLRect&, const TLRect&) = default;
};
