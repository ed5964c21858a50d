/*
 * Works out text size by counting UTF-16 units paragraph by paragraph, without a real font.
 */
#include "platform/testing/TLFakeTextMeasurer.h"

#include <algorithm>
#include <cmath>

TLSize TLFakeTextMeasurer::measure(const std::u16string& text, const TLFont& font, double maxWidth,
                                   double maxLineHeight) const
{
    ++m_calls;
    if (text.empty())
        return {0.0, 0.0};
    const double cw = charWidth(font);
    double lh = lineHeight(font);
    if (maxLineHeight > 0.0)
        lh = std::min(lh, maxLineHeight);

    // With no width limit a paragraph stays on one line, however long.
    std::size_t perLine = text.size();
    if (cw > 0.0 && std::isfinite(maxWidth) && maxWidth < ITextMeasurer::unlimited)
        perLine = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(maxWidth / cw)));

    double widest = 0.0;
    std::size_t lines = 0;
    std::size_t start = 0;
    while (true) {
        // Without a further newline find() gives npos, which min() turns into the end of the text.
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        const std::size_t length = end - start;
        // Rounds up: 7 units at 3 per line take (7 + 2) / 3 = 3 lines. An empty paragraph still
        // takes one.
        const std::size_t paragraphLines = length == 0 ? 1 : (length + perLine - 1) / perLine;
        lines += paragraphLines;
        widest = std::max(widest, static_cast<double>(std::min(length, perLine)) * cw);
        if (end >= text.size())
            break;
        start = end + 1;
    }
    return {widest, static_cast<double>(lines) * lh};
}
