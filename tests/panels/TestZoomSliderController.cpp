/*
 * Checks the two-way link between a three-handle slider and a scrollable document canvas. Moving
 * handles sets the canvas zoom and scroll; scrolling, resizing or wheel-zooming the canvas moves
 * the handles. Low and High are the left and right edges of the shown stretch as ratios of the
 * canvas width, and Middle sits halfway between. A larger zoom value means a narrower canvas.
 * Tests drive the slider or controller of a shown Qt window, then compare with widths read from
 * the view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "../canvas/CanvasTestSupport.h"
#include "PanelsTestSupport.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "panels/UITLZoomSliderController.h"
#include "panels/ZDImageView.h"
#include "panels/ZDMultiHandleSlider.h"
#include "platform/qt/TLQtImageCatalogue.h"

using namespace canvastest;
using panelstest::ensureApplication;

namespace {

// Zoom leaves this part of the canvas width unscaled and divides only the rest: width = 173 +
// (natural width - 173) / zoom.
constexpr double kFixed = 173.0;  // two margins of 10 and the 153-point title column

// A fitted document window: a 90-day document in a 1000 x 600 scroll
// container, with the zoom slider wired to it.
struct Window {
    Fixture f;
    TLQtImageCatalogue images;
    std::unique_ptr<UITLDrawableDocumentView> view;
    std::unique_ptr<UITLDrawableFoundationWidget> window;
    std::unique_ptr<UITLZoomSliderController> controller;
    std::unique_ptr<ZDMultiHandleSlider> slider;

    // Order matters: the window needs the view, the controller needs the window's scroll area, and
    // the handles get their first ratios only after the canvas is shown, fitted and its pending
    // layout events are delivered.
    explicit Window(int width = 1000)
    {
        ensureApplication();
        TLProject* project = f.addProject();
        f.addItem(project, 5, 20);
        view = std::make_unique<UITLDrawableDocumentView>(f.services(), TLRect(0, 0, width, 600));
        view->setKernelDocument(&f.document);
        window = std::make_unique<UITLDrawableFoundationWidget>(view.get(), &images);
        window->resize(width, 600);
        view->prepareUI();
        window->show();
        view->fitDocument();
        QApplication::processEvents();
        controller = std::make_unique<UITLZoomSliderController>(view.get(), window->documentScroll());
        slider.reset(controller->prepareSlider());
        controller->onUpdateZoom();
    }
    ~Window()
    {
        // Users go before what they point to. Resetting a pointer that a test has already emptied
        // does nothing.
        slider.reset();
        controller.reset();
        window.reset();
        view.reset();
    }
    ZDSliderHandle* handle(const char* name) const { return slider->handleNamed(name); }
    float ratio(const char* name) const { return handle(name)->curRatio(); }
    // Sets a ratio without a mouse event, then has the slider update that handle. Tests that want
    // the canvas to follow call valueChanged next.
    void place(const char* name, float ratio)
    {
        handle(name)->setCurRatio(ratio);
        slider->updateHandle(handle(name));
    }
    double visibleWidth() const { return view->host()->visibleRect().width; }
    double naturalWidth() const { return view->calcContentSizeForZoom(1.0f).width; }
    int scrollX() const { return window->documentScroll()->horizontalScrollBar()->value(); }
    // The zoom wiring as a drag of High sees it, with the two ends placed.
    void convert(float low, float high)
    {
        slider->mouseDown(centreOf("High"));
        place("Low", low);
        place("High", high);
        controller->valueChanged();
        slider->mouseUp();
    }
    QPointF centreOf(const char* name) const
    {
        // The cast needs the handle's view to be a ZDImageView. The slider's mouse calls take only
        // a position, so this point is what selects the handle.
        return static_cast<ZDImageView*>(handle(name)->handleView())->frameRect().center();
    }
};

TEST(ZoomSliderController, FittedWindowShowsTheWholeRange)
{
    Window w;
    EXPECT_NEAR(w.view->frame().width, w.visibleWidth(), 1.0);
    EXPECT_FLOAT_EQ(w.ratio("Low"), 0.0f);
    EXPECT_NEAR(w.ratio("High"), 1.0f, 1e-6);
    EXPECT_NEAR(w.ratio("Middle"), 0.5f, 1e-6);
    // Created in the order High, Middle, Low, with the two pictures.
    EXPECT_EQ(w.slider->handles().size(), 3u);
    EXPECT_FALSE(w.handle("Middle")->handleImage().isNull());
    EXPECT_EQ(w.slider->size(), QSize(300, 26));
}

TEST(ZoomSliderController, HandlesGiveZoomWidthAndScroll)
{
    // The last case has a span of 0, which would give a zoom of 0, so the minimum zoom applies
    // instead.
    struct Case {
        float low, high;
    } cases[] = {{0.0f, 1.0f}, {0.0f, 0.5f}, {0.25f, 0.75f}, {0.1f, 0.3f}, {0.4f, 0.4f}};
    for (const Case& c : cases) {
        Window w;
        const double v = w.visibleWidth();
        const double w1 = w.naturalWidth();
        w.convert(c.low, c.high);
        // With a visible width of 1000, a span of 0.5 gives zoom 0.5 * (w1 - 173) / 827 and so a
        // canvas of 173 + 827 / 0.5 = 1827.
        const float expected =
            std::max(UITLZoomSliderController::kMinimumZoom, static_cast<float>((c.high - c.low) * (w1 - kFixed) / (v - kFixed)));
        EXPECT_NEAR(w.view->zoom(), expected, expected * 1e-5) << c.low << "-" << c.high;
        const double width = kFixed + (w1 - kFixed) / w.view->zoom();
        EXPECT_NEAR(w.view->frame().width, width, 1e-6 * width) << c.low << "-" << c.high;
        EXPECT_NEAR(w.ratio("Middle"), (c.low + c.high) / 2, 1e-6);
        // Low times the canvas width is the wanted left edge, capped by the scroll bar's range: on
        // a canvas of 1827, a Low of 0.25 is 456.75 and rounds to 457.
        const int maxScroll = w.window->documentScroll()->horizontalScrollBar()->maximum();
        EXPECT_EQ(w.scrollX(), std::min<int>(maxScroll, static_cast<int>(std::lround(c.low * width))))
            << c.low << "-" << c.high;
    }
}

TEST(ZoomSliderController, MiddleShiftsTheRangeUnlessItLeavesTheTrack)
{
    // Dragging Middle moves both ends by the same amount or not at all. From 0.2 and 0.6 the
    // middle is 0.4; taking it to 0.5 adds 0.1 to each end. From 0 and 0.8, taking it to 0.3 would
    // put Low at -0.1, so the ends stay and Middle returns to 0.4 on release.
    struct Case {
        float low, high, middleTo;
        float lowAfter, highAfter, middleAfterRelease;
    } cases[] = {
        {0.2f, 0.6f, 0.5f, 0.3f, 0.7f, 0.5f},
        {0.0f, 0.8f, 0.3f, 0.0f, 0.8f, 0.4f},  // Low would fall below 0
        {0.5f, 0.9f, 0.85f, 0.5f, 0.9f, 0.7f},  // High would pass 1
    };
    for (const Case& c : cases) {
        Window w;
        w.place("Low", c.low);
        w.place("High", c.high);
        w.place("Middle", (c.low + c.high) / 2);
        const double zoomBefore = w.view->zoom();
        const QPointF from = w.centreOf("Middle");
        w.slider->mouseDown(from);
        EXPECT_NEAR(w.controller->zoomDistanceOriginal(), c.high - c.low, 1e-6);
        // Turns a ratio into a slider position: 284 of travel starting 8 from the left, so 0.5
        // lies at 150.
        w.slider->mouseDragged(QPointF(c.middleTo * 284.0 + 8.0, from.y()));
        // The canvas's own reports during the move left the handles alone.
        EXPECT_NEAR(w.ratio("Low"), c.lowAfter, 1e-6) << c.middleTo;
        EXPECT_NEAR(w.ratio("High"), c.highAfter, 1e-6) << c.middleTo;
        // An unchanged Low marks a refused move, which must leave the zoom exactly as it was.
        if (c.lowAfter == c.low)
            EXPECT_EQ(w.view->zoom(), zoomBefore);
        else
            EXPECT_NEAR(w.view->zoom(), (c.high - c.low) * (w.naturalWidth() - kFixed) / (w.visibleWidth() - kFixed),
                        1e-3);
        w.slider->mouseUp();
        EXPECT_NEAR(w.ratio("Middle"), c.middleAfterRelease, 1e-6) << c.middleTo;
    }
}

TEST(ZoomSliderController, NothingBeforeTheFirstLayoutOrWithoutRoom)
{
    ensureApplication();
    // A canvas never shown: no frame, no visible width.
    Fixture f;
    f.addProject();
    UITLDrawableDocumentView view(f.services());
    view.setKernelDocument(&f.document);
    QScrollArea scroll;
    scroll.resize(0, 0);
    UITLZoomSliderController controller(&view, &scroll);
    std::unique_ptr<ZDMultiHandleSlider> slider(controller.prepareSlider());
    controller.onUpdateZoom();
    // Dividing by a canvas width of 0 would make the ratios NaN or infinite.
    for (const char* name : {"Low", "Middle", "High"})
        EXPECT_TRUE(std::isfinite(slider->handleNamed(name)->curRatio())) << name;
    EXPECT_FLOAT_EQ(slider->handleNamed("High")->curRatio(), 1.0f);
    EXPECT_FLOAT_EQ(slider->handleNamed("Low")->curRatio(), 0.0f);
    slider->handleNamed("High")->setCurRatio(0.5f);
    controller.valueChanged();
    EXPECT_FLOAT_EQ(view.zoom(), 1.0f);

    // A window narrower than the title column and margins keeps its zoom.
    Window narrow(160);
    const double zoom = narrow.view->zoom();
    const double width = narrow.view->frame().width;
    // The zoom formula's divisor would be negative here (160 - 173 = -13), so the drag must change
    // nothing.
    narrow.convert(0.0f, 0.5f);
    EXPECT_EQ(narrow.view->zoom(), zoom);
    EXPECT_EQ(narrow.view->frame().width, width);
}

TEST(ZoomSliderController, HandlesFollowScrollingAndCanvasZoom)
{
    Window w;
    // Halves the shown span first, because a fitted canvas has nothing to scroll.
    w.place("High", 0.5f);
    w.controller->valueChanged();
    QApplication::processEvents();
    const double width = w.view->frame().width;
    w.window->documentScroll()->horizontalScrollBar()->setValue(300);
    // With 1000 visible of 1827, a scroll of 300 gives Low 0.164 and High 1300 / 1827 = 0.712.
    EXPECT_NEAR(w.ratio("Low"), 300.0 / width, 1e-6);
    EXPECT_NEAR(w.ratio("High"), (300.0 + w.visibleWidth()) / width, 1e-6);
    EXPECT_NEAR(w.ratio("Middle"), (w.ratio("Low") + w.ratio("High")) / 2, 1e-6);

    // A wider window shows more of the canvas.
    w.window->resize(1400, 600);
    QApplication::processEvents();
    const TLRect shown = w.view->host()->visibleRect();
    ASSERT_GT(shown.width, 1300.0);
    EXPECT_NEAR(w.ratio("Low"), shown.x / w.view->frame().width, 1e-6);
    EXPECT_NEAR(w.ratio("High"), (shown.x + shown.width) / w.view->frame().width, 1e-6);
}

TEST(ZoomSliderController, CtrlWheelZoomsLikeAPinchAndMovesTheHandles)
{
    Window w;
    const double fitted = w.view->zoom();
    ASSERT_GT(fitted, 1.5);
    auto* canvas = w.window->documentWidget();
    const QPointF at(100, 100);
    QWheelEvent plain(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &plain);
    EXPECT_EQ(w.view->zoom(), fitted);
    // One step of 120 multiplies the zoom by 0.9, which widens the canvas: from 1000 to 173 + 827
    // / 0.9, about 1092.
    QWheelEvent zoomIn(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &zoomIn);
    EXPECT_NEAR(w.view->zoom(), fitted * 0.9, 1e-4);
    EXPECT_LT(w.ratio("High"), 0.95f);
    // Zooming out never passes the fit.
    QWheelEvent zoomOut(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -1200), Qt::NoButton, Qt::ControlModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &zoomOut);
    EXPECT_NEAR(w.view->zoom(), fitted, 1e-4);
    EXPECT_NEAR(w.ratio("High"), 1.0f, 1e-6);
}

TEST(ZoomSliderController, SliderOutlivingItsWindowDoesNothing)
{
    Window w;
    const double zoom = w.view->zoom();
    // With the controller gone, the slider must still take a drag without reaching the view.
    // Position 150 is ratio 0.5, a real move away from High's 1.
    w.controller.reset();
    const QPointF from = w.centreOf("High");
    w.slider->mouseDown(from);
    w.slider->mouseDragged(QPointF(150, from.y()));
    w.slider->mouseUp();
    EXPECT_EQ(w.view->zoom(), zoom);
}

}  // namespace
