/*
 * Checks the conversions between UTF-8 and UTF-16, and the measuring and cutting of text. The fake
 * measurer makes each unit a fixed fraction of the font size wide and each line a fixed multiple
 * of it high, so the expected numbers can be worked out by hand and do not depend on installed
 * fonts.
 */
#include <gtest/gtest.h>

#include "platform/TLTextHelpers.h"
#include "platform/testing/TLFakeTextMeasurer.h"

namespace {

TEST(TLTextHelpers, DecodesUtf8AndRejectsInvalidBytes)
{
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    // One bad byte empties the whole result: "ab\xFF" does not give "ab". The literals are split
    // after \xBC because the b and e of "ber" are hex digits and would be read as part of the
    // escape.
    const Case cases[] = {
        {"", u""},
        {"Plan", u"Plan"},
        {"\xC3\xBC" "ber", u"\u00FCber"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},        // a surrogate pair
        {"ab\xFF", u""},                            // not UTF-8
        {"\xC0\xAF", u""},                          // overlong
        {"\xED\xA0\x80", u""},                      // encoded surrogate
        {"\xE2\x82", u""},                          // cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLTextHelpers::stringWithstring(c.bytes), c.text) << c.bytes;
}

TEST(TLTextHelpers, EncodesUpToTheFirstNul)
{
    EXPECT_EQ(TLTextHelpers::getstring(u"\u00FCber\U0001F600"), "\xC3\xBC" "ber\xF0\x9F\x98\x80");
    // The explicit length keeps the text after the NUL; built from the bare literal, the string
    // would end at "ab" and the case would test nothing.
    EXPECT_EQ(TLTextHelpers::getstring(std::u16string(u"ab\0cd", 5)), "ab");
    EXPECT_EQ(TLTextHelpers::getstring(u""), "");
}

TEST(TLTextHelpers, HeightHasItsMinimumAndWidthIsUnlimited)
{
    const TLFakeTextMeasurer m(0.5, 1.25);
    const TLFont font("HelveticaNeue-Bold", 12);  // 6 wide, 15 high per unit
    // The height is the measured one plus 1, but at least 14: one line gives 15 + 1 = 16, two
    // lines give 30 + 1 = 31, and empty text gets the minimum.
    EXPECT_DOUBLE_EQ(TLTextHelpers::findHeightForWidthandFont(m, u"", 100, font), 14.0);
    EXPECT_DOUBLE_EQ(TLTextHelpers::findHeightForWidthandFont(m, u"abc", 100, font), 16.0);
    // 20 units at 60 points wide: two lines.
    EXPECT_DOUBLE_EQ(TLTextHelpers::findHeightForWidthandFont(m, std::u16string(20, u'x'), 60, font), 31.0);
    // No wrapping and no extra point for widths: 1000 units of 6 give 6000.
    EXPECT_DOUBLE_EQ(TLTextHelpers::findWidthForFont(m, std::u16string(1000, u'x'), font), 6000.0);
    EXPECT_DOUBLE_EQ(TLTextHelpers::findWidthForFont(m, u"", font), 0.0);
}

TEST(TLTextHelpers, CutIsProportionalToTheHeights)
{
    // One line 39 high: the wrapped height is 40.
    const TLFakeTextMeasurer m(0.01, 3.0);
    const TLFont font("HelveticaNeue-Bold", 13);
    const std::u16string text(100, u'a');
    struct Case {
        double rectHeight;
        std::size_t kept;
    };
    // The count kept is 100 * height / 40, rounded down and capped at the whole text: 39.9 gives
    // 99.75, so 99, and 0.3 gives 0.75, so none.
    const Case cases[] = {{10, 25}, {39.9, 99}, {40, 100}, {100, 100}, {0, 0}, {0.3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TLTextHelpers::subStringThatFitsIntoWidthwithFont(m, text, {0, 0, 500, c.rectHeight}, font).size(),
                  c.kept)
            << c.rectHeight;
}

TEST(TLTextHelpers, CutNeverSplitsASurrogatePair)
{
    const TLFakeTextMeasurer m(0.01, 3.0);
    const TLFont font("HelveticaNeue-Bold", 13);
    // 24 units, then a pair at units 24 and 25, then more.
    std::u16string text(24, u'a');
    text += u"\U0001F600";
    text += std::u16string(74, u'b');
    ASSERT_EQ(text.size(), 100u);
    // The proportional cut alone would keep 25 units and end on the first half of the pair, so it
    // has to step back to 24.
    const auto cut = TLTextHelpers::subStringThatFitsIntoWidthwithFont(m, text, {0, 0, 500, 10}, font);
    EXPECT_EQ(cut, std::u16string(24, u'a'));
    EXPECT_FALSE(TLTextHelpers::getstring(cut).empty());
}

}  // namespace
