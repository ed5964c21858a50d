/*
 * Puts the canvas inside its Qt window and checks how the two sides follow each other: sizes,
 * scroll bars, keys and the footnotes strip. Most tests use Window, which shows a fitted view with
 * one project, then change the zoom or the window size and let Qt process its events before
 * reading any geometry. The strip test builds its own parts, because it must run the fixture's
 * scheduler by hand. The last test paints through a surface in a plain widget, with no canvas.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "../CanvasTestSupport.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "canvas/qt/UITLFootenotesWidget.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtSurface.h"

using namespace canvastest;

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-canvas-widgets";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Counts the cancel requests instead of carrying them out, so a test can see that a key arrived.
class CancellingCanvas : public UITLDrawableDocumentView {
public:
    using UITLDrawableDocumentView::UITLDrawableDocumentView;
    int cancelled = 0;
    void cancelOperation() override { ++cancelled; }
};

struct Window {
    Fixture f;
    TLQtImageCatalogue images;
    std::unique_ptr<CancellingCanvas> view;
    std::unique_ptr<UITLDrawableFoundationWidget> window;

    // The view has its document before the window is built around it, and the fit comes after the
    // window is shown, so it works from a real viewport width. The events are processed last to
    // let the layout finish.
    Window()
    {
        ensureApplication();
        f.addProject();
        view = std::make_unique<CancellingCanvas>(f.services(), TLRect(0, 0, 1000, 600));
        view->setKernelDocument(&f.document);
        window = std::make_unique<UITLDrawableFoundationWidget>(view.get(), &images);
        window->resize(1000, 600);
        view->prepareUI();
        window->show();
        view->fitDocument();
        QApplication::processEvents();
    }
    ~Window()
    {
        // The window holds a raw pointer to the view and so is destroyed first.
        window.reset();
        view.reset();
    }
};

TEST(CanvasWidgets, WideningTheWindowRefitsTheCanvas)
{
    Window w;
    const double fitted = w.view->zoom();
    EXPECT_NEAR(w.view->frame().width, w.window->documentScroll()->viewport()->width(), 1.0);
    w.window->resize(1600, 600);
    QApplication::processEvents();
    // Zoom counts downwards here: a lower value means wider days, so filling a wider window lowers
    // it.
    EXPECT_LT(w.view->zoom(), fitted);
    EXPECT_NEAR(w.view->frame().width, w.window->documentScroll()->viewport()->width(), 1.0);
    EXPECT_EQ(w.window->documentWidget()->width(), static_cast<int>(std::ceil(w.view->frame().width)));
}

TEST(CanvasWidgets, VerticalBarOnlyWhenTheContentIsTallerThanWhatIsShown)
{
    Window w;
    w.view->setZoom(1.0f);  // wider than the window: the horizontal bar shows
    QApplication::processEvents();
    QScrollArea* scroll = w.window->documentScroll();
    const int content = static_cast<int>(std::ceil(w.view->calcContentSizeForZoom(1.0f).height));
    const int bar = scroll->horizontalScrollBar()->sizeHint().height();
    // With 0 the viewport is exactly as high as the content and needs no vertical bar; with 1 it
    // is a single pixel short and must show one.
    for (int taller : {0, 1}) {
        // The viewport is the window less the horizontal bar.
        w.window->resize(1000, content + bar - taller);
        QApplication::processEvents();
        ASSERT_TRUE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), taller == 1) << "content taller by " << taller;
        // The widget is never lower than the viewport, so short content leaves no gap under it.
        EXPECT_EQ(w.window->documentWidget()->height(), std::max(content, scroll->viewport()->height()));
    }
}

TEST(CanvasWidgets, EscapeReachesTheCanvas)
{
    Window w;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the count can be read straight away.
    QApplication::sendEvent(w.window.get(), &press);
    EXPECT_EQ(w.view->cancelled, 1);
    // An ordinary key must leave the count at 1.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(w.window.get(), &other);
    EXPECT_EQ(w.view->cancelled, 1);
}

TEST(CanvasWidgets, CanvasRequestsReachTheWidget)
{
    Window w;
    auto* canvas = w.window->documentWidget();
    EXPECT_EQ(w.view->host(), canvas);
    w.view->setZoom(1.0f);
    QApplication::processEvents();
    EXPECT_EQ(canvas->width(), static_cast<int>(std::ceil(w.view->frame().width)));
    // What the clip view shows, from the canvas's top left.
    EXPECT_EQ(canvas->visibleRect().width, w.window->documentScroll()->viewport()->width());
}

TEST(CanvasWidgets, CanvasFillsTheViewportDownToTheStrip)
{
    // One one-day bar: at the fit zoom it is narrow and goes to the strip.
    ensureApplication();
    Fixture f;
    f.addItem(f.addProject(), 3, 3);
    TLQtImageCatalogue images;
    UITLDrawableDocumentView view(f.services(), TLRect(0, 0, 1000, 600));
    view.setKernelDocument(&f.document);
    UITLDrawableFoundationWidget window(&view, &images);
    window.resize(1000, 660);
    view.prepareUI();
    window.show();
    view.fitDocument();
    QApplication::processEvents();
    QScrollArea* scroll = window.documentScroll();
    // The view was given the fixture's scheduler, whose main queue moves only when told to. Each
    // round paints, runs what the painting queued, then lets Qt lay the widgets out again.
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            window.grab();
            f.scheduler.runMainQueue();
            QApplication::processEvents();
        }
    };
    // With the strip shown the scroll area gives up 60 points, so a window 700 high leaves it 640.
    // The widget and the view's frame must both match the viewport, whichever way the height
    // changed.
    auto check = [&](const char* when, bool strip) {
        EXPECT_EQ(window.footnoteWidget()->isVisible(), strip) << when;
        EXPECT_EQ(scroll->height(), window.height() - (strip ? 60 : 0)) << when;
        EXPECT_EQ(window.documentWidget()->height(), scroll->viewport()->height()) << when;
        EXPECT_EQ(view.frame().height, scroll->viewport()->height()) << when;
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << when;
        // Right above the strip the canvas's own background, as under the
        // rows, not a band of the container.
        const QImage shot = window.grab().toImage();
        EXPECT_EQ(shot.pixelColor(500, scroll->viewport()->height() - 2), shot.pixelColor(500, 250)) << when;
    };
    // Checked before settle, so the queued work that brings the strip in has not been run yet.
    check("first shown", false);
    settle();
    check("strip shown", true);
    window.resize(1000, 700);
    settle();
    check("taller with the strip", true);
    window.resize(1000, 620);
    settle();
    check("lower with the strip", true);
    view.setZoom(1.0f);  // wide bars: the strip goes
    settle();
    check("strip hidden", false);
}

}  // namespace

namespace {
// Paints itself through the surface, clipped to its area as the canvas is.
class SurfaceFilledWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The fill starts at the widget's own (0, 0), so the surface has to respect the offset the
    // painter already carries when the widget lies lower in its window.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(rect());
        TLQtSurface surface(painter);
        surface.setFillColor(TLDrawColor::rgb(1, 0, 0, 1));
        surface.fillRect(TLRect(0, 0, width(), height()));
    }
};
}  // namespace

// A widget below a toolbar paints into its window's buffer at an offset;
// its fills must cover it from its own top all the same.
TEST(CanvasWidgets, SurfaceFillsCoverAWidgetLowerInItsWindow)
{
    ensureApplication();
    QWidget window;
    window.resize(200, 200);
    SurfaceFilledWidget canvas(&window);
    // From 75 down to 200, the window's last row.
    canvas.setGeometry(0, 75, 200, 125);
    const QImage shot = window.grab().toImage();
    // From just below the widget's top edge to its very last row; a fill shifted by the offset
    // would miss one end.
    for (int y : {76, 100, 140, 199})
        EXPECT_EQ(shot.pixelColor(100, y), QColor(255, 0, 0)) << "row " << y;
}
