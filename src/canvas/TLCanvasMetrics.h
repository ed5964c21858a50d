#pragma once

class TLStyle;

// The style metrics the canvas lays out with, made safe to compute with:
// sizes that are not finite or not positive (ItemPeriodWidth, ItemHeight,
// TitleWidth, GridPeriodHeight) and margins or the grid line width that are
// not finite or negative take their defaults, so that no document can make
// the canvas divide by zero. The document's style itself is left as it is.
struct TLCanvasMetrics {
    float itemHeight = 44.0f;
    float itemVMargin = 8.0f;
    float itemHMargin = 5.0f;
    float projectVMargin = 15.0f;
    float projectHMargin = 10.0f;
    float titleWidth = 153.0f;
    float itemPeriodWidth = 150.0f;
    float gridLineWidth = 1.0f;
    float gridPeriodHeight = 37.0f;
    float gridPeriodVMargin = 20.0f;

    static TLCanvasMetrics fromStyle(const TLStyle& style);
    // The same from raw values in the style's order of metrics.
    static TLCanvasMetrics fromValues(float itemHeight, float itemVMargin, float itemHMargin, float projectVMargin,
                                      float projectHMargin, float titleWidth, float itemPeriodWidth,
                                      float gridLineWidth, float gridPeriodHeight, float gridPeriodVMargin);

    // Height of n lines of bars with a margin above, between and below.
    float heightForLines(int n) const;

    friend bool operator==(const TLCanvasMetrics&, const TLCanvasMetrics&) = default;
};
