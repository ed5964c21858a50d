/*
 * Checks the colour, outline and style-to-metrics helpers the canvas draws with. Colours go in as
 * fractions from 0 to 1 and come back as whole-number HSV or RGB breakdowns, as single components,
 * or as new colours made darker or rebuilt from HSV. The expected values are worked out by hand,
 * so they pin the rounding as well as the formulas. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "canvas/TLDrawingHelpers.h"
#include "kernel/TLColor.h"
#include "kernel/TLStyle.h"
#include "canvas/TLCanvasMetrics.h"

namespace {

TEST(DrawingHelpers, HsvBreakdownIsQuantisedWithItsOwnRounding)
{
    struct Case {
        double r, g, b;
        int hue, saturation, value;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 100, 100},
        {0, 0, 1, 240, 100, 100},
        {0, 1, 0, 120, 100, 100},
        {0.5, 0.5, 0.5, 0, 0, 50},
        {1, 0, 0.5, 330, 100, 100},     // -30 + 360
        {0, 0, 0, 0, 0, 0},             // black: no division by zero
        {1, 0.375, 0, 23, 100, 100},    // 22.5 rounds away from zero
        {1, 0, 0.125, 352, 100, 100},   // -7.5 rounds to -8
        {1, 0.875, 0.875, 0, 13, 100},  // saturation 12.5
        {0.125, 0.125, 0.125, 0, 0, 13},
        // Halfway in exact arithmetic, just below it once the components are floats.
        {0.265, 0.265, 0.265, 0, 0, 27},
        {17 / 255.0, 9 / 255.0, 10 / 255.0, 352, 47, 7},  // hue -7.5
        {19 / 255.0, 21 / 255.0, 40 / 255.0, 234, 53, 16}, // saturation 52.5
    };
    for (const Case& c : cases) {
        const TLHSVColor hsv = TLDrawingHelpers::hsvColorFromColor(TLDrawColor::rgb(c.r, c.g, c.b));
        EXPECT_EQ(hsv.hue, c.hue) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(hsv.saturation, c.saturation) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(hsv.value, c.value) << c.r << "," << c.g << "," << c.b;
        // The fractions come from the rounded whole numbers, not from the raw input: a hue of 22.5
        // degrees gives 23 / 360, not 22.5 / 360.
        EXPECT_DOUBLE_EQ(hsv.hueFraction, c.hue / 360.0);
        EXPECT_DOUBLE_EQ(hsv.saturationFraction, c.saturation / 100.0);
        EXPECT_DOUBLE_EQ(hsv.valueFraction, c.value / 100.0);
    }
}

TEST(DrawingHelpers, RgbBreakdownTruncatesAndGreyHasThreeEqualComponents)
{
    // Components are cut off, not rounded: 0.999 * 255 = 254.745 gives 254, 127.5 gives 127 and
    // 0.51 gives 0. The fraction beside them keeps the input unchanged.
    const TLRGBColor rgb = TLDrawingHelpers::rgbColorFromColor(TLDrawColor::rgb(0.999, 0.5, 0.002));
    EXPECT_EQ(rgb.red, 254);
    EXPECT_EQ(rgb.green, 127);
    EXPECT_EQ(rgb.blue, 0);
    EXPECT_DOUBLE_EQ(rgb.redFraction, 0.999);

    const TLDrawColor grey = TLDrawColor::grey(0.8, 0.5);
    EXPECT_DOUBLE_EQ(TLDrawingHelpers::white(grey), 0.8);
    EXPECT_DOUBLE_EQ(TLDrawingHelpers::green(grey), 0.8);
    EXPECT_DOUBLE_EQ(TLDrawingHelpers::blue(grey), 0.8);
    EXPECT_DOUBLE_EQ(TLDrawingHelpers::alpha(grey), 0.5);
    EXPECT_DOUBLE_EQ(TLDrawingHelpers::brightness(grey), 0.8);
}

TEST(DrawingHelpers, ModelColourKeepsItsComponents)
{
    // 0.38 has no exact float form, so the expected opacity is the float widened to double. The
    // other three components are exact in both types.
    const TLDrawColor c = TLDrawingHelpers::colorWithTLColor(TLColor(0.25f, 0.5f, 0.75f, 0.38f));
    EXPECT_EQ(c, TLDrawColor::rgb(0.25, 0.5, 0.75, static_cast<double>(0.38f)));
}

TEST(DrawingHelpers, DarkerKeepsHueSaturationAndOpacityAndStopsAtBlack)
{
    struct Case {
        TLDrawColor color;
        double step;
        TLDrawColor expected;
    };
    // The step comes off the HSV value: orange (1, 0.5, 0) has value 1, so a step of 0.5 halves
    // each component. In the third case 0.02 - 0.03 would be negative, and the result stays at
    // black.
    const Case cases[] = {
        {TLDrawColor::rgb(1, 0, 0, 0.5), 0.1, TLDrawColor::rgb(0.9, 0, 0, 0.5)},
        {TLDrawColor::rgb(0, 0, 0.5), 0.06, TLDrawColor::rgb(0, 0, 0.44)},
        {TLDrawColor::rgb(0.02, 0.01, 0.0), 0.03, TLDrawColor::rgb(0, 0, 0)},
        {TLDrawColor::grey(0.5), 0.1, TLDrawColor::rgb(0.4, 0.4, 0.4)},
        {TLDrawColor::rgb(1, 0.5, 0), 0.5, TLDrawColor::rgb(0.5, 0.25, 0)},
    };
    for (const Case& c : cases) {
        const TLDrawColor d = TLDrawingHelpers::darkerColor(c.color, c.step);
        // The tolerance is a little over half a percent, the most that rounding to whole percents
        // can shift a value.
        EXPECT_NEAR(d.redComponent(), c.expected.redComponent(), 0.006);
        EXPECT_NEAR(d.greenComponent(), c.expected.greenComponent(), 0.006);
        EXPECT_NEAR(d.blueComponent(), c.expected.blueComponent(), 0.006);
        EXPECT_GE(d.redComponent(), 0.0);
        EXPECT_DOUBLE_EQ(d.alphaComponent(), c.color.alphaComponent());
    }
}

TEST(DrawingHelpers, HsvBackToRgbAroundTheCircle)
{
    // Steps of 15 degrees land on each 60-degree sector border and on points between them. 360 is
    // left out because it is the same angle as 0.
    for (int hue = 0; hue < 360; hue += 15) {
        const TLDrawColor c = TLDrawingHelpers::colorWithHSV(hue / 360.0, 0.6, 0.9, 1);
        const TLHSVColor hsv = TLDrawingHelpers::hsvColorFromColor(c);
        EXPECT_EQ(hsv.hue, hue);
        EXPECT_EQ(hsv.saturation, 60);
        EXPECT_EQ(hsv.value, 90);
    }
}

TEST(DrawingHelpers, ClosedOutlineOfALine)
{
    TLPath line = TLPath::line({0, 0}, {100, 0});
    // The call also sets the width on the path passed in, which is why line is not const. The
    // outline reaches half the width to each side, y from -5 to 5, and adds nothing beyond the
    // ends, so x stays within 0 to 100.
    const TLPath outline = TLDrawingHelpers::closedPathLineWidth(line, 10.0f);
    EXPECT_EQ(line.lineWidth(), 10.0);
    const auto parts = outline.flattened();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].closed);
    const TLRect b = outline.bounds();
    EXPECT_NEAR(b.x, 0, 1e-9);
    EXPECT_NEAR(b.y, -5, 1e-9);
    EXPECT_NEAR(b.width, 100, 1e-9);
    EXPECT_NEAR(b.height, 10, 1e-9);
}

TEST(CanvasMetrics, FromTheDefaultStyle)
{
    // Default-constructed metrics and those read from a default style have to agree, so a default
    // changed in one place must be changed in the other.
    EXPECT_EQ(TLCanvasMetrics::fromStyle(TLStyle()), TLCanvasMetrics());
}

}  // namespace
