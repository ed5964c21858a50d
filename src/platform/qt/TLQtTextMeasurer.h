#pragma once

#include "platform/ITextMeasurer.h"

// Measures with the same layout that the Qt drawing surface draws with.
class TLQtTextMeasurer : public ITextMeasurer {
public:
    TLSize measure(const std::u16string& text, const TLFont& font, double maxWidth,
                   double maxLineHeight = 0.0) const override;
};
