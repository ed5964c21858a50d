/*
 * Checks how rectangles, points and sizes travel between an element, its parent and the view. A
 * root divides x by the zoom and adds fixed margins, while y is just shifted; elements hand their
 * values up through their parents until a root is reached. Small recording subclasses stand in for
 * the screen and remember redraws and frame changes, and one tree of nested elements serves the
 * tests that need several levels. Bars and title cells depart from the plain chain, so they have
 * expectations of their own. The last tests cover redraw areas, button hits and the fallback of
 * unusable metrics.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/TLActionButtonCoordinates.h"
#include "canvas/TLCanvasRootAdapter.h"
#include "canvas/TLGridCoordinates.h"
#include "canvas/TLItemBarCoordinates.h"
#include "canvas/TLPrintingRootAdapter.h"
#include "canvas/TLTitleCellCoordinates.h"
#include "canvas/TLTouchable.h"

namespace {

constexpr double kEps = 1e-9;

void expectRect(const TLRect& a, const TLRect& b, const char* what = "")
{
    EXPECT_NEAR(a.x, b.x, kEps) << what;
    EXPECT_NEAR(a.y, b.y, kEps) << what;
    EXPECT_NEAR(a.width, b.width, kEps) << what;
    EXPECT_NEAR(a.height, b.height, kEps) << what;
}

void expectPoint(TLPoint a, TLPoint b, const char* what = "")
{
    EXPECT_NEAR(a.x, b.x, kEps) << what;
    EXPECT_NEAR(a.y, b.y, kEps) << what;
}

// Nothing is painted here: both callbacks store the rectangle they receive, so a test can count
// the calls and compare their arguments.
class Root : public TLCanvasRootAdapter {
public:
    void redrawRect(const TLRect& r) override { marked.push_back(r); }
    void onFrameChanged(const TLRect& r) override { framesChanged.push_back(r); }
    std::vector<TLRect> marked;
    std::vector<TLRect> framesChanged;
};

class PrintRoot : public TLPrintingRootAdapter {
public:
    void redrawRect(const TLRect&) override {}
};

// A plain element whose redraw kind can be chosen, because the kind decides how far the marked
// area reaches beyond the frame.
class Element : public TLCanvasElement {
public:
    Element(TLCoordinatesAdapter* parent, const TLRect& frame, TLRedrawKind kind = TLRedrawKind::ItemsLine)
        : TLCanvasElement(parent, frame), m_kind(kind) {}
    TLRedrawKind redrawKind() const override { return m_kind; }
    void onFrameChanged(const TLRect& r) override { changed.push_back(r); }
    std::vector<TLRect> changed;

private:
    TLRedrawKind m_kind;
};

class Button : public TLTouchable<TLActionButtonCoordinates> {
public:
    using TLTouchable::TLTouchable;
    TLTouchableType type() const override { return TLTouchableType::AddItemButton; }
};

// A canvas with one row holding a title cell and a line with one bar and a
// handle on it, and the grid with one period cell.
struct Tree {
    // The members must stay in this order: each one takes the address of a parent declared above
    // it, and they are destroyed in reverse, children first.
    Root root;
    // The row is 112 high, the height for two lines, though just one line is placed in it.
    Element row{&root, {0, 30, 4500, 112}, TLRedrawKind::ProjectRow};
    TLTitleCellCoordinates title{&row, {0, 0, 153, 112}};
    // The line lies 8 below the row's top, so its document y is 30 + 8 = 38 and its view y is 58.
    Element line{&row, {0, 8, 4500, 44}};
    TLItemBarCoordinates bar{&line, {300, 0, 140, 44}};
    // At y 19 a handle 6 high is centred in the bar's height of 44.
    Element handle{&bar, {0, 19, 6, 6}, TLRedrawKind::ResizeHandle};
    // The grid hangs directly from the root, a second branch beside the row.
    TLGridCoordinates grid{&root, {0, 0, 4500, 300}};
    Element period{&grid, {150, 0, 150, 37}, TLRedrawKind::PeriodCell};

    explicit Tree(double zoom)
    {
        // The elements are already built when this runs, so they can learn the zoom just by asking
        // up their parent chain when something is converted.
        root.setZoomFactor(zoom);
        root.setViewBounds({0, 0, 1200, 800});
    }
};

TEST(CanvasRoot, MapsDocumentToViewWithZoomAndMargins)
{
    struct Case {
        double zoom;
        TLRect document;
        TLRect view;
    };
    // The view x is 163 + x / zoom and the view y is 20 + y. At zoom 2, x 300 becomes 163 + 150 =
    // 313 and width 150 becomes 75, while y 37 becomes 57 and the height stays 44. A larger zoom
    // factor therefore shows more days in less width.
    const Case cases[] = {
        {1, {0, 0, 0, 0}, {163, 20, 0, 0}},
        {2, {300, 37, 150, 44}, {313, 57, 75, 44}},
        {0.5, {150, -20, 150, 10}, {463, 0, 300, 10}},
    };
    for (const Case& c : cases) {
        Root root;
        root.setZoomFactor(c.zoom);
        // A root has no parent, so its local and parent spaces are one and the three conversions
        // must agree.
        for (const TLRect& out : {root.Local2Parent(c.document), root.Local2Global(c.document),
                                  root.Parent2Global(c.document)})
            expectRect(out, c.view);
        for (const TLRect& in : {root.Parent2Local(c.view), root.Global2Local(c.view), root.Global2Parent(c.view)})
            expectRect(in, c.document);
        const TLPoint p = root.Local2GlobalP(c.document.origin());
        expectPoint(p, c.view.origin());
        expectPoint(root.Global2ParentP(p), c.document.origin());
        // Sizes take no margins, only the scale, and here they go from view to document: 10 wide
        // at zoom 2 is 20 wide in the document. Heights are never scaled.
        EXPECT_EQ(root.Global2LocalS({10, 7}), TLSize(10 * c.zoom, 7));
        EXPECT_EQ(root.Parent2LocalS({10, 7}), TLSize(10 * c.zoom, 7));
        EXPECT_EQ(root.Global2ParentS({10, 7}), TLSize(10 * c.zoom, 7));
    }
}

TEST(CanvasRoot, IsItsOwnDocumentViewWithoutParentAndRefusesBadZoom)
{
    Root root;
    root.setViewBounds({0, 0, 800, 600});
    EXPECT_EQ(root.documentView(), &root);
    Element other(nullptr, {});
    // A root stays at the top of its tree, so the parent given here is ignored.
    root.setParent(&other);
    EXPECT_EQ(root.parent(), nullptr);
    // The frame is still reported as the view bounds and does not take the new value, but the
    // callback runs with the rectangle that was passed in.
    root.setFrameRect({1, 2, 3, 4});
    EXPECT_EQ(root.frameRect(), TLRect(0, 0, 800, 600));
    ASSERT_EQ(root.framesChanged.size(), 1u);
    EXPECT_EQ(root.framesChanged[0], TLRect(1, 2, 3, 4));

    // A zoom is used as a divisor, so zero, negative, NaN and infinite values are refused and the
    // earlier zoom, here the default 1, stays.
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        root.setZoomFactor(bad);
        EXPECT_EQ(root.zoom(), 1.0);
    }
    // Unlike an element, a root marks exactly its bounds, without growing them.
    root.redraw();
    ASSERT_EQ(root.marked.size(), 1u);
    EXPECT_EQ(root.marked[0], TLRect(0, 0, 800, 600));
}

TEST(CanvasElement, WithoutParentEveryConversionIsTheIdentity)
{
    const TLRect r(12, -3, 40, 9);
    const TLPoint p(7, 8);
    const TLSize s(3, 4);
    // The frames start at 100 so that an offset applied by mistake would show. Without a parent
    // neither the frame's origin, the bar's margin nor the title's fixed place comes into play.
    Element plain(nullptr, {100, 100, 10, 10});
    TLItemBarCoordinates bar(nullptr, {100, 100, 10, 10});
    TLTitleCellCoordinates title(nullptr, {100, 100, 10, 10});
    // The list type is written out because the three addresses have different types, from which a
    // common one cannot be deduced.
    for (const TLCoordinatesAdapter* e : std::initializer_list<const TLCoordinatesAdapter*>{&plain, &bar, &title}) {
        for (const TLRect& out : {e->Local2Parent(r), e->Local2Global(r), e->Parent2Global(r), e->Parent2Local(r),
                                  e->Global2Local(r), e->Global2Parent(r)})
            EXPECT_EQ(out, r);
        for (const TLPoint& out : {e->Local2ParentP(p), e->Local2GlobalP(p), e->Parent2GlobalP(p),
                                   e->Parent2LocalP(p), e->Global2LocalP(p), e->Global2ParentP(p)})
            EXPECT_EQ(out, p);
        EXPECT_EQ(e->Global2LocalS(s), s);
        EXPECT_EQ(e->Parent2LocalS(s), s);
        EXPECT_EQ(e->Global2ParentS(s), s);
        EXPECT_EQ(e->documentView(), nullptr);
    }
}

TEST(CanvasElement, RoundTripsThroughEveryElementKind)
{
    for (double zoom : {0.5, 1.0, 2.0, 40.0}) {
        Tree t(zoom);
        const TLRect g(500, 120, 80, 44);
        // Points come back unchanged for every kind in the table, bars included, since the bar's
        // margin applies to rectangles alone.
        const TLPoint gp(612.5, 77.25);
        struct Kind {
            const char* name;
            const TLCoordinatesAdapter* element;
        };
        const Kind kinds[] = {{"row", &t.row}, {"title", &t.title}, {"line", &t.line}, {"bar", &t.bar},
                              {"handle", &t.handle}, {"grid", &t.grid}, {"period", &t.period}};
        for (const Kind& k : kinds) {
            expectPoint(k.element->Local2GlobalP(k.element->Global2LocalP(gp)), gp, k.name);
            expectPoint(k.element->Parent2GlobalP(k.element->Global2ParentP(gp)), gp, k.name);
            const TLRect back = k.element->Local2Global(k.element->Global2Local(g));
            const TLRect backParent = k.element->Parent2Global(k.element->Global2Parent(g));
            if (k.element == &t.bar || k.element == &t.handle) {
                // The bar's margin comes in once more on the way out.
                const double shift = t.root.metrics().itemHMargin / zoom;
                expectRect(back, g.offsetBy(shift, 0), k.name);
                if (k.element == &t.bar)
                    expectRect(backParent, g.offsetBy(shift, 0), k.name);
            } else if (k.element == &t.title) {
                // The cell has a fixed width on screen, so whatever width goes in, 153 comes out;
                // position and height survive.
                expectRect(back, {g.x, g.y, 153, g.height}, k.name);
            } else {
                expectRect(back, g, k.name);
                expectRect(backParent, g, k.name);
            }
        }
    }
}

TEST(CanvasElement, ItemBarCarriesItsMarginOnRectanglesOnly)
{
    Tree t(1.0);
    // Line at document y 38; bar at x 300 in the line.
    expectRect(t.bar.Parent2Global(t.bar.frameRect()), {163 + 305, 58, 140, 44});
    // Bar x 300 plus margin 5 gives 305. Parent2Local takes both off again, so this pair does undo
    // itself.
    expectRect(t.bar.Local2Parent({0, 0, 10, 10}), {305, 0, 10, 10});
    expectRect(t.bar.Parent2Local({305, 0, 10, 10}), {0, 0, 10, 10});
    // A point gets no margin, so the bar's origin is x 300 in the line and 463 in the view, 5 left
    // of where its rectangle starts.
    expectPoint(t.bar.Local2ParentP({0, 0}), {300, 0});
    expectPoint(t.bar.Parent2GlobalP({300, 0}), {463, 58});
    // Just the root's 163 is taken off, so 468 becomes 305 with the margin still inside. Sending
    // that back through Parent2Global would give 473, the shift seen in the round trips.
    expectRect(t.bar.Global2Parent({468, 58, 140, 44}), {305, 0, 140, 44});
    // A handle at the bar's left end: the bar adds its margin on the way
    // into the line and again before the line's conversion.
    expectRect(t.handle.Parent2Global(t.handle.frameRect()), {163 + 310, 58 + 19, 6, 6});
}

TEST(CanvasElement, TitleCellStaysAtTheLeftAtEveryZoom)
{
    // The cell starts at view x 10 and is 153 wide, which is why document x 0 appears at 163. Its
    // x and width ignore the zoom; its y still follows the row, 30 + 20 = 50.
    for (double zoom : {0.5, 1.0, 40.0}) {
        Tree t(zoom);
        const TLRect g = t.title.Local2Global(t.title.boundsRect());
        EXPECT_NEAR(g.x, 10, kEps) << zoom;
        EXPECT_NEAR(g.width, 153, kEps) << zoom;
        EXPECT_NEAR(g.y, 50, kEps) << zoom;
        EXPECT_EQ(t.title.globalFrame(), g);
        // For points, too, the parent's x 0 maps to the cell's left edge at 10 and not to 163.
        expectPoint(t.title.Parent2GlobalP({0, 0}), {10, 50});
        expectPoint(t.title.Global2ParentP({10, 50}), {0, 0});
    }
}

TEST(PrintingRoot, ShiftsByTheCurrentPageTop)
{
    PrintRoot root;
    const TLRect doc(300, 700, 150, 44);
    const TLRect plain(463, 720, 150, 44);
    expectRect(root.Local2Global(doc), plain);
    // The page top is a document y that moves to the top of the page, so everything rises by 500:
    // document y 700 is 720 without a page and 220 on this one.
    root.setCurrentPageTop(500.0);
    for (const TLRect& out : {root.Local2Parent(doc), root.Local2Global(doc), root.Parent2Global(doc)})
        expectRect(out, plain.offsetBy(0, -500));
    for (const TLRect& in : {root.Parent2Local(plain.offsetBy(0, -500)), root.Global2Local(plain.offsetBy(0, -500)),
                             root.Global2Parent(plain.offsetBy(0, -500))})
        expectRect(in, doc);
    expectPoint(root.Local2GlobalP({0, 0}), {163, -480});
    expectPoint(root.Global2LocalP({163, -480}), {0, 0});
    // A size has no position, so the page top leaves it alone.
    EXPECT_EQ(root.Global2LocalS({10, 10}), TLSize(10, 10));
    // An empty page top ends the shift and brings back the plain mapping.
    root.setCurrentPageTop(std::nullopt);
    expectRect(root.Local2Global(doc), plain);
}

TEST(CanvasElement, FrameParentAndBounds)
{
    Root root;
    Element e(&root, {10, 20, 30, 40});
    EXPECT_EQ(e.boundsRect(), TLRect(0, 0, 30, 40));
    // Passing null does not detach an element that already has a parent; an element without one is
    // made by giving null to the constructor.
    e.setParent(nullptr);
    EXPECT_EQ(e.parent(), &root);
    EXPECT_EQ(e.documentView(), &root);
    // The new frame is stored and then reported through the callback once.
    e.setFrameRect({1, 2, 3, 4});
    EXPECT_EQ(e.frameRect(), TLRect(1, 2, 3, 4));
    ASSERT_EQ(e.changed.size(), 1u);
    EXPECT_EQ(e.changed[0], TLRect(1, 2, 3, 4));
}

TEST(CanvasElement, RedrawMarksTheFrameGrownByTheKindsInset)
{
    struct Case {
        TLRedrawKind kind;
        double dx, dy;
    };
    // The first number widens the area on the left and right, the second above and below. For an
    // item bar the frame (163, 20, 150, 44) in the view grows by 7 and 10 to (156, 10, 164, 64).
    const Case cases[] = {
        {TLRedrawKind::ProjectRow, 5, 1}, {TLRedrawKind::TitleCell, 5, 3}, {TLRedrawKind::ItemsLine, 5, 3},
        {TLRedrawKind::Grid, 5, 3},       {TLRedrawKind::ResizeHandle, 5, 3}, {TLRedrawKind::PeriodCell, 5, 1},
        {TLRedrawKind::DeleteDot, 5, 1},  {TLRedrawKind::ItemBar, 7, 10},   {TLRedrawKind::Connector, 20, 4.5},
    };
    for (const Case& c : cases) {
        Root root;
        Element e(&root, {0, 0, 150, 44}, c.kind);
        e.redraw();
        ASSERT_EQ(root.marked.size(), 1u);
        expectRect(root.marked[0], TLRect(163, 20, 150, 44).insetBy(-c.dx, -c.dy));
    }

    Root root;
    // The button's frame is already in view coordinates: the marked area is (284 - 5, 45 - 3) with
    // 10 and 6 added to its size, and no root margins appear.
    Button button(&root, {284, 45, 16, 16});
    button.redraw();
    ASSERT_EQ(root.marked.size(), 1u);
    EXPECT_EQ(root.marked[0], TLRect(279, 42, 26, 22));
    // The left and top edges belong to the button and the right edge does not: x 284 hits, while
    // 300, which is 284 + 16, misses.
    EXPECT_EQ(button.findTouchableAtPoint({284, 45}), &button);
    EXPECT_EQ(button.findTouchableAtPoint({300, 50}), nullptr);
    EXPECT_EQ(button.findTouchableAtPoint({283.9, 50}), nullptr);
    EXPECT_EQ(button.findTouchableServiceAtPoint({290, 50}), nullptr);

    Element orphan(nullptr, {0, 0, 10, 10});
    orphan.redraw();  // no canvas: nothing to mark, no crash
}

TEST(CanvasMetrics, UnsafeValuesFallBackToDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const TLCanvasMetrics d;
    struct Case {
        float v[10];
        TLCanvasMetrics expected;
    };
    // Each call changes a fresh copy, so the defaults in d stay usable for the other cases.
    auto with = [&](auto change) {
        TLCanvasMetrics m = d;
        change(m);
        return m;
    };
    // Zero is refused where a size must be positive, as for the item height, title width and
    // period height, but accepted for margins and the grid line's width, as the last case shows.
    // Negative, NaN and infinite values fall back to the default in every position where they are
    // tried.
    const Case cases[] = {
        {{44, 8, 5, 15, 10, 153, 150, 1, 37, 20}, d},
        {{0, 8, 5, 15, 10, 0, -150, 1, nan, 20}, d},
        {{inf, -1, nan, -0.5f, -inf, nan, inf, -1, 0, -20}, d},
        {{50, 0, 0, 0, 0, 100, 75, 0, 30, 0}, with([](TLCanvasMetrics& m) {
             m.itemHeight = 50;
             m.itemVMargin = m.itemHMargin = m.projectVMargin = m.projectHMargin = 0;
             m.titleWidth = 100;
             m.itemPeriodWidth = 75;
             m.gridLineWidth = 0;
             m.gridPeriodHeight = 30;
             m.gridPeriodVMargin = 0;
         })},
    };
    for (const Case& c : cases) {
        const auto& v = c.v;
        EXPECT_EQ(TLCanvasMetrics::fromValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]),
                  c.expected);
    }
    // An empty row keeps one margin of 8, and each line adds 44 + 8 = 52, so two lines give 8 +
    // 104 = 112.
    EXPECT_EQ(d.heightForLines(0), 8.0f);
    EXPECT_EQ(d.heightForLines(2), 112.0f);
}

}  // namespace
