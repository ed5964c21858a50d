// What a drag, a resize and their undo leave on the screen: the areas each
// step marks, drawn over the previous picture, must give the picture a full
// redraw gives, and the footnotes must be those of every bar drawn in order;
// after an undo that moved no bar to another line, a canvas made afresh over
// the document must draw the same pixels and footnotes.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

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

    explicit Plan(bool filled = true) : GestureFixture(kD0, day(80))
    {
        ensureApplication();
        if (!filled)
            return;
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
    // The index of the line of the first row that holds the bar, -1 when none.
    int lineOf(const TLItem* item)
    {
        const auto& lines = view->projectViews().front()->lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (const auto& b : lines[i]->itemViews())
                if (b->kernelItem() == item)
                    return static_cast<int>(i);
        return -1;
    }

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

    // What the screen shows after drawing what the step marked, each marked
    // piece on its own: stricter than the bounding box a widget repaints.
    int checked = 0;
    auto settle = [&](const std::string& what) {
        QRegion region;
        for (const TLRect& r : f.host.marked)
            region += QRectF(r.x, r.y, r.width, r.height).toAlignedRect();
        f.host.marked.clear();
        region &= QRect(0, 0, static_cast<int>(kWindow.width), static_cast<int>(kWindow.height));
        for (const QRect& piece : region)
            f.paint(view, screen, TLRect(piece.x(), piece.y(), piece.width(), piece.height()));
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

// A bar dragged onto a line that refuses it goes to the highest free line,
// which may be neither the line under the pointer nor its own: that line is
// the one to draw again.
TEST(CanvasAfterGestures, ABarRefusedByTheLineUnderThePointerIsDrawnWhereItWent)
{
    Plan f(false);
    TLProject* project = f.addProject("Hops");
    f.addItem(project, 0, 30, "Long");
    TLItem* shortOne = f.addItem(project, 9, 12, "Short");
    TLItem* dragged = f.addItem(project, 10, 11, "Dragged");
    // Its connector's end moves with it.
    TLItem* after = f.addItem(f.addProject("Next"), 40, 42, "After");
    f.document.getItemsGraph()->connect(dragged, after);
    f.view = f.canvas<UITLDocumentView>();
    UITLDocumentView& view = *f.view;
    // Packed in order: the long bar, the short one under it and the dragged
    // one, which meets both, on a third line.
    ASSERT_EQ(f.lineOf(dragged), 2);
    ASSERT_EQ(f.lineOf(shortOne), 1);
    QImage screen = f.paintAll(view);
    f.host.marked.clear();

    GestureDriver mouse(view);
    const TLPoint from = GestureDriver::centreOf(*f.bar(dragged));
    const TLRect top = f.row(0).lines().front()->globalFrame();
    // Ten days on along its line, clear of the short bar; then up onto the
    // long bar's line, which refuses it, so it goes to the short bar's.
    auto settle = [&](const std::string& what) {
        QRegion region;
        for (const TLRect& r : f.host.marked)
            region += QRectF(r.x, r.y, r.width, r.height).toAlignedRect();
        f.host.marked.clear();
        region &= QRect(0, 0, static_cast<int>(kWindow.width), static_cast<int>(kWindow.height));
        for (const QRect& piece : region)
            f.paint(view, screen, TLRect(piece.x(), piece.y(), piece.width(), piece.height()));
        EXPECT_EQ(differingPixels(screen, f.paintAll(view)), 0) << what;
    };
    const TLPoint along(from.x + 10 * kDayWidth, from.y);
    mouse.press(from);
    mouse.dragTo(along);
    ASSERT_EQ(f.lineOf(dragged), 2);
    settle("along its line");
    mouse.dragTo(TLPoint(along.x, top.midY()));
    EXPECT_EQ(f.lineOf(dragged), 1);
    settle("up onto the first line");
    mouse.release(TLPoint(along.x, top.midY()));
    settle("release");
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

// The same at the size the canvas is tuned for: 10,000 bars, thousands of
// connectors and a chain through every row, dragged at zoom 1 and fitted.
TEST(CanvasAfterGestures, ALongChainDraggedOnALargePlanLeavesTheScreenAsAFullRedraw)
{
    ensureApplication();
    for (const bool fitted : {false, true}) {
        GestureFixture f(kD0, day(500));
        TLQtTextMeasurer measurer;
        TLQtImageCatalogue images;
        std::mt19937 random(11);
        std::vector<TLItem*> all;
        std::vector<TLItem*> chain;
        for (int p = 0; p < 100; ++p) {
            TLProject* project = f.addProject("P" + std::to_string(p), TLColor((p % 7) / 7.0f, 0.5f, (p % 3) / 3.0f, 1.0f));
            for (int i = 0; i < 100; ++i) {
                // Items 0 and 1 of every row make a chain of 200, two days apart.
                const int link = i < 2 ? i * 100 + p : -1;
                const int start = link >= 0 ? 2 * link : static_cast<int>(random() % 400);
                const int length = link >= 0 ? 1 : 2 + static_cast<int>(random() % 10);
                all.push_back(f.addItem(project, start, start + length, "Item " + std::to_string(i)));
                if (link >= 0)
                    chain.push_back(all.back());
            }
        }
        std::sort(chain.begin(), chain.end(),
                  [](const TLItem* a, const TLItem* b) { return a->getStartDate() < b->getStartDate(); });
        TLItemsGraph* graph = f.document.getItemsGraph();
        for (std::size_t k = 1; k < chain.size(); ++k)
            graph->connect(chain[k - 1], chain[k]);
        for (int made = 0; made < 3000;) {
            TLItem* a = all[random() % all.size()];
            TLItem* b = all[random() % all.size()];
            bool exists = false;
            if (a->getFinishDate() < b->getStartDate() && graph->canConnect(a, b, exists) && graph->connect(a, b))
                ++made;
        }
        TLPlatformServices services = f.services();
        services.textMeasurer = &measurer;
        services.images = &images;
        f.view = std::make_unique<UITLDocumentView>(services, kWindow);
        UITLDocumentView& view = *f.view;
        view.setHost(&f.host);
        view.setMenuPresenter(&f.menus);
        view.setKernelDocument(&f.document);
        view.prepareUI();
        view.setFrameSize(kWindow.size());
        if (fitted)
            view.fitDocument();
        else
            view.setZoom(1.0f);

        auto paint = [&](QImage& image, const TLRect& area) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setClipRect(QRectF(area.x, area.y, area.width, area.height).toAlignedRect());
            TLQtSurface surface(painter, &images);
            view.drawRect(surface, area);
        };
        QImage screen(static_cast<int>(kWindow.width), static_cast<int>(kWindow.height), QImage::Format_ARGB32_Premultiplied);
        paint(screen, kWindow);
        f.host.marked.clear();
        const auto head = f.bar(chain.front());
        const TLPoint from = GestureDriver::centreOf(*head);
        const double step = fitted ? 4.0 : 15.0;
        view.mouseDown(TLMouseEvent{from, 1});
        for (int i = 1; i <= 40; ++i) {
            view.mouseDragged(TLMouseEvent{TLPoint(from.x + i * step, from.y), 0});
            TLRect dirty;
            for (const TLRect& r : f.host.marked)
                dirty = dirty.unionWith(r);
            f.host.marked.clear();
            const QRect aligned = QRectF(dirty.x, dirty.y, dirty.width, dirty.height).toAlignedRect();
            dirty = TLRect(aligned.x(), aligned.y(), aligned.width(), aligned.height()).intersectionWith(kWindow);
            if (!dirty.isEmpty())
                paint(screen, dirty);
        }
        ASSERT_GT(chain.back()->getStartDate(), day(2 * 199)) << "fitted " << fitted;
        QImage full(screen.size(), screen.format());
        paint(full, kWindow);
        EXPECT_EQ(differingPixels(screen, full), 0) << "fitted " << fitted;
        EXPECT_TRUE(f.host.scrolls.empty());
    }
}

}  // namespace
