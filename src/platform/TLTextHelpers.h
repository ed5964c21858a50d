#pragma once

#include <string>

#include "platform/ITextMeasurer.h"
#include "platform/TLFont.h"
#include "platform/TLRect.h"

// Moves text between the model's UTF-8 byte strings and the layer's UTF-16
// text, and measures text for the canvas.
class TLTextHelpers {
public:
    // UTF-8 to UTF-16; bytes that are not valid UTF-8 give the empty text.
    static std::u16string stringWithstring(const std::string& utf8);
    // UTF-16 to UTF-8, up to the first NUL; a lone surrogate is dropped.
    static std::string getstring(const std::u16string& text);

    // Width of the text on one unlimited line per paragraph.
    static double findWidthForFont(const ITextMeasurer& measurer, const std::u16string& text, const TLFont& font);
    // Height of the text wrapped at width: the larger of font size + 2 and
    // measured height + 1.
    static double findHeightForWidthandFont(const ITextMeasurer& measurer, const std::u16string& text, double width,
                                            const TLFont& font);
    // The leading part of the text that fits into rect when wrapped at its
    // width, cut in proportion to the heights; a cut that would split a
    // surrogate pair keeps one unit less.
    static std::u16string subStringThatFitsIntoWidthwithFont(const ITextMeasurer& measurer, const std::u16string& text,
                                                             const TLRect& rect, const TLFont& font);
};
