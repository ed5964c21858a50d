/*
 * Builds the canvas metrics from a style or from raw values and derives the height of a stack of
 * bar lines. Both ways in end in fromValues(), which checks each value by itself, so one bad value
 * does not discard the others.
 */
#include "canvas/TLCanvasMetrics.h"

#include <cmath>

#include "kernel/TLStyle.h"

namespace {

// Zero falls back as well, because a size may serve as a divisor.
float size(float value, float fallback) { return std::isfinite(value) && value > 0.0f ? value : fallback; }
// Zero is kept here: a margin may be absent.
float margin(float value, float fallback) { return std::isfinite(value) && value >= 0.0f ? value : fallback; }

}  // namespace

TLCanvasMetrics TLCanvasMetrics::fromStyle(const TLStyle& style)
{
    // All ten arguments are floats, so a swapped pair would still compile; keep the order of the
    // declaration.
    return fromValues(style.itemHeight(), style.itemVMargin(), style.itemHMargin(), style.projectVMargin(),
                      style.projectHMargin(), style.titleWidth(), style.itemPeriodWidth(), style.gridLineWidth(),
                      style.gridPeriodHeight(), style.gridPeriodVMargin());
}

TLCanvasMetrics TLCanvasMetrics::fromValues(float itemHeight, float itemVMargin, float itemHMargin,
                                            float projectVMargin, float projectHMargin, float titleWidth,
                                            float itemPeriodWidth, float gridLineWidth, float gridPeriodHeight,
                                            float gridPeriodVMargin)
{
    // The member initialisers of a fresh object are the fallbacks.
    const TLCanvasMetrics d;
    TLCanvasMetrics m;
    m.itemHeight = size(itemHeight, d.itemHeight);
    m.itemVMargin = margin(itemVMargin, d.itemVMargin);
    m.itemHMargin = margin(itemHMargin, d.itemHMargin);
    m.projectVMargin = margin(projectVMargin, d.projectVMargin);
    m.projectHMargin = margin(projectHMargin, d.projectHMargin);
    m.titleWidth = size(titleWidth, d.titleWidth);
    m.itemPeriodWidth = size(itemPeriodWidth, d.itemPeriodWidth);
    m.gridLineWidth = margin(gridLineWidth, d.gridLineWidth);
    m.gridPeriodHeight = size(gridPeriodHeight, d.gridPeriodHeight);
    m.gridPeriodVMargin = margin(gridPeriodVMargin, d.gridPeriodVMargin);
    return m;
}

float TLCanvasMetrics::heightForLines(int n) const
{
    // With the defaults, two lines take 3 * 8 + 2 * 44 = 112; no lines still take one margin, 8.
    return static_cast<float>(n + 1) * itemVMargin + static_cast<float>(n) * itemHeight;
}
