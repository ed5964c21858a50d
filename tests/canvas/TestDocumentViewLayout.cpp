#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLProjectView.h"
#include "kernel/TLDateUtils.h"

using namespace canvastest;

namespace {

constexpr double kFixed = 153 + 2 * 10;  // title column and its margins

TEST(DocumentViewZoom, GridDimensionFollowsTheZoomBands)
{
    const struct {
        float zoom;
        TLGridDimension dimension;
    } cases[] = {
        {1.0f, TLGridDimensionDay},       {1.49f, TLGridDimensionDay},      {1.5f, TLGridDimensionMonth},
        {12.99f, TLGridDimensionMonth},   {13.0f, TLGridDimensionQuarter},  {49.99f, TLGridDimensionQuarter},
        {50.0f, TLGridDimensionYear},     {400.0f, TLGridDimensionYear},
    };
    Fixture f;
    auto& view = f.makeView();
    // A canvas narrower than its window would be refitted; keep it free.
    f.host.superview.width = 0;
    for (const auto& c : cases) {
        view.setZoom(c.zoom);
        EXPECT_EQ(view.gridDimension(), c.dimension) << c.zoom;
        EXPECT_FLOAT_EQ(static_cast<float>(view.zoom()), c.zoom);
    }
}

TEST(DocumentViewZoom, UnusableZoomsBecomeOne)
{
    Fixture f;
    auto& view = f.makeView();
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        view.setZoom(5.0f);
        view.setZoom(bad);
        EXPECT_EQ(view.zoom(), 1.0) << bad;
        EXPECT_TRUE(std::isfinite(view.frame().width));
    }
}

TEST(DocumentViewZoom, FitIsOneWhileTheViewHasNoRoomToShow)
{
    Fixture f;
    f.addProject();
    auto& view = f.makeView();
    for (double width : {0.0, 100.0, kFixed}) {
        f.host.visible.width = width;
        EXPECT_EQ(view.calcZoomToFit(), 1.0f) << width;
        view.fitDocument();
        EXPECT_EQ(view.zoom(), 1.0) << width;
    }
    // Without a document there is nothing to fit.
    UITLDrawableDocumentView bare(f.services(), {0, 0, 800, 600});
    EXPECT_EQ(bare.calcZoomToFit(), 1.0f);
    EXPECT_EQ(bare.calcContentSizeForZoom(1.0f).width, 0.0);
}

TEST(DocumentViewZoom, FitFillsTheVisibleWidth)
{
    Fixture f;
    f.addProject();
    auto& view = f.makeView();
    f.host.visible.width = 1000;
    view.fitDocument();
    // 89 days of 150 points plus the first day.
    const double expected = (150.0 * 90) / (1000 - kFixed);
    EXPECT_NEAR(view.zoom(), expected, 1e-4);
    EXPECT_NEAR(view.frame().width, 1000.0, 0.05);
}

TEST(DocumentViewZoom, FirstAndUnchangedZoomDoNotResize)
{
    Fixture f;
    TouchableCanvas view(f.services(), {0, 0, 500, 400});
    view.setHost(&f.host);
    EXPECT_TRUE(f.host.sizes.empty());
    view.setKernelDocument(&f.document);
    view.setZoom(1.0f);
    EXPECT_TRUE(f.host.sizes.empty());
    view.setZoom(2.0f);
    EXPECT_FALSE(f.host.sizes.empty());
}

TEST(DocumentViewZoom, PinchStaysBetweenOneAndTheFit)
{
    Fixture f;
    f.addProject();
    auto& view = f.makeView();
    f.host.visible.width = 1000;
    f.host.superview.width = 1000;
    const float fit = view.calcZoomToFit();
    view.setZoom(2.0f);
    view.magnifyWithEvent(-100.0);  // fingers pinched hard: zooms out
    EXPECT_FLOAT_EQ(static_cast<float>(view.zoom()), fit);
    view.magnifyWithEvent(0.99);  // spread: zooms in
    EXPECT_FLOAT_EQ(static_cast<float>(view.zoom()), std::max(1.0f, fit * 0.01f));
    view.magnifyWithEvent(5.0);
    EXPECT_EQ(view.zoom(), 1.0);
    view.magnifyWithEvent(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(view.zoom(), 1.0);
}

TEST(DocumentViewContent, EmptyDocumentIsHeaderAndMarginsHigh)
{
    Fixture f;
    auto& view = f.makeView();
    EXPECT_EQ(view.calcContentSizeForZoom(1.0f).height, 72.0);
    EXPECT_EQ(view.calcContentSizeForZoom(7.0f).height, 72.0);
}

TEST(DocumentViewContent, RowsAddTheirLinesAndMargins)
{
    Fixture f;
    auto* a = f.addProject("A");
    f.addItem(a, 1, 3);
    f.addItem(a, 2, 4);  // second line
    f.addProject("B");
    auto& view = f.makeView();
    // Rows of two lines (112) and one line (60), three margins of 15.
    EXPECT_EQ(view.calcContentSizeForZoom(1.0f).height, 37 + 15 * 3 + 20 + 112 + 60);
    EXPECT_EQ(f.row(0).frameRect(), TLRect(0, 52, view.widthOfProjects(), 112));
    EXPECT_EQ(f.row(1).frameRect(), TLRect(0, 52 + 112 + 15, view.widthOfProjects(), 60));
}

TEST(DocumentViewContent, PastDocumentStillReachesToday)
{
    const int64_t start = 1577836800;  // 2020-01-01
    const int64_t finish = 1580428800; // 2020-01-31
    Fixture f(start, finish);
    f.clock.set(1583020800 + 3600);    // 2020-03-01, one hour in
    auto& view = f.makeView();
    EXPECT_EQ(view.numberOfDays(), 30);
    EXPECT_DOUBLE_EQ(view.calcContentSizeForZoom(1.0f).width, kFixed + 150.0 * 61);
    EXPECT_DOUBLE_EQ(view.calcContentSizeForZoom(2.0f).width, kFixed + 150.0 * 61 / 2);
}

TEST(DocumentViewContent, OffsetsRowsAndLookups)
{
    Fixture f;
    auto* a = f.addProject("A");
    auto* b = f.addProject("B");
    auto& view = f.makeView();
    view.setZoom(2.0f);
    EXPECT_EQ(view.dateToOffset(day(3), false), 450.0f);
    EXPECT_EQ(view.dateToOffset(day(3), true), 225.0f);
    EXPECT_EQ(view.widthOfProjects(), 150.0f * 89);
    EXPECT_EQ(view.projectWithID(b->getID()), &f.row(1));
    EXPECT_EQ(view.projectWithID(a->getID()), &f.row(0));
    EXPECT_EQ(view.projectWithID("nothing"), nullptr);
}

TEST(DocumentViewContent, WindowWiderThanTheCanvasRefits)
{
    Fixture f;
    f.addProject();
    auto& view = f.makeView();
    f.host.visible.width = 1000;
    view.fitDocument();
    const double fitted = view.zoom();
    // The window grows: the canvas follows its container's width.
    f.host.visible.width = 2000;
    f.host.superview.width = 2000;
    view.setFrameSize({2000, view.frame().height});
    EXPECT_LT(view.zoom(), fitted);
    EXPECT_NEAR(view.frame().width, 2000.0, 0.1);
}

TEST(DocumentViewContent, SizingIsNotReentered)
{
    Fixture f;
    f.addProject();
    auto& view = f.makeView();
    f.host.sizes.clear();
    f.host.visible.width = 2000;
    f.host.superview.width = 2000;
    view.setFrameSize({500, 300});
    // Refitting from inside asks for a size again; only the outer call sizes.
    EXPECT_EQ(f.host.sizes.size(), 1u);
}

TEST(DocumentViewContent, ContainerHeightIsTakenButNeverBelowTheContent)
{
    Fixture f;
    f.addProject();
    auto& view = f.makeView();
    const double content = view.calcContentSizeForZoom(1.0f).height;
    view.applyDocSizeFor({100, 1200});
    EXPECT_EQ(view.frame().height, 1200.0);
    view.applyDocSizeFor({100, 10});
    EXPECT_EQ(view.frame().height, content);
}

// The area marked for drawing when rows are laid out again: from the first
// row that moved or grew (and the badges reaching above it) to the end.
TEST(DocumentViewRedraw, LayingOutAgainMarksFromTheFirstRowThatMoved)
{
    Fixture f;
    TLProject* projects[3] = {f.addProject("A"), f.addProject("B"), f.addProject("C")};
    for (TLProject* p : projects)
        f.addItem(p, 1, 3);
    auto& view = f.makeView();
    f.host.visible = view.boundsRect();
    const TLRect first = f.row(0).globalFrame();
    const TLRect second = f.row(1).globalFrame();

    f.host.marked.clear();
    // The second row takes a line of its own for a bar that meets the first.
    f.row(1).applyLine(nullptr, std::make_shared<UITLItemView>(nullptr, f.addItem(projects[1], 2, 2)));
    ASSERT_EQ(f.row(1).linesNumber(), 2);
    // The bar marks its own place besides; the rows' mark spans the width.
    const TLRect bounds = view.boundsRect();
    std::vector<TLRect> rowsMarks;
    for (const TLRect& r : f.host.marked)
        if (r.x == 0.0 && r.width == bounds.width)
            rowsMarks.push_back(r);
    ASSERT_EQ(rowsMarks.size(), 1u);
    const TLRect marked = rowsMarks.front();
    EXPECT_DOUBLE_EQ(marked.y, second.y - 20.0);
    EXPECT_GT(marked.y, first.y);
    EXPECT_GE(marked.maxY(), bounds.maxY());

    // Nothing moved: all of it, as before.
    f.host.marked.clear();
    view.repositionAllProjects();
    ASSERT_EQ(f.host.marked.size(), 1u);
    EXPECT_EQ(f.host.marked.front(), view.boundsRect());
}

// What the window does not show is not handed to the host; what it shows
// even in part is handed on whole.
TEST(DocumentViewRedraw, AreasOutOfTheWindowAreNotMarked)
{
    Fixture f;
    f.addItem(f.addProject(), 1, 3);
    auto& view = f.makeView();
    f.host.visible = TLRect(0, 0, 400, 300);
    const TLRect cases[] = {{500, 10, 50, 50}, {10, 400, 50, 50}, {390, 290, 50, 50}, {100, 100, 10, 10}};
    const bool markedCases[] = {false, false, true, true};
    for (std::size_t i = 0; i < 4; ++i) {
        f.host.marked.clear();
        view.redrawRect(cases[i]);
        EXPECT_EQ(f.host.marked.size(), markedCases[i] ? 1u : 0u) << i;
        if (markedCases[i] && !f.host.marked.empty()) {
            EXPECT_EQ(f.host.marked.front(), cases[i]) << i;
        }
    }
}

}  // namespace
