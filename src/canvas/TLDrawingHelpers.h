#pragma once

#include "canvas/TLHSVColor.h"
#include "canvas/TLRGBColor.h"
#include "platform/TLDrawColor.h"
#include "platform/TLPath.h"

class TLColor;

// Colour and path operations of the canvas drawing.
class TLDrawingHelpers {
public:
    // The model colour's red, green, blue and opacity.
    static TLDrawColor colorWithTLColor(const TLColor& color);
    static TLRGBColor rgbColorFromColor(const TLDrawColor& color);
    // Hue, saturation and value from the RGB fractions, each rounded half
    // away from zero in single precision.
    static TLHSVColor hsvColorFromRgbColor(const TLRGBColor& rgb);
    static TLHSVColor hsvColorFromColor(const TLDrawColor& color);
    // The colour of a hue, saturation and brightness (fractions of 0 to 1).
    static TLDrawColor colorWithHSV(double hue, double saturation, double brightness, double alpha);
    // The same hue, saturation and opacity with the brightness lowered by
    // step, never below 0.
    static TLDrawColor darkerColor(const TLDrawColor& color, double step);

    static double alpha(const TLDrawColor& color) { return color.alphaComponent(); }
    static double hue(const TLDrawColor& color) { return hsvColorFromColor(color).hueFraction; }
    static double saturation(const TLDrawColor& color) { return hsvColorFromColor(color).saturationFraction; }
    static double brightness(const TLDrawColor& color) { return hsvColorFromColor(color).valueFraction; }
    static double value(const TLDrawColor& color) { return brightness(color); }
    // Both of the layer's colour spaces, grey and RGB, have RGB components.
    static bool canProvideRGBComponents(const TLDrawColor&) { return true; }
    static double red(const TLDrawColor& color) { return color.redComponent(); }
    static double white(const TLDrawColor& color) { return color.redComponent(); }
    static double green(const TLDrawColor& color) { return color.greenComponent(); }
    static double blue(const TLDrawColor& color) { return color.blueComponent(); }

    // Sets the path's line width to width and returns the closed outline of
    // the path stroked so (butt ends, bevel joins): the band a hit test or
    // hover uses.
    static TLPath closedPathLineWidth(TLPath& path, float width);
};
