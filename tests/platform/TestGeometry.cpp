/*
 * Pins down the edge rules of the rectangle type: left and top edges belong to it, right and
 * bottom do not, and an empty rectangle contains nothing and adds nothing to a union.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/TLRect.h"

namespace {

struct ContainsCase {
    TLRect rect;
    TLPoint point;
    bool inside;
};

TEST(TLRect, ContainsPointByItsEdges)
{
    const TLRect r(10, 20, 30, 40);
    // The NaN width must give false, as a comparison with NaN does.
    const ContainsCase cases[] = {
        {r, {10, 20}, true},          // top-left corner
        {r, {39.999, 59.999}, true},
        {r, {40, 30}, false},         // right edge
        {r, {20, 60}, false},         // bottom edge
        {r, {9.999, 30}, false},
        {r, {20, 19.999}, false},
        {TLRect(5, 5, 0, 10), {5, 6}, false},   // no width
        {TLRect(5, 5, 10, -1), {6, 5}, false},  // negative height
        {TLRect(5, 5, std::nan(""), 10), {6, 6}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rect.containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(TLRect, UnionIgnoresEmptyAndIntersectionOfDisjointIsZero)
{
    const TLRect a(0, 0, 10, 10);
    EXPECT_EQ(a.unionWith(TLRect(100, 100, 0, 0)), a);
    EXPECT_EQ(TLRect().unionWith(a), a);
    // Spans x 0 to 25 and y -5 to 10, hence 25 by 15.
    EXPECT_EQ(a.unionWith(TLRect(20, -5, 5, 5)), TLRect(0, -5, 25, 15));
    EXPECT_EQ(a.intersectionWith(TLRect(5, 5, 10, 10)), TLRect(5, 5, 5, 5));
    EXPECT_EQ(a.intersectionWith(TLRect(10, 0, 5, 5)), TLRect());
    EXPECT_FALSE(a.intersects(TLRect(10, 0, 5, 5)));
}

TEST(TLRect, InsetByNegativeGrowsOnEachSide)
{
    // Both sides move, so the size changes by twice the inset: 20 + 2 * 5 = 30.
    EXPECT_EQ(TLRect(10, 10, 20, 20).insetBy(-5, -3), TLRect(5, 7, 30, 26));
    EXPECT_EQ(TLRect(10, 10, 20, 20).insetBy(2, 1), TLRect(12, 11, 16, 18));
}

}  // namespace
