/*
 * Checks two test doubles: a drawing surface that stores each call with a copy of the state in
 * force, and a text measurer that uses fixed sizes per unit instead of real fonts.
 */
#include <gtest/gtest.h>

#include "platform/testing/TLFakeTextMeasurer.h"
#include "platform/testing/TLRecordingSurface.h"

namespace {

using Kind = TLRecordingSurface::Kind;

TEST(TLRecordingSurface, RecordsCallsWithTheStateInForce)
{
    TLRecordingSurface s;
    s.setShadow({TLDrawColor::black().withAlpha(0.5), 4, 0, -3});
    s.setFillColor(TLDrawColor::rgb(1, 0, 0));
    s.saveState();
    s.translate(10, 20);
    s.scale(2, 2);
    // Scaled by the factor already set: 10 + 2 * 1 = 12 for tx.
    s.translate(1, 1);
    s.fillRect({0, 0, 5, 5});
    s.restoreState();
    s.setShadow(TLShadow::none());
    s.strokePath(TLPath::line({0, 0}, {1, 1}));
    s.drawText(u"Plan", {1, 2, 3, 4}, {});
    // It is still recorded, making two restore calls, but the depth stays at 0.
    s.restoreState();  // unmatched

    const auto drawn = s.drawingCalls();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].kind, Kind::FillRect);
    EXPECT_EQ(drawn[0].state.fillColor, TLDrawColor::rgb(1, 0, 0));
    EXPECT_TRUE(drawn[0].state.shadow.isVisible());
    EXPECT_DOUBLE_EQ(drawn[0].state.tx, 12);
    EXPECT_DOUBLE_EQ(drawn[0].state.sx, 2);
    EXPECT_FALSE(drawn[1].state.shadow.isVisible());
    EXPECT_DOUBLE_EQ(drawn[1].state.tx, 0);
    EXPECT_EQ(drawn[2].text, u"Plan");
    EXPECT_EQ(s.saveDepth(), 0u);
    EXPECT_EQ(s.callsOf(Kind::RestoreState).size(), 2u);
}

TEST(TLFakeTextMeasurer, WrapsByUnitsAndParagraphs)
{
    const TLFakeTextMeasurer m(0.5, 1.25);
    const TLFont font("HelveticaNeue", 10);  // 5 wide, 12.5 high
    struct Case {
        std::u16string text;
        double width, cap;
        TLSize size;
    };
    // At width 10 two units of 5 fit, so "abcd" takes two lines of 12.5. A non-zero cap limits the
    // line height: four lines of 10 make 40.
    const Case cases[] = {
        {u"", 100, 0, {0, 0}},
        {u"abcd", 100, 0, {20, 12.5}},
        {u"abcd", 10, 0, {10, 25}},
        {u"ab\ncdef", ITextMeasurer::unlimited, 0, {20, 25}},
        {u"abcd", 1, 10, {5, 40}},  // at least one unit per line
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.measure(c.text, font, c.width, c.cap), c.size);
}

}  // namespace
