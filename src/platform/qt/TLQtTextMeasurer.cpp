/*
 * Builds a style from the font and line height cap, then reads the size off the cached layout for
 * it.
 */
#include "platform/qt/TLQtTextMeasurer.h"

#include "platform/qt/TLQtTextLayout.h"
#include "platform/qt/TLQtTextLayoutCache.h"

TLSize TLQtTextMeasurer::measure(const std::u16string& text, const TLFont& font, double maxWidth,
                                 double maxLineHeight) const
{
    TLTextStyle style;
    style.font = font;
    style.maxLineHeight = maxLineHeight;
    return TLQtTextLayoutCache::layout(text, style, maxWidth)->size();
}
