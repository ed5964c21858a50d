#pragma once

#include "platform/ITextMeasurer.h"

// A measurer with fixed metrics for tests: every UTF-16 unit is
// charWidthFactor * point size wide, every line lineHeightFactor * point
// size high (capped at the maximum line height when one is given). Lines
// break at "\n" and wherever the next unit would pass the width (at least
// one unit per line).
class TLFakeTextMeasurer : public ITextMeasurer {
public:
    explicit TLFakeTextMeasurer(double charWidthFactor = 0.5, double lineHeightFactor = 1.25)
        : m_charWidthFactor(charWidthFactor), m_lineHeightFactor(lineHeightFactor) {}

    TLSize measure(const std::u16string& text, const TLFont& font, double maxWidth,
                   double maxLineHeight = 0.0) const override;

    double charWidth(const TLFont& font) const { return m_charWidthFactor * font.pointSize(); }
    double lineHeight(const TLFont& font) const { return m_lineHeightFactor * font.pointSize(); }

    // How often measure() was called.
    int calls() const { return m_calls; }

private:
    double m_charWidthFactor;
    double m_lineHeightFactor;
    mutable int m_calls = 0;
};
