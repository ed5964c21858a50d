/*
 * Draws the same canvas twice through a paint lambda, once over a wide area and once with a
 * smaller dirty rectangle, and counts the pixels that differ inside that rectangle. Both pictures
 * start black and have the same size, so one pair of image coordinates names the same canvas point
 * in each. In each test the view gets its host, then the document, then prepareUI, and only then a
 * zoom and the first paint. The connector test goes on to compare the area each connector marks
 * for redrawing with the bounds of its path.
 */
#include <gtest/gtest.h>

#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "../CanvasTestSupport.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/UITLDependencyView.h"
#include "kernel/TLItemsGraph.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

using namespace canvastest;

namespace {

// Creates the application object the first time a test asks for it and leaves it in place for
// later tests. Qt keeps a reference to argc and the argv pointers for as long as the application
// lives, so all three are static rather than locals of this call.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-canvas-dirty";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

// A redraw of part of the window leaves out what lies outside it; inside it
// the pixels must be those of a full redraw, at every band of the time scale.
TEST(CanvasDirtyArea, PartOfTheWindowDrawsTheSamePixelsAsAFullDraw)
{
    ensureApplication();
    const float zooms[] = {1.0f, 4.0f, 20.0f, 60.0f};
    // Each area ends within the 900 by 300 image, as the pixel loops below read without a bounds
    // check: the second one reaches x 637 + 91 = 728 and y 40 + 260 = 300, both exclusive.
    const TLRect areas[] = {{200, 0, 300, 120}, {637, 40, 91, 260}, {0, 0, 170, 300}};
    for (float zoom : zooms) {
        // A new fixture and view for each zoom, so a result cannot depend on what was drawn at the
        // zoom before.
        Fixture f;
        TLQtTextMeasurer measurer;
        TLQtImageCatalogue images;
        auto* project = f.addProject("P", TLColor(0.1f, 0.5f, 0.9f, 1.0f));
        f.addItem(project, 1, 2, "Bar");
        f.addItem(project, 4, 40, "Long");
        TLPlatformServices services = f.services();
        services.textMeasurer = &measurer;
        services.images = &images;
        f.view = std::make_unique<TouchableCanvas>(services, TLRect(0, 0, 900, 300));
        f.view->setHost(&f.host);
        f.view->setKernelDocument(&f.document);
        f.view->prepareUI();
        f.view->setZoom(zoom);

        // The rectangle is used twice: as the painter's clip, which bounds what can reach the
        // image, and as the argument of drawRect, which tells the canvas what it may leave out.
        // With the clip alone the canvas would never be asked to skip anything.
        auto paint = [&](const TLRect& dirty) {
            QImage image(900, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRect(QRectF(dirty.x, dirty.y, dirty.width, dirty.height));
            TLQtSurface surface(painter, &images);
            f.view->drawRect(surface, dirty);
            return image;
        };
        for (const TLRect& area : areas) {
            const QImage full = paint(f.view->boundsRect());
            const QImage part = paint(area);
            int differing = 0;
            // The ends are exclusive, so the second area is compared in columns 637 to 727. Each
            // comparison adds 0 or 1 to the count.
            for (int y = static_cast<int>(area.y); y < static_cast<int>(area.maxY()); ++y)
                for (int x = static_cast<int>(area.x); x < static_cast<int>(area.maxX()); ++x)
                    differing += full.pixel(x, y) != part.pixel(x, y);
            EXPECT_EQ(differing, 0) << "zoom " << zoom << ", area at x " << area.x;
        }
    }
}

// The same at 10,000 items, where rows and bars outside the area are not
// visited at all: a part drawn alone must still match the full drawing.
TEST(CanvasDirtyArea, PartsOfALargePlanDrawTheSamePixelsAsAFullDraw)
{
    ensureApplication();
    // Room for the latest bar: starts stay below day 380 and lengths below 9 days, so no finish
    // goes past day 387 of the 400.
    Fixture f(kD0, day(400));
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    for (int p = 0; p < 100; ++p) {
        auto* project = f.addProject("P" + std::to_string(p), TLColor((p % 7) / 7.0f, 0.5f, (p % 3) / 3.0f, 1.0f));
        for (int i = 0; i < 100; ++i) {
            // Fixed arithmetic instead of random numbers scatters the bars the same way on each
            // run. Item 5 of project 2 starts at (185 + 22) % 380 = 207 and finishes (15 + 2) % 9
            // = 8 days later, at 215.
            const int start = (i * 37 + p * 11) % 380;
            f.addItem(project, start, start + (i * 3 + p) % 9, "Item " + std::to_string(i));
        }
    }
    TLPlatformServices services = f.services();
    services.textMeasurer = &measurer;
    services.images = &images;
    f.view = std::make_unique<TouchableCanvas>(services, TLRect(0, 0, 1400, 900));
    f.view->setHost(&f.host);
    f.view->setKernelDocument(&f.document);
    f.view->prepareUI();
    // A window onto the middle of the canvas.
    const TLRect window(20000, 8000, 600, 400);
    const TLRect areas[] = {{20100, 8050, 300, 120}, {20437, 8140, 91, 260}, {20000, 8000, 170, 400}};
    for (float zoom : {1.0f, 3.0f, 12.0f}) {
        f.view->setZoom(zoom);
        // A higher zoom makes the days narrower, so the window's left edge moves in by the same
        // factor: 20000 becomes about 6667 at zoom 3 and 1667 at zoom 12. The height is left as it
        // is.
        TLRect shown = window;
        if (zoom > 1.0f)
            shown.x = window.x / zoom;
        auto paint = [&](const TLRect& dirty) {
            QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // Puts the window's corner at pixel (0, 0), so a 600 by 400 image is enough. It has to
            // come before the clip, because dirty is given in canvas coordinates and the clip is
            // read through the current transform.
            painter.translate(-shown.x, -shown.y);
            painter.setClipRect(QRectF(dirty.x, dirty.y, dirty.width, dirty.height));
            TLQtSurface surface(painter, &images);
            f.view->drawRect(surface, dirty);
            return image;
        };
        // Full here means the whole shown window, not the whole canvas.
        const QImage full = paint(shown);
        int nonBackground = 0;
        for (const TLRect& a : areas) {
            TLRect area = a;
            // Keeps the area's distance from the window's left edge: the one at 20437 stays 437
            // points in, at about 7104 for zoom 3.
            area.x = shown.x + (a.x - window.x);
            const QImage part = paint(area);
            int differing = 0;
            // Pixels count from the window's corner, so the corner is taken off again: at zoom 1
            // the second area covers columns 437 to 527 and rows 140 to 399.
            for (int y = static_cast<int>(area.y - shown.y); y < static_cast<int>(area.maxY() - shown.y); ++y)
                for (int x = static_cast<int>(area.x - shown.x); x < static_cast<int>(area.maxX() - shown.x); ++x) {
                    differing += full.pixel(x, y) != part.pixel(x, y);
                    // The top left pixel stands for the background. The sum runs over all three
                    // areas, and a pixel lying in two of them counts twice.
                    nonBackground += full.pixel(x, y) != full.pixel(0, 0);
                }
            EXPECT_EQ(differing, 0) << "zoom " << zoom << ", area at x " << area.x;
        }
        // The window shows bars, not only the background.
        EXPECT_GT(nonBackground, 1000) << "zoom " << zoom;
    }
}

}  // namespace

// The same with connectors of every shape between the bars: straight on one
// line, elbows down and up, and loops back between lines.
TEST(CanvasDirtyArea, ConnectorsDrawTheSamePixelsInPartAndInFull)
{
    ensureApplication();
    const float zooms[] = {1.0f, 4.0f, 20.0f};
    const TLRect areas[] = {{200, 0, 300, 160}, {637, 40, 91, 260}, {0, 0, 170, 300}, {300, 60, 40, 40}, {180, 90, 60, 120}};
    for (float zoom : zooms) {
        Fixture f;
        TLQtTextMeasurer measurer;
        TLQtImageCatalogue images;
        auto* one = f.addProject("One", TLColor(0.1f, 0.5f, 0.9f, 1.0f));
        auto* two = f.addProject("Two", TLColor(0.8f, 0.3f, 0.2f, 1.0f));
        TLItem* a = f.addItem(one, 1, 2, "A");
        TLItem* b = f.addItem(one, 4, 5, "B");
        TLItem* c = f.addItem(two, 3, 3, "C");
        TLItem* d = f.addItem(two, 7, 9, "D");
        TLItem* e = f.addItem(one, 12, 13, "E");
        TLItemsGraph* graph = f.document.getItemsGraph();
        ASSERT_TRUE(graph->connect(a, b));  // one line
        ASSERT_TRUE(graph->connect(a, c));  // down, loop back at most zooms
        ASSERT_TRUE(graph->connect(b, d));  // down, elbow
        ASSERT_TRUE(graph->connect(d, e));  // up, elbow
        ASSERT_TRUE(graph->connect(c, b));  // up, loop back
        TLPlatformServices services = f.services();
        services.textMeasurer = &measurer;
        services.images = &images;
        f.view = std::make_unique<TouchableCanvas>(services, TLRect(0, 0, 900, 300));
        f.view->setHost(&f.host);
        f.view->setKernelDocument(&f.document);
        f.view->prepareUI();
        f.view->setZoom(zoom);
        // One connector for each connect call above. Without this check, missing connectors would
        // be missing from both pictures and the comparison would still pass.
        ASSERT_EQ(f.view->dependencyBuilder().connectors().size(), 5u);

        auto paint = [&](const TLRect& dirty) {
            QImage image(900, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRect(QRectF(dirty.x, dirty.y, dirty.width, dirty.height));
            TLQtSurface surface(painter, &images);
            f.view->drawRect(surface, dirty);
            return image;
        };
        const QImage full = paint(f.view->boundsRect());
        for (const TLRect& area : areas) {
            const QImage part = paint(area);
            int differing = 0;
            for (int y = static_cast<int>(area.y); y < static_cast<int>(area.maxY()); ++y)
                for (int x = static_cast<int>(area.x); x < static_cast<int>(area.maxX()); ++x)
                    differing += full.pixel(x, y) != part.pixel(x, y);
            EXPECT_EQ(differing, 0) << "zoom " << zoom << ", area at " << area.x << ", " << area.y;
        }
        // Every area the connectors mark on their own covers what they paint
        // (in a window that shows them all: what it does not show is not marked).
        f.host.visible = f.view->boundsRect();
        for (const auto& connector : f.view->dependencyBuilder().connectors()) {
            // Emptied for each connector, so the single mark expected below can only come from its
            // own redraw.
            f.host.marked.clear();
            connector->redraw();
            ASSERT_EQ(f.host.marked.size(), 1u);
            const TLRect marked = f.host.marked.front();
            // A negative inset grows the rectangle, here by 5 points on each side of the path's
            // bounds.
            const TLRect painted = connector->geometryPath().bounds().insetBy(-5.0, -5.0);
            // The union equals the marked area only when the painted one lies wholly inside it.
            EXPECT_TRUE(marked.unionWith(painted) == marked) << "zoom " << zoom << " " << connector->getID();
        }
    }
}
