#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "../CanvasTestSupport.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

using namespace canvastest;

namespace {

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
    const TLRect areas[] = {{200, 0, 300, 120}, {637, 40, 91, 260}, {0, 0, 170, 300}};
    for (float zoom : zooms) {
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
            for (int y = static_cast<int>(area.y); y < static_cast<int>(area.maxY()); ++y)
                for (int x = static_cast<int>(area.x); x < static_cast<int>(area.maxX()); ++x)
                    differing += full.pixel(x, y) != part.pixel(x, y);
            EXPECT_EQ(differing, 0) << "zoom " << zoom << ", area at x " << area.x;
        }
    }
}

}  // namespace
