/*
 * Paints one bar into an image, plain and then hovered, and compares single pixels around it to
 * see the shadow, the fill and the add button. Painted builds the view with Qt's text and image
 * services and keeps it ready at zoom 1; its paint method can be called again after the state
 * changes. The plain picture has to be taken before the mouse moves.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "../CanvasTestSupport.h"
#include "canvas/UITLActionButton.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

using namespace canvastest;

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-canvas-pixels";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

// The view's services point at this object's measurer and images, so it must not be moved or
// copied once built.
struct Painted {
    Fixture f;
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLItem* item = nullptr;

    Painted()
    {
        auto* project = f.addProject("P", TLColor(0.1f, 0.5f, 0.9f, 1.0f));
        item = f.addItem(project, 1, 2, "Bar");
        f.view = std::make_unique<TouchableCanvas>(servicesWithQt(), TLRect(0, 0, 800, 300));
        f.view->setHost(&f.host);
        f.view->setKernelDocument(&f.document);
        f.view->prepareUI();
        f.host.superview.width = 0;
        f.view->setZoom(1.0f);
    }

    TLPlatformServices servicesWithQt()
    {
        TLPlatformServices s = f.services();
        s.textMeasurer = &measurer;
        s.images = &images;
        return s;
    }

    // Draws the whole canvas on white. The service layer goes on the same surface afterwards, so
    // it lies over the rows, and only when asked for.
    QImage paint(bool serviceLayer = false)
    {
        QImage image(800, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        TLQtSurface surface(painter, &images);
        f.view->drawRect(surface, f.view->boundsRect());
        if (serviceLayer)
            f.row().drawServiceLayer(surface);
        return image;
    }
};

// The plain mean of the three channels, enough to tell darker from lighter.
int grey(QColor c) { return (c.red() + c.green() + c.blue()) / 3; }

TEST(CanvasPixels, HoveredBarCastsItsShadowBelowAndShowsItsControls)
{
    ensureApplication();
    Painted p;
    auto bar = p.f.bar(p.item);
    const TLRect r = bar->globalFrame();
    const int x = static_cast<int>(r.midX());
    // Three pixels under the bar's bottom edge, where a shadow falls but the bar itself does not
    // reach.
    const int below = static_cast<int>(r.maxY()) + 3;
    const QImage plain = p.paint();
    // The only change between the two pictures besides the service layer, so a darker pixel below
    // is due to the hover.
    bar->mouseMoved({r.x + 30, r.y + 10});
    const QImage hovered = p.paint(true);
    EXPECT_LT(grey(hovered.pixelColor(x, below)), grey(plain.pixelColor(x, below)) - 8) << "shadow under the bar";
    // No shadow above: the blur is offset downwards.
    EXPECT_LE(std::abs(grey(hovered.pixelColor(x, static_cast<int>(r.y) - 8)) -
                       grey(plain.pixelColor(x, static_cast<int>(r.y) - 8))),
              6);
    // The bar's colour fills its middle, left of the title.
    const QColor fill = hovered.pixelColor(static_cast<int>(r.x) + 30, static_cast<int>(r.midY()));
    // The tolerance of 4 allows for rounding: 0.9 * 255 is 229.5.
    EXPECT_NEAR(fill.blue(), 0.9 * 255, 4);
    EXPECT_NEAR(fill.red(), 0.1 * 255, 4);
    // The add button image (white disc, blue ring) is drawn at the top right.
    ASSERT_TRUE(bar->plusButton());
    const TLRect plus = bar->plusButton()->frameRect();
    // At half height the button's left edge is the ring itself, so 1.5 points in lands on blue and
    // not on the white disc.
    const QColor ring = hovered.pixelColor(static_cast<int>(plus.x + 1.5), static_cast<int>(plus.midY()));
    EXPECT_GT(ring.blue(), ring.red() + 60) << "ring of the add button";
}

}  // namespace
