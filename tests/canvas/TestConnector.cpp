// Connector geometry, hover band, delete dot and colour.

#include <gtest/gtest.h>

#include <cmath>

#include "EditingTestSupport.h"
#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLDependencyDestroyDot.h"
#include "platform/testing/TLRecordingSurface.h"

using namespace canvastest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every point the path reaches, in order: line ends and arc ends.
std::vector<TLPoint> vertices(const TLPath& path)
{
    // A Close element is left out because it adds no new end point, and an arc contributes the
    // point where it stops, not its stored centre.
    std::vector<TLPoint> points;
    for (const auto& e : path.elements()) {
        if (e.kind == TLPath::ElementKind::ArcTo) {
            // An arc keeps its centre, radius and angles in degrees, so its end has to be worked
            // out. Centre (106, 59), radius 9, start -90 and sweep 90 give angle 0 and so the
            // point (115, 59).
            const double end = (e.startAngle + e.sweep) * kPi / 180.0;
            points.emplace_back(e.point.x + e.radius * std::cos(end), e.point.y + e.radius * std::sin(end));
        } else if (e.kind != TLPath::ElementKind::Close) {
            points.push_back(e.point);
        }
    }
    return points;
}

// A fatal assertion leaves just this function, so a wrong count keeps the loop from reading past
// the shorter list while the caller carries on. The tolerance absorbs rounding from the cosine and
// sine in the arc ends.
void expectPoints(const std::vector<TLPoint>& actual, const std::vector<TLPoint>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

TEST(ConnectorPath, ShapesByLineAndDistance)
{
    const TLPoint f(100, 50);
    struct Case {
        const char* name;
        double dx;
        double dy;
        bool sameLine;
        std::vector<TLPoint> expected;
    };
    // The vertical piece stands halfway between the ends and each corner is cut by the radius 9; s
    // flips the corners when the destination is higher. For (30, 54) the middle is x 115 and the
    // points are (100, 50), (106, 50), (115, 59), (115, 95), (124, 104), (130, 104).
    const auto elbow = [&](double dx, double dy) {
        const double s = dy >= 0 ? 1 : -1;
        const double mx = f.x + dx / 2;
        const TLPoint t(f.x + dx, f.y + dy);
        return std::vector<TLPoint>{f, {mx - 9, f.y}, {mx, f.y + 9 * s}, {mx, t.y - 9 * s}, {mx + 9, t.y}, t};
    };
    // The path leaves to the right, comes back at half height and turns down or up on the left.
    // Its sides stand 12.5 from the source, so each straight piece beside a corner ends at 12.5 -
    // 9 = 3.5. For (10, 54) the sides are x 112.5 and 87.5, the crossing is at y 77 and the end is
    // (110, 104).
    const auto loop = [&](double dx, double dy) {
        const double s = dy >= 0 ? 1 : -1;
        const double my = f.y + dy / 2;
        const TLPoint t(f.x + dx, f.y + dy);
        return std::vector<TLPoint>{f,
                                    {f.x + 3.5, f.y},
                                    {f.x + 12.5, f.y + 9 * s},
                                    {f.x + 12.5, my - 9 * s},
                                    {f.x + 3.5, my},
                                    {f.x - 3.5, my},
                                    {f.x - 12.5, my + 9 * s},
                                    {f.x - 12.5, t.y - 9 * s},
                                    {f.x - 3.5, t.y},
                                    t};
    };
    // The value 25, twice 12.5, counts differently in the two rules: on one line it is already far
    // enough for a plain segment, on different lines it still gives a loop. A segment that is too
    // short is stretched by 12.5 at both ends, so 24 apart runs from 100 - 12.5 = 87.5 to 124 +
    // 12.5 = 136.5.
    const std::vector<Case> cases = {
        {"same line, 24 apart: reaches into both bars", 24, 0, true, {{87.5, 50}, {136.5, 50}}},
        {"same line, 25 apart: end to end", 25, 0, true, {{100, 50}, {125, 50}}},
        {"same line, overlapping", -40, 0, true, {{87.5, 50}, {72.5, 50}}},
        {"below, 30 right: elbow", 30, 54, false, elbow(30, 54)},
        {"above, 30 right: elbow mirrored", 30, -54, false, elbow(30, -54)},
        {"below, 25 right: loop back", 25, 54, false, loop(25, 54)},
        {"below, 10 right: loop back", 10, 54, false, loop(10, 54)},
        {"above, 10 right: loop back mirrored", 10, -54, false, loop(10, -54)},
        {"below, left of the source: loop back", -200, 108, false, loop(-200, 108)},
    };
    for (const Case& c : cases) {
        // The checks sit in a shared helper, so without the trace a failure would not tell which
        // case it came from.
        SCOPED_TRACE(c.name);
        const TLPath path = UITLDependencyView::pathBetween(f, TLPoint(f.x + c.dx, f.y + c.dy), c.sameLine);
        expectPoints(vertices(path), c.expected);
        // Each arc is a quarter circle of radius 9.
        for (const auto& e : path.elements()) {
            // The sweep is negative or positive depending on the turn, hence the absolute value.
            // Paths on one line have no arcs and pass through here unchecked.
            if (e.kind == TLPath::ElementKind::ArcTo) {
                EXPECT_DOUBLE_EQ(e.radius, 9.0);
                EXPECT_NEAR(std::fabs(e.sweep), 90.0, 1e-9);
            }
        }
    }
}

// Two connected items with their view, ready for a test. The pointers are borrowed: the fixture
// looks after the items, and the builder's list holds the connector, so the connector pointer is
// good just as long as that list keeps it.
struct TwoBars {
    EditingFixture f;
    TLItem* a = nullptr;
    TLItem* b = nullptr;
    UITLDependencyView* connector = nullptr;

    // Different rows, so an elbow; the destination well to the right.
    TwoBars(int64_t bStart = 8, int64_t bFinish = 10, bool sameRow = false)
    {
        TLProject* one = f.addProject("One", TLColor(0.9f, 0.3f, 0.1f, 0.4f));
        a = f.addItem(one, 1, 3);
        // With sameRow the second item joins the first one's project, which puts both bars on one
        // line and makes the ends level.
        b = f.addItem(sameRow ? one : f.addProject("Two"), bStart, bFinish);
        // Both items are in the document before the view is made. Zooming and connecting come
        // after it because they work on the view and its bars.
        f.makeView();
        f.view->setZoom(1.0f);
        EXPECT_TRUE(f.connect(a, b));
        connector = f.builder().connectors().front().get();
    }
};

TEST(Connector, EndsFollowTheBarsAndTheIdentifierJoinsTheItems)
{
    TwoBars t;
    // A bar's frame is given in its parent's coordinates, so Parent2Global is the matching
    // conversion; Local2Global would count the frame's origin twice.
    const TLRect s = t.f.bar(t.a)->Parent2Global(t.f.bar(t.a)->frameRect());
    const TLRect d = t.f.bar(t.b)->Parent2Global(t.f.bar(t.b)->frameRect());
    TLPoint from;
    TLPoint to;
    ASSERT_TRUE(t.connector->reparefromPoint(from, to));
    EXPECT_EQ(from, TLPoint(s.maxX(), s.midY()));
    EXPECT_EQ(to, TLPoint(d.x, d.midY()));
    // The source's identifier comes first, so the same two items joined the other way round have
    // another identifier.
    EXPECT_EQ(t.connector->getID(), t.a->getID() + t.b->getID());
    EXPECT_EQ(t.connector->getID().size(), 72u);
    EXPECT_EQ(t.connector->type(), TLTouchableType::Connector);
    // Frame: between the points 12.5 inside each bar, in document coordinates.
    const TLRect frame = t.connector->globalFrame();
    EXPECT_NEAR(frame.x, s.maxX() - 12.5, 1e-3);
    EXPECT_NEAR(frame.maxX(), d.x + 12.5, 1e-3);
    EXPECT_NEAR(frame.y, s.midY(), 1e-3);
    EXPECT_NEAR(frame.maxY(), d.midY(), 1e-3);
    // Delete dot: 16 x 16 in the middle.
    const TLRect dot = t.connector->destroyDot()->globalFrame();
    EXPECT_NEAR(dot.midX(), frame.midX(), 1e-3);
    EXPECT_NEAR(dot.midY(), frame.midY(), 1e-3);
    EXPECT_NEAR(dot.width, 16.0, 1e-3);
}

TEST(Connector, LevelEndsGiveA25PointHighFrame)
{
    // One row, one line: the ends are level.
    TwoBars t(8, 10, true);
    // Level ends alone would give a frame without height. The frame is 12.5 above and 12.5 below
    // the line instead, which keeps the delete dot centred on the line, as the last check shows.
    const TLRect frame = t.connector->globalFrame();
    EXPECT_NEAR(frame.height, 25.0, 1e-6);
    TLPoint from;
    TLPoint to;
    ASSERT_TRUE(t.connector->reparefromPoint(from, to));
    EXPECT_NEAR(t.connector->destroyDot()->globalFrame().midY(), from.y, 1e-6);
}

TEST(Connector, HoverBandIsFivePointsEachSideAndTheDotShowsOnlyOnIt)
{
    TwoBars t;
    TLPoint from;
    TLPoint to;
    ASSERT_TRUE(t.connector->reparefromPoint(from, to));
    // On the first straight piece, right of the start.
    const TLPoint near(from.x + 4, from.y + 4.9);
    const TLPoint off(from.x + 4, from.y + 5.1);
    EXPECT_EQ(t.connector->findTouchableAtPoint(near), t.connector);
    EXPECT_EQ(t.connector->findTouchableAtPoint(off), nullptr);

    // Hidden, the dot is not found even right on it.
    const TLPoint onDot(t.connector->destroyDot()->globalFrame().midX(), t.connector->destroyDot()->globalFrame().midY());
    ASSERT_EQ(t.connector->findTouchableAtPoint(onDot), t.connector);
    EXPECT_FALSE(t.connector->destroyConnectionVisible());
    EXPECT_EQ(t.connector->findTouchableServiceAtPoint(onDot), nullptr);

    // Clearing the list before each move means that what is found afterwards was marked by that
    // move alone.
    t.f.host.marked.clear();
    EXPECT_TRUE(t.connector->mouseMoved(onDot));
    EXPECT_FALSE(t.f.host.marked.empty());
    EXPECT_EQ(t.connector->findTouchableServiceAtPoint(onDot), t.connector->destroyDot());
    EXPECT_EQ(t.connector->destroyDot()->type(), TLTouchableType::DeleteDot);
    t.f.host.marked.clear();
    // Leaving the band returns false but still marks an area, since the dot has to be wiped from
    // the screen. The second move off the line changes nothing and so must mark nothing.
    EXPECT_FALSE(t.connector->mouseMoved(off));
    EXPECT_FALSE(t.f.host.marked.empty());
    t.f.host.marked.clear();
    EXPECT_FALSE(t.connector->mouseMoved(off));
    EXPECT_TRUE(t.f.host.marked.empty());
}

TEST(Connector, RedrawCoversEverythingItPaints)
{
    // A loop back runs 12.5 points right of the source end.
    TwoBars t(1, 2);
    TLRecordingSurface surface;
    const TLPath path = t.connector->geometryPath();
    // A negative inset grows the rectangle. The extra 5.5 stands for what is painted beside the
    // path itself, such as the start dot, which reaches 4.5 from its centre.
    const TLRect painted = path.bounds().insetBy(-5.5, -5.5);
    t.f.host.marked.clear();
    t.connector->redraw();
    ASSERT_EQ(t.f.host.marked.size(), 1u);
    const TLRect area = t.f.host.marked.front();
    // The marked area may be larger than the painted one but must contain it, or a moved connector
    // would leave traces behind.
    EXPECT_LE(area.x, painted.x);
    EXPECT_GE(area.maxX(), painted.maxX());
    EXPECT_LE(area.y, painted.y);
    EXPECT_GE(area.maxY(), painted.maxY());
}

TEST(Connector, ColourIsTheProjectsDarkenedAndOpaque)
{
    // The first and third colours are translucent, to show that alpha is dropped. The second and
    // third are at or near black, where darkening could push a component below zero.
    const std::vector<TLColor> colours = {TLColor(0.9f, 0.3f, 0.1f, 0.4f), TLColor(0.02f, 0.03f, 0.01f, 1.0f),
                                          TLColor(0.0f, 0.0f, 0.0f, 0.0f), TLColor(1.0f, 1.0f, 1.0f, 1.0f)};
    for (const TLColor& c : colours) {
        EditingFixture f;
        // The tested colour belongs to the source's project; the destination's project has a
        // different one, so taking the wrong end would show.
        TLItem* a = f.addItem(f.addProject("One", c), 1, 3);
        TLItem* b = f.addItem(f.addProject("Two"), 8, 10);
        f.makeView();
        ASSERT_TRUE(f.connect(a, b));
        const TLDrawColor drawn = f.builder().connectors().front()->color();
        // The expected value goes through the same helper, so this pins down which colour is
        // darkened and by how much, not the helper's own formula.
        const TLDrawColor expected =
            TLDrawingHelpers::darkerColor(TLDrawColor::rgb(c.red, c.green, c.blue, 1.0), 0.06);
        EXPECT_NEAR(drawn.redComponent(), expected.redComponent(), 1e-6);
        EXPECT_NEAR(drawn.greenComponent(), expected.greenComponent(), 1e-6);
        EXPECT_NEAR(drawn.blueComponent(), expected.blueComponent(), 1e-6);
        EXPECT_DOUBLE_EQ(drawn.alphaComponent(), 1.0);
        for (const double v : {drawn.redComponent(), drawn.greenComponent(), drawn.blueComponent()})
            EXPECT_GE(v, 0.0);
        EXPECT_GE(TLDrawingHelpers::brightness(drawn), 0.0);
    }
}

TEST(Connector, DrawsLineStartDotAndArrowAndNothingOnceABarIsGone)
{
    TwoBars t;
    TLRecordingSurface surface;
    t.connector->draw(surface);
    const auto strokes = surface.callsOf(TLRecordingSurface::Kind::StrokePath);
    const auto fills = surface.callsOf(TLRecordingSurface::Kind::FillPath);
    // The counts are fatal because the entries are read by index below, and the indexes rely on
    // the drawing order: line before outline, dot before arrowhead.
    ASSERT_EQ(strokes.size(), 2u);  // the line, the dot's outline
    ASSERT_EQ(fills.size(), 2u);    // the dot, the arrowhead
    EXPECT_DOUBLE_EQ(strokes[0].path.lineWidth(), 2.0);
    TLPoint from;
    TLPoint to;
    ASSERT_TRUE(t.connector->reparefromPoint(from, to));
    EXPECT_EQ(strokes[0].path.firstPoint(), from);
    EXPECT_EQ(fills[0].path.bounds(), TLRect(from.x - 4.5, from.y - 4.5, 9, 9));
    // The arrowhead's tip touches the destination point, and the head extends 6 points back from
    // it.
    const TLRect arrow = fills[1].path.bounds();
    EXPECT_NEAR(arrow.maxX(), to.x, 1e-9);
    EXPECT_NEAR(arrow.width, 6.0, 1e-9);
    EXPECT_NEAR(arrow.height, 9.0, 1e-9);

    // The destination's bar goes (its item deleted outside any undo step).
    t.f.view->doDeleteItem(t.f.bar(t.b).get());
    EXPECT_TRUE(t.f.builder().connectors().empty());
    // The builder has dropped its connector by now, so the test builds one by hand with no
    // destination and leaves t.connector alone. Without both bars there is no geometry, hence
    // nothing to draw and nothing to hit, even at a point that was on the line before.
    UITLDependencyView orphan(t.f.view.get(), t.f.bar(t.a), nullptr);
    TLRecordingSurface empty;
    orphan.draw(empty);
    EXPECT_TRUE(empty.drawingCalls().empty());
    EXPECT_EQ(orphan.findTouchableAtPoint(from), nullptr);
}

}  // namespace
