/*
 * Converts colours between the drawing layer's components, whole-number RGB and whole-degree,
 * whole-percent HSV, and derives darker shades and stroke outlines. The methods are static and
 * share no state. A darker shade goes from components to HSV and back through colorWithHSV, so it
 * carries the rounding of whole degrees and percents.
 */
#include "canvas/TLDrawingHelpers.h"

#include <algorithm>
#include <cmath>

#include "kernel/TLColor.h"

TLDrawColor TLDrawingHelpers::colorWithTLColor(const TLColor& color)
{
    return TLDrawColor::rgb(color.red, color.green, color.blue, color.opacity);
}

TLRGBColor TLDrawingHelpers::rgbColorFromColor(const TLDrawColor& color)
{
    TLRGBColor rgb;
    rgb.redFraction = color.redComponent();
    rgb.greenFraction = color.greenComponent();
    rgb.blueFraction = color.blueComponent();
    // The cast truncates, so 0.5 gives 127; the HSV conversion reads the untruncated fractions
    // instead.
    rgb.red = static_cast<std::int32_t>(rgb.redFraction * 255.0);
    rgb.green = static_cast<std::int32_t>(rgb.greenFraction * 255.0);
    rgb.blue = static_cast<std::int32_t>(rgb.blueFraction * 255.0);
    return rgb;
}

TLHSVColor TLDrawingHelpers::hsvColorFromRgbColor(const TLRGBColor& rgb)
{
    // The arithmetic is in double; only the rounding is in float, so a
    // component such as 0.265 still gives the halfway value 26.5.
    const auto roundF = [](double v) { return std::round(static_cast<float>(v)); };
    const double r = rgb.redFraction;
    const double g = rgb.greenFraction;
    const double b = rgb.blueFraction;
    const double maxC = std::max({r, g, b});
    const double minC = std::min({r, g, b});
    TLHSVColor hsv;
    // For a grey, d would be 0 and divide the hue, so hue and saturation keep their 0. Otherwise
    // the largest component picks the branch: (0.2, 0.4, 0.6) gives -30 + 240 = 210 degrees,
    // saturation 67 and value 60.
    if (maxC != minC) {
        const double d = maxC - minC;
        float h;
        if (maxC == r) {
            // Rounded before the wrap, so -0.3 becomes 0 and -1 becomes 359; wrapping first could
            // round up to 360.
            h = roundF((g - b) * 60.0 / d);
            if (h < 0.0f)
                h += 360.0f;
        } else if (maxC == g) {
            h = roundF((b - r) * 60.0 / d + 120.0);
        } else {
            h = roundF((r - g) * 60.0 / d + 240.0);
        }
        hsv.hue = static_cast<std::int32_t>(h);
    }
    // Black would divide by zero here; its saturation stays 0.
    if (maxC != 0.0)
        hsv.saturation = static_cast<std::int32_t>(roundF((1.0 - minC / maxC) * 100.0));
    hsv.value = static_cast<std::int32_t>(roundF(maxC * 100.0));
    hsv.hueFraction = hsv.hue / 360.0;
    hsv.saturationFraction = hsv.saturation / 100.0;
    hsv.valueFraction = hsv.value / 100.0;
    return hsv;
}

TLHSVColor TLDrawingHelpers::hsvColorFromColor(const TLDrawColor& color)
{
    return hsvColorFromRgbColor(rgbColorFromColor(color));
}

TLDrawColor TLDrawingHelpers::colorWithHSV(double hue, double saturation, double brightness, double alpha)
{
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double v = std::clamp(brightness, 0.0, 1.0);
    // Hue is cyclic, so it wraps where the others clamp: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    double h = std::fmod(hue, 1.0);
    if (h < 0.0)
        h += 1.0;
    const double sector = h * 6.0;
    // Adding 1 to a tiny negative hue can round to exactly 1, giving sector 6; the remainder
    // brings it back to 0.
    const int i = static_cast<int>(std::floor(sector)) % 6;
    const double f = sector - std::floor(sector);
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    // Hue 210/360 with s 0.67 and v 0.6 gives sector 3.5, so case 3 returns about (0.2, 0.4, 0.6).
    switch (i) {
    case 0: return TLDrawColor::rgb(v, t, p, alpha);
    case 1: return TLDrawColor::rgb(q, v, p, alpha);
    case 2: return TLDrawColor::rgb(p, v, t, alpha);
    case 3: return TLDrawColor::rgb(p, q, v, alpha);
    case 4: return TLDrawColor::rgb(t, p, v, alpha);
    default: return TLDrawColor::rgb(v, p, q, alpha);
    }
}

TLDrawColor TLDrawingHelpers::darkerColor(const TLDrawColor& color, double step)
{
    const TLHSVColor hsv = hsvColorFromColor(color);
    // A negative step brightens; colorWithHSV clamps the result at 1.
    return colorWithHSV(hsv.hueFraction, hsv.saturationFraction, std::max(0.0, hsv.valueFraction - step),
                        color.alphaComponent());
}

TLPath TLDrawingHelpers::closedPathLineWidth(TLPath& path, float width)
{
    // The caller's path keeps this width afterwards.
    path.setLineWidth(width);
    return path.strokedOutline(width);
}
