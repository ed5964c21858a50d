// What a drag, a resize and their undo leave on the screen: the areas each
// step marks, drawn over the previous picture, must give the picture a full
// redraw gives, and the footnotes must be those of every bar drawn in order;
// after an undo that moved no bar to another line, a canvas made afresh over
// the document must draw the same pixels and footnotes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "../GestureTestSupport.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "kernel/TLItemsGraph.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

using namespace canvastest;

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-canvas-after-gestures";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

const TLRect kWindow(0, 0, 1400, 900);
constexpr float kZoom = 3.0f;
constexpr double kDayWidth = 150.0 / kZoom;

// Six rows of bars 0 to 3 days long, 6 days apart; item 1 of the first three
// rows is a chain, and each row's item 3 depends on the next row's item 5.
// Bars of no days are footnotes at the zoom used.
struct Plan : GestureFixture {
    TLQtTextMeasurer qtMeasurer;
    TLQtImageCatalogue qtImages;
    std::vector<std::vector<TLItem*>> items;

    Plan() : GestureFixture(kD0, day(80))
    {
        ensureApplication();
        for (int p = 0; p < 6; ++p) {
            TLProject* project = addProject("P" + std::to_string(p), TLColor(0.15f * p, 0.5f, 0.9f - 0.1f * p, 1.0f));
            items.emplace_back();
            for (int i = 0; i < 9; ++i) {
                const int start = i * 6 + p;
                items.back().push_back(addItem(project, start, start + i % 4, "I" + std::to_string(p) + "." + std::to_string(i)));
            }
        }
        TLItemsGraph* graph = document.getItemsGraph();
        for (int p = 0; p < 2; ++p)
            graph->connect(items[p][1], items[p + 1][1]);
        for (int p = 0; p < 5; ++p)
            graph->connect(items[p][3], items[p + 1][5]);
    }

    // The editing canvas, or (for a fresh look at the document) a plain one
    // that leaves the document's undo wiring to the first.
    template <class View>
    std::unique_ptr<View> canvas()
    {
        TLPlatformServices s = services();
        s.textMeasurer = &qtMeasurer;
        s.images = &qtImages;
        auto made = std::make_unique<View>(s, kWindow);
        // No window to fit into: the zoom stays where it is put.
        host.superview.width = 0;
        made->setHost(&host);
        if constexpr (std::is_same_v<View, UITLDocumentView>) {
            made->setMenuPresenter(&menus);
            made->setLocalizer([](const std::string& key) { return key; });
        }
        made->setKernelDocument(&document);
        made->prepareUI();
        made->setZoom(kZoom);
        return made;
    }

    void paint(UITLDrawableDocumentView& on, QImage& image, const TLRect& area)
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setClipRect(QRectF(area.x, area.y, area.width, area.height).toAlignedRect());
        TLQtSurface surface(painter, &qtImages);
        on.drawRect(surface, area);
    }

    QImage paintAll(UITLDrawableDocumentView& on)
    {
        QImage image(static_cast<int>(kWindow.width), static_cast<int>(kWindow.height), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        paint(on, image, kWindow);
        return image;
    }

    // The footnotes as if every bar drew itself, in drawing order, at every
    // drawing so far (kept in `expected`).
    static void drawEveryBar(const UITLDrawableDocumentView& on, std::vector<std::string>& expected)
    {
        for (const auto& row : on.projectViews())
            for (const auto& line : row->lines())
                for (const auto& bar : line->itemViews()) {
                    const std::string& id = bar->kernelItem()->getID();
                    const auto at = std::find(expected.begin(), expected.end(), id);
                    if (bar->isFootnote() && at == expected.end())
                        expected.push_back(id);
                    else if (!bar->isFootnote() && at != expected.end())
                        expected.erase(at);
                }
    }
};

int differingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

int linesOf(const UITLDrawableDocumentView& on)
{
    int lines = 0;
    for (const auto& row : on.projectViews())
        lines += row->linesNumber();
    return lines;
}

TEST(CanvasAfterGestures, MarkedAreasDrawnOverThePreviousPictureGiveAFullRedraw)
{
    Plan f;
    f.view = f.canvas<UITLDocumentView>();
    UITLDocumentView& view = *f.view;
    GestureDriver mouse(view);
    QImage screen = f.paintAll(view);
    std::vector<std::string> expected;
    Plan::drawEveryBar(view, expected);
    ASSERT_FALSE(expected.empty());
    f.host.marked.clear();

    // What the screen shows after drawing what the step marked.
    int checked = 0;
    auto settle = [&](const std::string& what) {
        TLRect dirty;
        for (const TLRect& r : f.host.marked)
            dirty = dirty.unionWith(r);
        f.host.marked.clear();
        // As the widget hands it on: whole pixels.
        const QRect aligned = QRectF(dirty.x, dirty.y, dirty.width, dirty.height).toAlignedRect();
        dirty = TLRect(aligned.x(), aligned.y(), aligned.width(), aligned.height()).intersectionWith(kWindow);
        if (!dirty.isEmpty())
            f.paint(view, screen, dirty);
        Plan::drawEveryBar(view, expected);
        EXPECT_EQ(differingPixels(screen, f.paintAll(view)), 0) << what;
        EXPECT_EQ(view._itemsCache().footnotes(), expected) << what;
        ++checked;
    };

    // The head of the chain, dragged five days on: its dependants are pushed
    // onto bars of their rows, which takes new lines and moves the rows below.
    const int linesBefore = linesOf(view);
    const TLPoint from = GestureDriver::centreOf(*f.bar(f.items[0][1]));
    mouse.press(from);
    settle("press");
    for (int i = 1; i <= 10; ++i) {
        mouse.dragTo(TLPoint(from.x + i * kDayWidth / 2.0, from.y));
        settle("drag step " + std::to_string(i));
    }
    mouse.release(TLPoint(from.x + 5 * kDayWidth, from.y));
    settle("release");
    EXPECT_GT(linesOf(view), linesBefore);
    EXPECT_EQ(f.startDay(f.items[0][1]), 11);

    // A bar of one day shortened to none becomes a footnote.
    UITLItemView& shortened = *f.bar(f.items[4][1]);
    const TLPoint handle = mouse.rightHandle(shortened);
    settle("hover");
    mouse.press(handle);
    mouse.dragTo(TLPoint(handle.x - kDayWidth, handle.y));
    mouse.release(TLPoint(handle.x - kDayWidth, handle.y));
    mouse.hover(TLPoint(1390, 890));
    settle("resize");
    ASSERT_EQ(f.finishDay(f.items[4][1]), f.startDay(f.items[4][1]));
    EXPECT_NE(std::find(expected.begin(), expected.end(), f.items[4][1]->getID()), expected.end());

    f.history().undo();
    settle("undo of the resize");
    f.history().undo();
    settle("undo of the drag");
    EXPECT_EQ(f.startDay(f.items[0][1]), 6);
    f.history().redo();
    settle("redo of the drag");
    view.setZoom(1.0f);
    view.setZoom(kZoom);
    f.host.marked.clear();
    f.paint(view, screen, kWindow);
    settle("zoom out and back");
    EXPECT_TRUE(f.host.scrolls.empty());
    EXPECT_EQ(checked, 18);
}

TEST(CanvasAfterGestures, AfterADragAndItsUndoAFreshCanvasDrawsTheSame)
{
    Plan f;
    f.view = f.canvas<UITLDocumentView>();
    UITLDocumentView& view = *f.view;
    GestureDriver mouse(view);
    f.paintAll(view);
    const int lines = linesOf(view);

    auto titles = [&](const UITLDrawableDocumentView& on) {
        std::vector<std::string> out;
        for (const std::string& id : on._itemsCache().footnotes())
            out.push_back(f.document.getItemsGraph()->findItem(id)->getTitle());
        return out;
    };
    auto compareWithFresh = [&](const std::string& what) {
        const QImage drawn = f.paintAll(view);
        auto fresh = f.canvas<UITLDrawableDocumentView>();
        const QImage freshDrawn = f.paintAll(*fresh);
        EXPECT_EQ(differingPixels(drawn, freshDrawn), 0) << what;
        EXPECT_EQ(titles(view), titles(*fresh)) << what;
        EXPECT_FALSE(titles(*fresh).empty()) << what;
    };

    // One day on: the chain moves along without meeting another bar.
    const TLPoint from = GestureDriver::centreOf(*f.bar(f.items[0][1]));
    mouse.drag(from, TLPoint(from.x + kDayWidth, from.y), 4);
    ASSERT_EQ(f.startDay(f.items[2][1]), 11);
    ASSERT_EQ(linesOf(view), lines);
    mouse.hover(TLPoint(1390, 890));
    compareWithFresh("after the drag");

    f.history().undo();
    ASSERT_EQ(f.startDay(f.items[2][1]), 8);
    compareWithFresh("after its undo");
}

}  // namespace
