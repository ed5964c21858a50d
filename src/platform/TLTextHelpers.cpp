/*
 * Converts text between UTF-8 and UTF-16 and answers size questions through the measurer passed
 * in, keeping no state. Cutting text to a rectangle builds on the wrapped height, so the margins
 * added there also decide when a text counts as too tall.
 */
#include "platform/TLTextHelpers.h"

#include <algorithm>
#include <cmath>

#include <boost/locale/encoding_errors.hpp>
#include <boost/locale/encoding_utf.hpp>

std::u16string TLTextHelpers::stringWithstring(const std::string& utf8)
{
    try {
        // The stop mode throws at the first invalid sequence, so no partly converted text is
        // returned.
        return boost::locale::conv::utf_to_utf<char16_t>(utf8.data(), utf8.data() + utf8.size(),
                                                         boost::locale::conv::stop);
    } catch (const boost::locale::conv::conversion_error&) {
        return {};
    }
}

std::string TLTextHelpers::getstring(const std::u16string& text)
{
    // Without a NUL, find returns npos, the largest size, and min turns it into the full length.
    const std::size_t end = std::min(text.find(u'\0'), text.size());
    return boost::locale::conv::utf_to_utf<char>(text.data(), text.data() + end, boost::locale::conv::skip);
}

double TLTextHelpers::findWidthForFont(const ITextMeasurer& measurer, const std::u16string& text, const TLFont& font)
{
    return measurer.measure(text, font, ITextMeasurer::unlimited).width;
}

double TLTextHelpers::findHeightForWidthandFont(const ITextMeasurer& measurer, const std::u16string& text,
                                                double width, const TLFont& font)
{
    const double measured = measurer.measure(text, font, width).height;
    return std::max(font.pointSize() + 2.0, measured + 1.0);
}

std::u16string TLTextHelpers::subStringThatFitsIntoWidthwithFont(const ITextMeasurer& measurer,
                                                                 const std::u16string& text, const TLRect& rect,
                                                                 const TLFont& font)
{
    const double h = static_cast<float>(findHeightForWidthandFont(measurer, text, rect.width, font));
    if (!(h > rect.height))
        return text;
    // The share kept equals the share of height available: 100 units measuring 40 high in a
    // rectangle 30 high keep 75. A zero or negative rectangle height keeps none.
    const double kept = std::trunc(static_cast<double>(text.size()) * rect.height / h);
    std::size_t count = kept > 0.0 ? static_cast<std::size_t>(kept) : 0;
    count = std::min(count, text.size());
    // Never keep the high half of a surrogate pair without its low half.
    if (count > 0 && count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF &&
        text[count] >= 0xDC00 && text[count] <= 0xDFFF)
        --count;
    return text.substr(0, count);
}
