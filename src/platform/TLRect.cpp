/*
 * Rectangle arithmetic on edges: results are worked out from left, top, right and bottom, then
 * turned back into origin and size. Empty rectangles contain nothing and drop out of unions.
 */
#include "platform/TLRect.h"

#include <algorithm>

bool TLRect::isEmpty() const
{
    // Written so that NaN counts as empty.
    return !(width > 0.0) || !(height > 0.0);
}

bool TLRect::containsPoint(TLPoint p) const
{
    if (isEmpty())
        return false;
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
}

// An inset of more than half the width or height leaves a negative size, which isEmpty reports as
// empty.
TLRect TLRect::insetBy(double dx, double dy) const
{
    return {x + dx, y + dy, width - 2.0 * dx, height - 2.0 * dy};
}

TLRect TLRect::offsetBy(double dx, double dy) const
{
    return {x + dx, y + dy, width, height};
}

TLRect TLRect::unionWith(const TLRect& other) const
{
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    // For example, (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15), gap included.
    const double left = std::min(x, other.x);
    const double top = std::min(y, other.y);
    const double right = std::max(maxX(), other.maxX());
    const double bottom = std::max(maxY(), other.maxY());
    return {left, top, right - left, bottom - top};
}

TLRect TLRect::intersectionWith(const TLRect& other) const
{
    const double left = std::max(x, other.x);
    const double top = std::max(y, other.y);
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::min(maxY(), other.maxY());
    // Rectangles that only share an edge have right equal to left and so do not meet.
    if (!(right > left) || !(bottom > top))
        return {};
    return {left, top, right - left, bottom - top};
}

bool TLRect::intersects(const TLRect& other) const
{
    return !intersectionWith(other).isEmpty();
}
