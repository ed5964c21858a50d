/*
 * Tests path building and the shapes derived from it: arcs with a signed sweep, flattening to line
 * points, arcs turned into curves, stroke outlines and point containment under both fill rules.
 * Angles are in degrees with y pointing down, so 90 lies below the centre. Expected values follow
 * from plain geometry and are compared with small tolerances where curves are approximated.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/TLPath.h"

namespace {

constexpr double kEps = 1e-9;

void expectNear(TLPoint actual, TLPoint expected, double eps = kEps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

TEST(TLPath, ArcRunsInTheRequestedDirection)
{
    struct Case {
        double start, end;
        TLArcDirection dir;
        double sweep;
    };
    // The sweep is end minus start, brought to the sign of the direction by a full turn when
    // needed: 300 - 150 = 150 becomes -210 when decreasing, and 60 - 210 = -150 becomes 210 when
    // increasing. A difference of 360 stays a full circle and 0 stays empty.
    const Case cases[] = {
        {150, 300, TLArcDirection::DecreasingAngles, -210},
        {210, 60, TLArcDirection::IncreasingAngles, 210},
        {0, 90, TLArcDirection::IncreasingAngles, 90},
        {0, 90, TLArcDirection::DecreasingAngles, -270},
        {0, 360, TLArcDirection::IncreasingAngles, 360},
        {90, 90, TLArcDirection::IncreasingAngles, 0},
    };
    for (const Case& c : cases) {
        TLPath p;
        p.appendArc({0, 0}, 10, c.start, c.end, c.dir);
        double sweep = 0;
        for (const auto& e : p.elements())
            if (e.kind == TLPath::ElementKind::ArcTo)
                sweep = e.sweep;
        EXPECT_DOUBLE_EQ(sweep, c.sweep) << c.start << " -> " << c.end;
    }
}

TEST(TLPath, ArcStartsWithALineFromAwayAndEndsWhereTheAngleSays)
{
    // Angle 90 lies below the centre in y-down coordinates.
    TLPath p;
    p.moveTo({0, 0});
    // The arc starts at (50, 60), away from the current point, so a joining line comes between the
    // move and the arc.
    p.appendArc({50, 50}, 10, 90, 0, TLArcDirection::DecreasingAngles);
    ASSERT_EQ(p.elements().size(), 3u);
    EXPECT_EQ(p.elements()[1].kind, TLPath::ElementKind::LineTo);
    expectNear(p.elements()[1].point, {50, 60});
    expectNear(p.currentPoint(), {60, 50});
    // The flattened arc passes through the angles in between only.
    const auto lines = p.flattened();
    ASSERT_EQ(lines.size(), 1u);
    expectNear(lines[0].points.back(), {60, 50}, 1e-9);
    // The quarter turn from 90 down to 0 stays right of the centre; the long way round would reach
    // x = 40. The path's own start at the origin is left out.
    for (const TLPoint& q : lines[0].points) {
        if (q != TLPoint{0, 0}) {
            EXPECT_GE(q.x, 50 - 1e-9);
        }
    }
}

TEST(TLPath, ArcAsCurvesKeepsItsEndPointsAndRadius)
{
    TLPath p;
    p.moveTo({-9.0, 0});
    // Starts exactly at the current point (-9, 0) and sweeps -240 degrees, so each flattened point
    // should lie at distance 9 from the origin.
    p.appendArc({0, 0}, 9, 180, 300, TLArcDirection::DecreasingAngles);
    const TLPath curves = p.withArcsAsCurves();
    for (const auto& e : curves.elements()) {
        EXPECT_NE(e.kind, TLPath::ElementKind::ArcTo);
    }
    expectNear(curves.currentPoint(), p.currentPoint(), 1e-9);
    for (const auto& line : curves.flattened(0.001)) {
        for (const TLPoint& q : line.points) {
            EXPECT_NEAR(std::hypot(q.x, q.y), 9.0, 0.01);
        }
    }
}

TEST(TLPath, OutlineOfAStraightLineIsAClosedRectangle)
{
    TLPath line = TLPath::line({0, 0}, {100, 0});
    // A width of 10 puts 5 on each side of the line, giving y from -5 to 5.
    const TLPath outline = line.strokedOutline(10);
    const auto parts = outline.flattened();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].closed);
    EXPECT_EQ(parts[0].points.size(), 4u);
    const TLRect b = outline.bounds();
    EXPECT_NEAR(b.x, 0, kEps);
    EXPECT_NEAR(b.y, -5, kEps);
    EXPECT_NEAR(b.width, 100, kEps);
    EXPECT_NEAR(b.height, 10, kEps);
    // Butt ends: nothing beyond the end points.
    EXPECT_TRUE(outline.containsPoint({0.5, 4.9}));
    EXPECT_FALSE(outline.containsPoint({-0.5, 0}));
    EXPECT_FALSE(outline.containsPoint({100.5, 0}));
    EXPECT_FALSE(outline.containsPoint({50, 5.5}));
    // The receiver itself is unchanged.
    EXPECT_EQ(line.lineWidth(), 1.0);
    EXPECT_EQ(line.elements().size(), 2u);
}

TEST(TLPath, OutlineOfAnElbowCoversItsBandAndNothingElse)
{
    TLPath p;
    p.moveTo({0, 0});
    p.lineTo({41, 0});
    // Bends from (41, 0) to (50, 9). The centre line then runs down x = 50, so the band covers x
    // 45 to 55. The point (48, 3) is about 9.2 from the arc's centre, within the band's 4 to 14.
    p.appendArc({41, 9}, 9, 270, 0, TLArcDirection::IncreasingAngles);
    p.lineTo({50, 100});
    const TLPath band = p.strokedOutline(10);
    struct Case {
        TLPoint point;
        bool inside;
    };
    const Case cases[] = {
        {{20, 4}, true}, {{20, -4}, true}, {{20, 6}, false},
        {{48.0, 3.0}, true},      // around the bend
        {{54, 60}, true}, {{56, 60}, false}, {{40, 60}, false},
        {{50, 101}, false},       // past the butt end
    };
    for (const Case& c : cases)
        EXPECT_EQ(band.containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(TLPath, FillRuleDecidesTheHoleOfNestedShapes)
{
    TLPath p = TLPath::rect({0, 0, 100, 100});
    p.appendRect({25, 25, 50, 50});  // same orientation
    // Both rectangles wind the same way, so the inner area counts 2: filled while any non-zero
    // count fills, a hole under even-odd.
    EXPECT_TRUE(p.containsPoint({50, 50}));
    p.setFillRule(TLFillRule::EvenOdd);
    EXPECT_FALSE(p.containsPoint({50, 50}));
    EXPECT_TRUE(p.containsPoint({10, 10}));
    EXPECT_FALSE(p.containsPoint({150, 50}));
}

TEST(TLPath, RoundedRectAndOvalStayInTheirRectangle)
{
    const TLRect r(10, 20, 140, 44);
    const TLPath pill = TLPath::roundedRect(r, 40, 40);  // radii cut to 22
    const TLRect b = pill.bounds();
    EXPECT_NEAR(b.x, 10, 1e-6);
    EXPECT_NEAR(b.y, 20, 1e-6);
    EXPECT_NEAR(b.width, 140, 1e-6);
    EXPECT_NEAR(b.height, 44, 1e-6);
    // The corner's arc is centred at (32, 42); this point is about 29.7 away, beyond the radius of
    // 22.
    EXPECT_FALSE(pill.containsPoint({11, 21}));  // cut corner
    EXPECT_TRUE(pill.containsPoint({32, 42}));

    const TLPath dot = TLPath::oval({-4.5, -4.5, 9, 9});
    EXPECT_TRUE(dot.containsPoint({0, 0}));
    EXPECT_FALSE(dot.containsPoint({4, 4}));
    expectNear(dot.firstPoint(), {4.5, 0});
}

TEST(TLPath, FirstAndCurrentPointOfAPolygonPath)
{
    TLPath p;
    EXPECT_EQ(p.firstPoint(), TLPoint());
    EXPECT_FALSE(p.hasCurrentPoint());
    p.lineTo({3, 4});  // a line without a current point starts there
    EXPECT_EQ(p.elements()[0].kind, TLPath::ElementKind::MoveTo);
    p.appendPolygon({{10, 10}, {4, 14.5}, {4, 5.5}});
    // The polygon does not change where the path began, and closing it brings the current point
    // back to its own first vertex.
    EXPECT_EQ(p.firstPoint(), TLPoint(3, 4));
    EXPECT_EQ(p.currentPoint(), TLPoint(10, 10));
}

}  // namespace
