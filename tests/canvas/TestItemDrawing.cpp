/*
 * Draws item bars, project title cells and whole documents onto a recording surface and checks the
 * recorded calls instead of pixels. A test fills a Fixture with projects and items, makes the
 * view, sets zoom, selection, hover or editing where needed, and only then draws. A recorded call
 * carries its shape together with the drawing state at that moment, so colours, shadows and order
 * can be checked. Footnote numbers are read back from the view's items cache, which drawRect
 * updates.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLProjectTitleView.h"
#include "platform/testing/TLRecordingSurface.h"

using namespace canvastest;
using Kind = TLRecordingSurface::Kind;

namespace {

// One project with one item and its bar, ready to draw. The item runs from day 5 to day 5 +
// length, so length 0 means a one-day bar. The default colour is half transparent, which lets a
// test see that the bar is painted opaque. Members are destroyed in reverse order, so bar is
// released before the fixture.
struct Drawn {
    Fixture f;
    TLItem* item = nullptr;
    std::shared_ptr<UITLItemView> bar;

    Drawn(const std::string& title, int length = 0, float zoom = 1.0f, TLColor color = TLColor(0.2f, 0.4f, 0.8f, 0.5f))
    {
        auto* project = f.addProject("Project", color);
        item = f.addItem(project, 5, 5 + length, title);
        f.makeView();
        f.host.superview.width = 0;
        f.view->setZoom(zoom);
        bar = f.bar(item);
    }

    TLRecordingSurface draw()
    {
        TLRecordingSurface surface;
        bar->draw(surface);
        return surface;
    }
};

TEST(ItemDrawing, PillInTheProjectColourAtFullOpacity)
{
    Drawn d("Plan");
    const TLRecordingSurface surface = d.draw();
    const TLRect r = d.bar->globalFrame();
    ASSERT_EQ(r.width, 140.0);
    const auto fills = surface.callsOf(Kind::FillPath);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].path, TLPath::roundedRect(r, 22, 22));
    const TLDrawColor fill = fills[0].state.fillColor;
    // The project colour was given in float, so the components are narrowed before comparing. Its
    // alpha of 0.5 must be replaced by exactly 1.
    EXPECT_FLOAT_EQ(static_cast<float>(fill.redComponent()), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(fill.blueComponent()), 0.8f);
    EXPECT_EQ(fill.alphaComponent(), 1.0);
    const auto strokes = surface.callsOf(Kind::StrokePath);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].path.lineWidth(), 1.0);
    // (0.2, 0.4, 0.8) is hue 220, saturation 75 %, brightness 80 %; the
    // border is the same at 77 %.
    const TLDrawColor border = strokes[0].state.strokeColor;
    // Going from 80 to 77 % brightness scales the components by 0.9625, for example 0.2 to 0.1925
    // and 0.4 to 0.385.
    EXPECT_NEAR(border.redComponent(), 0.1925, 1e-4);
    EXPECT_NEAR(border.greenComponent(), 0.385, 1e-4);
    EXPECT_NEAR(border.blueComponent(), 0.77, 1e-4);
    EXPECT_EQ(border.alphaComponent(), 1.0);
}

TEST(ItemDrawing, ShadowOnlyUnderTheFillOfASelectedOrHoveredBar)
{
    const TLShadow expected{TLDrawColor::black().withAlpha(0.5), 4.0, 0.0, -3.0};
    for (const char* state : {"plain", "hovered", "selected"}) {
        Drawn d("Plan");
        const TLRect r = d.bar->globalFrame();
        if (std::string(state) == "hovered")
            d.bar->mouseMoved({r.x + 10, r.y + 10});
        if (std::string(state) == "selected")
            d.f.view->active = d.bar.get();
        const TLRecordingSurface surface = d.draw();
        const auto fill = surface.callsOf(Kind::FillPath).at(0);
        const auto stroke = surface.callsOf(Kind::StrokePath).at(0);
        if (std::string(state) == "plain")
            EXPECT_FALSE(fill.state.shadow.isVisible()) << state;
        else
            EXPECT_EQ(fill.state.shadow, expected) << state;
        // The shadow has to be switched off between fill and border, or the border would cast one
        // too.
        EXPECT_FALSE(stroke.state.shadow.isVisible()) << state;
    }
}

TEST(ItemDrawing, TitleFontFallsTo10ThenTheTitleIsCut)
{
    // The fake measurer: 0.5 * size per character, 1.25 * size per line; the
    // text area of a one-day bar is 96 points wide.
    const struct {
        std::string title;
        double size;
        bool cut;
    } cases[] = {
        {"Plan", 14, false},
        {std::string(20, 'x'), 10, false},
        {std::string(200, 'y'), 10, true},
    };
    // At size 14 the title Plan needs 4 * 7 = 28 points and fits. Twenty characters need 140 at
    // size 14 and still 100 at size 10, more than one line of 96 holds, yet they are expected
    // whole at size 10. Two hundred need 1000 points at size 10 and lose part of their text.
    for (const auto& c : cases) {
        Drawn d(c.title);
        const TLRecordingSurface surface = d.draw();
        const auto texts = surface.callsOf(Kind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].textStyle.font, TLFont("HelveticaNeue-Bold", c.size)) << c.title;
        EXPECT_EQ(d.bar->titleFont().pointSize(), c.size);
        EXPECT_EQ(texts[0].textStyle.color, TLDrawColor::white());
        EXPECT_EQ(texts[0].textStyle.alignment, TLTextAlignment::Center);
        const TLRect r = d.bar->globalFrame();
        EXPECT_EQ(texts[0].rect.x, r.x + 22);
        EXPECT_EQ(texts[0].rect.width, r.width - 44);
        if (c.cut) {
            // The titles are ASCII, so the byte length of the std::string can be compared with the
            // length of the recorded UTF-16 text.
            EXPECT_LT(texts[0].text.size(), c.title.size());
            EXPECT_EQ(texts[0].textStyle.maxLineHeight, 13.0);
        } else {
            EXPECT_EQ(texts[0].text.size(), c.title.size());
            EXPECT_EQ(texts[0].textStyle.maxLineHeight, 0.0);
            // Centred vertically.
            EXPECT_NEAR(texts[0].rect.midY(), r.midY(), 1e-6);
        }
    }
}

TEST(ItemDrawing, NarrowBarShowsANumberedBadge)
{
    Drawn d("Narrow", 0, 3.0f);
    ASSERT_TRUE(d.bar->isFootnote());
    const TLRecordingSurface surface = d.draw();
    TLRect r = d.bar->globalFrame();
    // The body of a footnote bar gives up its top 10 points and keeps its bottom edge, hence the
    // shift and the equal loss of height.
    r.y += 10;
    r.height -= 10;
    const auto fills = surface.callsOf(Kind::FillPath);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].path, TLPath::roundedRect(r, 6, 6));
    // The same rounding to float is repeated here because the rectangles below are compared
    // exactly.
    const double cx = static_cast<float>(r.x + r.width / 2);
    // The badge ends where the lowered body begins. For a frame at y = 100 the body starts at 110,
    // the badge spans 92 to 110, 8 points of it above the frame, and its text box runs from 90 to
    // 106.
    EXPECT_EQ(fills[1].path.bounds(), TLRect(cx - 10, r.y - 18, 20, 18));
    const auto texts = surface.callsOf(Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"#1");
    EXPECT_EQ(texts[0].rect, TLRect(cx - 10, r.y - 20, 20, 16));
    EXPECT_EQ(texts[0].textStyle.font, TLFont("HelveticaNeue-Bold", 10));
}

TEST(ItemDrawing, FootnotesNumberInDrawingOrderAndRenumber)
{
    Fixture f;
    auto* project = f.addProject();
    auto* a = f.addItem(project, 1, 1, "A");
    auto* b = f.addItem(project, 3, 3, "B");
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(3.0f);
    TLRecordingSurface surface;
    f.view->drawRect(surface, f.view->boundsRect());
    auto& cache = f.view->_itemsCache();
    // Indexes count from 0 while the badge text counts from 1; -1 stands for a bar without a
    // footnote.
    EXPECT_EQ(cache.footnoteIndex(a->getID()), 0);
    EXPECT_EQ(cache.footnoteIndex(b->getID()), 1);
    // A gets long enough for its title: B becomes number one.
    a->setFinishDate(day(4));
    f.row().applyLine(dynamic_cast<UITLItemsLine*>(f.bar(a)->parent()), f.bar(a));
    TLRecordingSurface again;
    f.view->drawRect(again, f.view->boundsRect());
    EXPECT_EQ(cache.footnoteIndex(a->getID()), -1);
    EXPECT_EQ(cache.footnoteIndex(b->getID()), 0);
    const auto texts = again.callsOf(Kind::DrawText);
    // The recorded texts are not only badges, so the number is searched for instead of taken by
    // position. A has no number left, so #1 has to be B's.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& c) { return c.text == u"#1"; }));
}

TEST(ItemDrawing, ServiceLayerOutlineAndArcs)
{
    for (bool hovered : {true, false}) {
        Drawn d("Plan", 2);
        const TLRect r = d.bar->globalFrame();
        if (hovered)
            d.bar->mouseMoved({r.x + 10, r.y + 10});
        else
            d.f.view->active = d.bar.get();
        TLRecordingSurface surface;
        d.bar->drawServiceLayer(surface);
        const auto strokes = surface.callsOf(Kind::StrokePath);
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].path.lineWidth(), 3.0);
        EXPECT_EQ(strokes[0].state.strokeColor, TLDrawColor::rgb(1, 1, 1, 1));
        const auto& elements = strokes[0].path.elements();
        const auto arcs = std::count_if(elements.begin(), elements.end(),
                                        [](const auto& e) { return e.kind == TLPath::ElementKind::ArcTo; });
        EXPECT_EQ(arcs, hovered ? 2 : 0);
        if (hovered) {
            // The first drawing after hover begins has no buttons yet: the
            // arcs take a zero-sized button (radius 1.3 at the bar's end);
            // from the next one they go round the 18-point buttons.
            for (const auto& e : elements)
                if (e.kind == TLPath::ElementKind::ArcTo) {
                    // The radius is half the button size plus 1.3: 0 / 2 + 1.3 here, 18 / 2 + 1.3
                    // = 10.3 in the next drawing.
                    EXPECT_NEAR(e.radius, 1.3, 1e-5);
                    EXPECT_NEAR(std::abs(e.sweep), 210.0, 1e-9);
                    EXPECT_EQ(e.point.x, r.maxX());
                }
            EXPECT_EQ(surface.callsOf(Kind::DrawImage).size(), 4u);
            // The second drawing must use the same bar, since it depends on the buttons left by
            // the first.
            TLRecordingSurface next;
            d.bar->drawServiceLayer(next);
            const auto nextStrokes = next.callsOf(Kind::StrokePath);
            ASSERT_EQ(nextStrokes.size(), 1u);
            for (const auto& e : nextStrokes[0].path.elements())
                if (e.kind == TLPath::ElementKind::ArcTo) {
                    EXPECT_NEAR(e.radius, 10.3, 1e-5);
                    EXPECT_EQ(e.point.x, r.maxX() - 9);
                }
        } else {
            EXPECT_TRUE(surface.callsOf(Kind::DrawImage).empty());
        }
    }
}

TEST(TitleCellDrawing, ColourEdgeAndTitle)
{
    for (bool editing : {false, true}) {
        Fixture f;
        f.addProject("Launch", TLColor(0.2f, 0.6f, 0.4f, 1.0f));
        f.makeView();
        auto* title = f.row().titleView();
        title->setEditingMode(editing);
        TLRecordingSurface surface;
        title->draw(surface);
        const TLRect r = title->globalFrame();
        EXPECT_EQ(r, TLRect(10, 20 + 52, 153, 60));
        const auto fills = surface.callsOf(Kind::FillRect);
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(fills[0].rect, r);
        // The edge is recorded after the background; in the reverse order the background would
        // cover it.
        EXPECT_EQ(fills[1].rect, TLRect(10, r.y, 3, 60));
        // (0.2, 0.6, 0.4) is hue 150, saturation 67 %, brightness 60 %; the
        // edge is the same at 50 %.
        const TLDrawColor edge = fills[1].state.fillColor;
        // Saturation counts as a whole percent: 0.5 * (1 - 0.67) = 0.165, whereas an exact two
        // thirds would give 0.1667 and miss the tolerance. Hue 150 lies halfway between green and
        // cyan, so blue is the mean of 0.165 and 0.5, which is 0.3325.
        EXPECT_NEAR(edge.redComponent(), 0.165, 1e-4);
        EXPECT_NEAR(edge.greenComponent(), 0.5, 1e-4);
        EXPECT_NEAR(edge.blueComponent(), 0.3325, 1e-4);
        const auto texts = surface.callsOf(Kind::DrawText);
        EXPECT_EQ(texts.size(), editing ? 0u : 1u);
        if (!editing) {
            EXPECT_EQ(texts[0].text, u"Launch");
            EXPECT_EQ(texts[0].textStyle.font, TLFont("HelveticaNeue-Bold", 14));
            EXPECT_EQ(texts[0].textStyle.maxLineHeight, 0.0);
        }
    }
}

TEST(TitleCellDrawing, LongTitleIsCutWithCappedLines)
{
    Fixture f;
    f.addProject(std::string(300, 'p'));
    f.makeView();
    TLRecordingSurface surface;
    f.row().titleView()->draw(surface);
    const auto texts = surface.callsOf(Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(texts[0].text.size(), 300u);
    EXPECT_EQ(texts[0].textStyle.maxLineHeight, 19.0);
}

TEST(DocumentDrawing, BackgroundRowsAndBalancedState)
{
    Fixture f;
    auto* project = f.addProject("P", TLColor(1.0f, 0.0f, 0.0f, 1.0f));
    f.addItem(project, 2, 4);
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(1.0f);
    TLRecordingSurface surface;
    f.view->drawRect(surface, f.view->boundsRect());
    // Depth zero means that the saves made while drawing were matched by restores, so no state
    // leaks to the caller.
    EXPECT_EQ(surface.saveDepth(), 0u);
    const auto& calls = surface.calls();
    const auto first = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.kind == Kind::FillRect; });
    ASSERT_NE(first, calls.end());
    EXPECT_EQ(first->rect, f.view->boundsRect());
    EXPECT_EQ(first->state.fillColor, TLDrawColor::rgb(1, 1, 1, 1));
    // The row band at 0.2 and its edges at 0.25, after the time scale.
    const TLRect band = f.row().globalFrame();
    const auto row = std::find_if(calls.begin(), calls.end(),
                                  [&](const auto& c) { return c.kind == Kind::FillRect && c.rect == band; });
    ASSERT_NE(row, calls.end());
    EXPECT_EQ(row->state.fillColor, TLDrawColor::rgb(1, 0, 0, 0.2));
    // The offset counts recorded calls of any kind, not only fills. Another call recorded between
    // the band and its upper edge would shift it, and these two checks must then follow.
    EXPECT_EQ((row + 2)->state.fillColor, TLDrawColor::rgb(1, 0, 0, 0.25));
    EXPECT_EQ((row + 2)->rect, TLRect(band.x, band.y, band.width, 1));
    EXPECT_GT(row - calls.begin(), first - calls.begin() + 1);
    const TLRect bar = f.bar(f.document.getProjects()[0]->getItems()[0])->globalFrame();
    // Later calls paint over earlier ones, so a band recorded after the pill would tint it.
    const auto pill = std::find_if(calls.begin(), calls.end(), [&](const auto& c) {
        return c.kind == Kind::FillPath && c.path == TLPath::roundedRect(bar, 22, 22);
    });
    EXPECT_GT(pill - calls.begin(), row - calls.begin());
    // Without a document nothing is drawn.
    UITLDrawableDocumentView bare(f.services(), {0, 0, 100, 100});
    TLRecordingSurface empty;
    bare.drawRect(empty, bare.boundsRect());
    EXPECT_TRUE(empty.calls().empty());
}

TEST(DocumentDrawing, SelectedRowBandsInTheServiceLayer)
{
    Fixture f;
    f.addProject();
    f.makeView();
    // Selection is the view's active pointer, which takes a row as well as a bar. The row is then
    // drawn alone, so the two fills counted below are its own.
    f.view->active = &f.row();
    TLRecordingSurface surface;
    f.row().drawServiceLayer(surface);
    const auto fills = surface.callsOf(Kind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect.height, 3.0);
    EXPECT_EQ(fills[1].rect.y, f.row().globalFrame().maxY() - 3);
    EXPECT_EQ(fills[0].state.fillColor, TLDrawColor::rgb(0, 0, 1, 0.25));
}

}  // namespace

namespace {

// Numbers must not depend on which part of the view is repainted. If bars off the area were
// skipped before numbering, a partial redraw could give a bar a different number than a full one.
TEST(DocumentDrawing, BarsOutsideTheDirtyAreaOnlyKeepTheirFootnotes)
{
    Fixture f;
    auto* project = f.addProject();
    auto* near = f.addItem(project, 0, 0, "Near");
    auto* far = f.addItem(project, 80, 80, "Far");
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(3.0f);
    TLRect farBar = f.bar(far)->globalFrame();
    farBar.y += 10;
    farBar.height -= 10;
    TLRecordingSurface surface;
    f.view->drawRect(surface, TLRect(0, 0, 400, 400));
    // Both are numbered in drawing order, but only the near one is painted.
    EXPECT_EQ(f.view->_itemsCache().footnoteIndex(near->getID()), 0);
    EXPECT_EQ(f.view->_itemsCache().footnoteIndex(far->getID()), 1);
    for (const auto& call : surface.drawingCalls())
        EXPECT_FALSE(call.kind == Kind::FillPath && call.path == TLPath::roundedRect(farBar, 6, 6)) << "far bar painted";
    const auto texts = surface.callsOf(Kind::DrawText);
    // Index 1 would be shown as #2, so this text would reveal a badge painted for the far bar.
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const auto& c) { return c.text == u"#2"; }));
}

}  // namespace

namespace {

// A shadow is part of the drawing state, so one set for a skipped bar would spill onto whatever is
// drawn next. The far bar is therefore created first, and the bar Near and the row Below follow as
// places where a leak would show.
TEST(DocumentDrawing, EmphasisedBarOutsideTheDirtyAreaLeavesNoShadowBehind)
{
    for (bool selected : {true, false}) {
        Fixture f;
        auto* project = f.addProject();
        auto* far = f.addItem(project, 80, 80, "Far");  // drawn first, off the area
        auto* near = f.addItem(project, 0, 0, "Near");
        f.addProject("Below");
        f.makeView();
        f.host.superview.width = 0;
        f.view->setZoom(1.0f);
        auto farBar = f.bar(far);
        if (selected) {
            f.view->active = farBar.get();
        } else {
            const TLRect r = farBar->globalFrame();
            farBar->mouseMoved({r.x + 10, r.y + 10});
        }
        const TLRect nearBar = f.bar(near)->globalFrame();
        TLRecordingSurface surface;
        f.view->drawRect(surface, TLRect(0, 0, 400, 400));
        const auto fills = surface.callsOf(Kind::FillPath);
        const auto pill = std::find_if(fills.begin(), fills.end(), [&](const auto& c) {
            return c.path == TLPath::roundedRect(nearBar, 22, 22);
        });
        // The iterator is dereferenced below, so the test has to stop here when the near pill is
        // missing.
        ASSERT_NE(pill, fills.end()) << selected;
        EXPECT_FALSE(pill->state.shadow.isVisible()) << selected;
        // These fills include the row bands, so a shadow that outlives the first row is caught
        // too.
        for (const auto& c : surface.callsOf(Kind::FillRect))
            EXPECT_FALSE(c.state.shadow.isVisible()) << selected << " " << c.rect.y;
    }
}

}  // namespace
