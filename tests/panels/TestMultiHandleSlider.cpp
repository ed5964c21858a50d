/*
 * Checks how ZDMultiHandleSlider places its handles, limits their travel, reports values and draws
 * its track. The Slider fixture records the begin, changed and end callbacks together with the
 * values passed to them, so a test can compare both order and content. Some tests call the
 * slider's mouse methods directly, while others send Qt mouse or key events to the shown widget.
 * For the 16-point knob on a 300-point slider the ratios follow from one conversion: a handle's
 * left edge is its ratio times 284, and a pointer dragged to x puts that edge at x minus 8.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "PanelsTestSupport.h"
#include "panels/ZDImageView.h"
#include "panels/ZDMultiHandleSlider.h"

using panelstest::ensureApplication;

namespace {

// At 30 high the knob is taller than the 26-point slider, so a centred handle starts at y = (26 -
// 30) / 2 = -2. A QPixmap needs a running application, so ensureApplication() has to come before
// the first call.
QPixmap knob()
{
    QPixmap p(16, 30);
    p.fill(Qt::gray);
    return p;
}

// The cast is unchecked: it relies on the handle's view being a ZDImageView. The frame is used as
// slider coordinates, which lets tests feed its centre straight back as a mouse position.
QRectF frameOf(const ZDSliderHandle* handle)
{
    return static_cast<ZDImageView*>(handle->handleView())->frameRect();
}

// A 300-point slider with the zoom slider's three handles, recording its
// callbacks.
struct Slider {
    std::unique_ptr<ZDMultiHandleSlider> slider;
    // Grows in step with seen: entry i here names the callback that received the values in
    // seen[i].
    std::vector<std::string> calls;
    std::vector<ZDMultiHandleSlider::Values> seen;

    explicit Slider(float low = 0.0f, float middle = 0.5f, float high = 1.0f, bool withChanged = true)
    {
        // A widget cannot be built without an application object, so this has to run before the
        // slider is made.
        ensureApplication();
        slider = std::make_unique<ZDMultiHandleSlider>(QRect(0, 0, 300, 26));
        slider->addHandle("High", knob(), high);
        slider->addHandle("Middle", knob(), middle);
        slider->addHandle("Low", knob(), low);
        // The callbacks capture this, so a Slider must stay at the address where it was built;
        // moving it would leave them writing to the old object.
        slider->setValueChangeBeginBlock([this](const auto& v) { record("begin", v); });
        if (withChanged)
            slider->setValueChangedBlock([this](const auto& v) { record("changed", v); });
        slider->setValueChangeEndBlock([this](const auto& v) { record("end", v); });
    }
    void record(const char* what, const ZDMultiHandleSlider::Values& values)
    {
        calls.emplace_back(what);
        seen.push_back(values);
    }
    ZDSliderHandle* operator[](const std::string& name) const { return slider->handleNamed(name); }
    // Presses on the handle's centre, drags to x and releases.
    void drag(const std::string& name, double x)
    {
        // Pressing on the centre means no offset between pointer and handle has to be allowed for:
        // the view's centre simply lands on x, unless a neighbour or an end stops it.
        const QPointF centre = frameOf((*this)[name]).center();
        slider->mouseDown(centre);
        slider->mouseDragged(QPointF(x, centre.y()));
        slider->mouseUp();
    }
};

TEST(MultiHandleSlider, TrackAndHandleGeometry)
{
    Slider s;
    // The track is the slider's width less one handle width, 300 - 16 = 284. It starts half a
    // handle in, at x = 8, so that a handle at ratio 0 or 1 stays inside the slider.
    EXPECT_FLOAT_EQ(s.slider->trackWidth(), 284.0f);
    const QRectF track = static_cast<ZDImageView*>(s.slider->bgImageView())->frameRect();
    EXPECT_EQ(track, QRectF(8, 8, 284, 10));
    EXPECT_EQ(frameOf(s["Low"]), QRectF(0, -2, 16, 30));
    EXPECT_EQ(frameOf(s["High"]), QRectF(284, -2, 16, 30));
    EXPECT_EQ(frameOf(s["Middle"]).left(), 142.0);
    EXPECT_FLOAT_EQ(s.slider->values().at("Middle"), 0.5f);
}

TEST(MultiHandleSlider, DragsStopAtNeighboursAndEnds)
{
    // Limits are where two views touch. Middle stops at High's left edge less its own width, 284 -
    // 16 = 268, and at Low's right edge, 0 + 16 = 16. High stops at Middle's right edge, 142 + 16
    // = 158. The free drag to 108 gives a left edge of 108 - 8 = 100.
    struct Case {
        const char* handle;
        float middleAt;
        double toX;
        float ratio;
    } cases[] = {
        {"Middle", 0.5f, 1000.0, 268.0f / 284.0f},  // touches High's view
        {"Middle", 0.5f, -50.0, 16.0f / 284.0f},    // touches Low's view
        {"Middle", 0.5f, 108.0, 100.0f / 284.0f},   // free: the view's centre follows
        {"Low", 0.5f, -40.0, 0.0f},                 // the slider's left end
        {"High", 0.5f, 1000.0, 1.0f},               // the right end
        {"High", 0.5f, 0.0, 158.0f / 284.0f},       // stops at Middle
    };
    for (const Case& c : cases) {
        // A fresh slider for each case, so one drag cannot shift the neighbours that limit the
        // next.
        Slider s(0.0f, c.middleAt, 1.0f);
        s.drag(c.handle, c.toX);
        EXPECT_NEAR(s[c.handle]->curRatio(), c.ratio, 1e-6) << c.handle << " to " << c.toX;
    }
}

TEST(MultiHandleSlider, CallbacksGetCopiesInOrder)
{
    Slider s;
    s.slider->show();
    const QPoint middle = frameOf(s["Middle"]).center().toPoint();
    QTest::mousePress(s.slider.get(), Qt::LeftButton, Qt::NoModifier, middle);
    // Each move event yields its own changed callback, and the release adds only the end.
    QTest::mouseMove(s.slider.get(), middle + QPoint(20, 0));
    QTest::mouseMove(s.slider.get(), middle + QPoint(40, 0));
    QTest::mouseRelease(s.slider.get(), Qt::LeftButton, Qt::NoModifier, middle + QPoint(40, 0));
    const std::vector<std::string> order{"begin", "changed", "changed", "end"};
    EXPECT_EQ(s.calls, order);
    // The begin entry still holds 0.5 after the later moves, which shows that the recorded values
    // were not a view of the slider's live state.
    EXPECT_FLOAT_EQ(s.seen.front().at("Middle"), 0.5f);
    EXPECT_NEAR(s.seen[1].at("Middle"), (142.0f + 20.0f) / 284.0f, 1e-6);
    EXPECT_NEAR(s.seen.back().at("Middle"), (142.0f + 40.0f) / 284.0f, 1e-6);
    EXPECT_EQ(s.slider->activeHandle(), nullptr);
}

TEST(MultiHandleSlider, ClickBesideEveryHandleOnlyEnds)
{
    Slider s;
    // x = 60 lies between Low's view (0 to 16) and Middle's (142 to 158), so no handle becomes
    // active. The drag then has nothing to move, yet the release still reports an end without a
    // begin.
    s.slider->mouseDown(QPointF(60, 13));
    s.slider->mouseDragged(QPointF(90, 13));
    s.slider->mouseUp();
    EXPECT_EQ(s.calls, std::vector<std::string>{"end"});
    EXPECT_FLOAT_EQ(s["Middle"]->curRatio(), 0.5f);
}

TEST(MultiHandleSlider, OverlappingHandlesDoNotLimitEachOther)
{
    // Middle's view overlaps Low's: Low, pressed where Middle does not
    // cover it, may pass Middle.
    Slider s(0.0f, 0.02f, 1.0f);
    // Middle's left edge is at 0.02 * 284 = 5.68, so x = 3 hits Low alone. Without the overlap Low
    // would have to stop at Middle; here it goes on to 200 - 8 = 192.
    s.slider->mouseDown(QPointF(3, 13));
    EXPECT_EQ(s.slider->activeHandle(), s["Low"]);
    s.slider->mouseDragged(QPointF(200, 13));
    s.slider->mouseUp();
    EXPECT_NEAR(s["Low"]->curRatio(), 192.0f / 284.0f, 1e-6);
}

TEST(MultiHandleSlider, StepBelowEpsilonReportsUnchangedValues)
{
    Slider s;
    const QPointF centre = frameOf(s["Middle"]).center();
    s.slider->mouseDown(centre);
    // Dragging to the very point that was pressed is a step of zero. The changed callback still
    // fires, but its values equal those given to begin.
    s.slider->mouseDragged(centre);
    s.slider->mouseUp();
    ASSERT_EQ(s.calls, (std::vector<std::string>{"begin", "changed", "end"}));
    EXPECT_EQ(s.seen[1], s.seen[0]);
}

TEST(MultiHandleSlider, WithoutChangedCallbackOnlyTheHandleMoves)
{
    Slider s(0.0f, 0.5f, 1.0f, false);
    // The drag moves the handle to (208 - 8) / 284, while values() goes on returning 0.5 because
    // no changed callback is set. Code that reads values() therefore depends on that callback
    // being there.
    s.drag("Middle", 208.0);
    EXPECT_NEAR(s["Middle"]->curRatio(), 200.0f / 284.0f, 1e-6);
    EXPECT_FLOAT_EQ(s.slider->values().at("Middle"), 0.5f);
}

TEST(MultiHandleSlider, ValueBlocksShapeTheReportedValues)
{
    ensureApplication();
    ZDMultiHandleSlider slider(QRect(0, 0, 300, 26));
    // The third argument is a ratio, not a value: 0.25 becomes 25 through the first function. The
    // second function is its inverse and turns the value 50 back into the ratio 0.5.
    auto* handle = slider.addHandle("Speed", knob(), 0.25f, [](float r) { return r * 100.0f; },
                                    [](float v) { return v / 100.0f; });
    EXPECT_FLOAT_EQ(handle->curValue(), 25.0f);
    EXPECT_FLOAT_EQ(handle->ratioForValue(50.0f), 0.5f);
    EXPECT_FLOAT_EQ(slider.values().at("Speed"), 25.0f);
}

// The track picture's middle row, with y up in the picture: the band is
// from 2 to 6, so the image's rows 4 to 7.
QColor trackPixel(const QPixmap& picture, double x)
{
    // Positions are given in points but the image is in device pixels, so both coordinates are
    // scaled by the pixel ratio. Row 5 falls inside the band's rows 4 to 7.
    const QImage image = picture.toImage();
    return image.pixelColor(static_cast<int>(x * picture.devicePixelRatio()),
                            static_cast<int>(5 * picture.devicePixelRatio()));
}

TEST(MultiHandleSlider, DarkRangeLiesBetweenLowAndHigh)
{
    const QColor dark(62, 62, 65);
    // With ratios 0.25 and 0.75 on a track 284 wide the dark part runs from 71 to 213, so 142 is
    // inside it and 40 and 250 are outside. Equal ratios leave nothing dark, even at the shared
    // position 142.
    struct Case {
        float low, high;
        double x;
        bool darkThere;
    } cases[] = {
        {0.25f, 0.75f, 142.0, true}, {0.25f, 0.75f, 40.0, false}, {0.25f, 0.75f, 250.0, false},
        {0.5f, 0.5f, 142.0, false},  // zero width
    };
    for (const Case& c : cases) {
        Slider s(c.low, (c.low + c.high) / 2, c.high);
        const QPixmap picture = s.slider->sliderBarImage();
        ASSERT_EQ(picture.width() / picture.devicePixelRatio(), 284);
        const QColor expected = c.darkThere ? dark : QColor(Qt::white);
        EXPECT_EQ(trackPixel(picture, c.x), expected) << c.low << "-" << c.high << " at " << c.x;
    }
    ensureApplication();
    ZDMultiHandleSlider plain(QRect(0, 0, 300, 26));
    // These handles enclose x = 142 as well, but without the names Low and High no dark range is
    // drawn.
    plain.addHandle("A", knob(), 0.2f);
    plain.addHandle("B", knob(), 0.8f);
    EXPECT_EQ(trackPixel(plain.sliderBarImage(), 142.0), QColor(Qt::white));
}

TEST(MultiHandleSlider, ArrowKeysMoveTheFocusedHandleWithinItsNeighbours)
{
    Slider s;
    s.slider->show();
    s.slider->setFocus();
    // The first handle added has the keys at first: High, at the right end.
    EXPECT_EQ(s.slider->focusedHandle(), s["High"]);
    // High cannot move past the right end, but the key press still produces a full begin, changed
    // and end, as the call list below shows.
    QTest::keyClick(s.slider.get(), Qt::Key_Right);
    EXPECT_FLOAT_EQ(s["High"]->curRatio(), 1.0f);
    // One arrow step is two points, which takes the left edge from 284 to 282.
    QTest::keyClick(s.slider.get(), Qt::Key_Left);
    EXPECT_NEAR(s["High"]->curRatio(), 282.0f / 284.0f, 1e-6);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"begin", "changed", "end", "begin", "changed", "end"}));
    // Down picks Middle; Shift moves it ten steps, up to High's view.
    QTest::keyClick(s.slider.get(), Qt::Key_Down);
    EXPECT_EQ(s.slider->focusedHandle(), s["Middle"]);
    // A Shift step is 20 points, so ten of them would carry Middle from 142 to 342. It stops where
    // its right edge meets High's left edge, at 282 - 16 = 266.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(s.slider.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(s["Middle"]->curRatio(), 266.0f / 284.0f, 1e-6);
    // A pressed handle takes the keys.
    s.drag("Low", 30.0);
    EXPECT_EQ(s.slider->focusedHandle(), s["Low"]);
}

TEST(MultiHandleSlider, PictureOfTheZoomSlider)
{
    ensureApplication();
    ZDMultiHandleSlider slider(QRect(0, 0, 300, 26));
    slider.addHandle("High", QPixmap(":/images/slider_pin.png"), 0.8f);
    slider.addHandle("Middle", QPixmap(":/images/slider_focus.png"), 0.5f);
    slider.addHandle("Low", QPixmap(":/images/slider_pin.png"), 0.2f);
    // Without this the widget would not paint its Window colour, and the grey set below would not
    // show behind the handles.
    slider.setAutoFillBackground(true);
    QPalette palette = slider.palette();
    palette.setColor(QPalette::Window, QColor(214, 214, 214));
    slider.setPalette(palette);
    const QImage shot = slider.grab().toImage();
    const QString path = QDir::temp().filePath("tavrel-zoom-slider.png");
    ASSERT_TRUE(shot.save(path));
    // The dark range between the pins and the white track outside it.
    EXPECT_EQ(shot.pixelColor(150 - 20, 13), QColor(62, 62, 65));
    EXPECT_EQ(shot.pixelColor(40, 13).lightness(), 255);
}

}  // namespace
