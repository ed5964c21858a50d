#pragma once

#include <limits>
#include <string>

#include "platform/TLFont.h"
#include "platform/TLSize.h"
#include "platform/TLTextStyle.h"

// Measures text as the drawing surface lays it out: lines from the top,
// wrapped at maxWidth by word (a word wider than a line anywhere); an
// infinite or largest-double width lays out every paragraph on one line.
// The result is the width of the widest line and the sum of the line
// heights; the empty text is (0, 0).
class ITextMeasurer {
public:
    static constexpr double unlimited = std::numeric_limits<double>::max();

    virtual ~ITextMeasurer() = default;
    virtual TLSize measure(const std::u16string& text, const TLFont& font, double maxWidth,
                           double maxLineHeight = 0.0) const = 0;
};
