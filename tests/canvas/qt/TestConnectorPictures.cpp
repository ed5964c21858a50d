// Connectors of every shape drawn offscreen through the Qt surface, at
// zoom 1 and zoomed far out; the pictures are left in the build folder.

#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "../EditingTestSupport.h"
#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLDependencyDestroyDot.h"
#include "kernel/TLItemsGraph.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

using namespace canvastest;

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-connector-pictures";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

bool near(QRgb pixel, const TLDrawColor& c, int tolerance = 40)
{
    return std::abs(qRed(pixel) - static_cast<int>(c.redComponent() * 255)) <= tolerance &&
           std::abs(qGreen(pixel) - static_cast<int>(c.greenComponent() * 255)) <= tolerance &&
           std::abs(qBlue(pixel) - static_cast<int>(c.blueComponent() * 255)) <= tolerance;
}

TEST(ConnectorPictures, EveryShapeAtZoomOneAndFarOut)
{
    ensureApplication();
    for (const float zoom : {1.0f, 12.0f}) {
        SCOPED_TRACE(zoom);
        EditingFixture f;
        TLQtTextMeasurer measurer;
        TLQtImageCatalogue images;
        TLProject* one = f.addProject("One", TLColor(0.1f, 0.5f, 0.9f, 1.0f));
        TLProject* two = f.addProject("Two", TLColor(0.85f, 0.35f, 0.15f, 1.0f));
        TLProject* three = f.addProject("Three", TLColor(0.2f, 0.7f, 0.3f, 1.0f));
        TLItem* a = f.addItem(one, 0, 1, "A");
        TLItem* b = f.addItem(one, 2, 2, "B");      // one line, close: reaches into both
        TLItem* c = f.addItem(one, 5, 6, "C");      // one line, far: end to end
        TLItem* d = f.addItem(two, 4, 5, "D");      // down, elbow
        TLItem* e = f.addItem(two, 7, 8, "E");      // right after C, below: loop back
        TLItem* g = f.addItem(three, 9, 10, "G");   // down two rows, loop back
        TLItem* h = f.addItem(one, 12, 13, "H");    // up, elbow
        TLItemsGraph* graph = f.document.getItemsGraph();
        for (auto [from, to] : std::vector<std::pair<TLItem*, TLItem*>>{{a, b}, {b, c}, {a, d}, {c, e}, {e, g}, {g, h}})
            ASSERT_TRUE(graph->connect(from, to));
        f.measurer = TLFakeTextMeasurer();
        TLPlatformServices services = f.services();
        services.textMeasurer = &measurer;
        services.images = &images;
        f.view = std::make_unique<UITLDocumentView>(services, TLRect(0, 0, 2400, 420));
        auto controller = std::make_unique<FakeDnD>(f.view.get());
        f.dnd = controller.get();
        f.view->setDnDController(std::move(controller));
        f.view->setHost(&f.host);
        f.view->setKernelDocument(&f.document);
        f.view->prepareUI();
        f.view->setZoom(zoom);
        ASSERT_EQ(f.builder().connectors().size(), 6u);

        // The elbow's delete dot shows, as under the pointer.
        UITLDependencyView* elbow = f.builder().dependencyWithID(UITLDependencyView::makeIDFromItem(a, d));
        ASSERT_NE(elbow, nullptr);
        const TLRect dot = elbow->destroyDot()->globalFrame();
        f.view->mouseMoved(TLMouseEvent{TLPoint(dot.midX(), dot.midY()), 0});
        ASSERT_TRUE(elbow->destroyConnectionVisible());

        const int width = static_cast<int>(std::min(2400.0, std::ceil(f.view->frame().width)));
        QImage image(width, 420, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            TLQtSurface surface(painter, &images);
            f.view->drawRect(surface, TLRect(0, 0, width, 420));
        }
        const QString file = QDir::current().filePath(QString("connectors-zoom%1.png").arg(static_cast<int>(zoom)));
        ASSERT_TRUE(image.save(file));

        // Each connector shows its colour halfway along its first straight
        // piece that is long enough (connectors lie over the bars).
        for (const auto& connector : f.builder().connectors()) {
            const TLPath path = connector->geometryPath();
            const auto points = path.flattened(0.05).front().points;
            bool checked = false;
            for (std::size_t i = 1; i < points.size() && !checked; ++i) {
                const TLPoint p = points[i - 1];
                const TLPoint q = points[i];
                if (std::hypot(q.x - p.x, q.y - p.y) < 6.0)
                    continue;
                const int x = static_cast<int>(std::floor((p.x + q.x) / 2.0));
                const int y = static_cast<int>(std::floor((p.y + q.y) / 2.0));
                if (x < 0 || x >= width || dot.insetBy(-2, -2).containsPoint(TLPoint(x, y)))
                    continue;
                EXPECT_TRUE(near(image.pixel(x, y), connector->color())) << connector->getID() << " at " << x << ", " << y;
                checked = true;
            }
            // The hovered one's long piece carries its dot, checked below.
            EXPECT_TRUE(checked || connector.get() == elbow) << connector->getID();
        }
        // The dot's red cross sits in its middle.
        const QRgb middle = image.pixel(static_cast<int>(dot.midX()), static_cast<int>(dot.midY()));
        EXPECT_GT(qRed(middle), 150);
        EXPECT_LT(qGreen(middle), 120);
    }
}

}  // namespace
