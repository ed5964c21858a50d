/*
 * Exercises Qt text handling from font choice through measuring, wrapping and cutting to painting.
 * The measuring tests mostly use loose bounds, because exact widths depend on the fonts the
 * machine resolves. The drawing tests paint onto a white image through a TLQtSurface and then
 * examine the rectangle of ink left behind, which ties the painted result to the requested
 * rectangle or to the measured size. The last test sets cached layouts against newly built ones.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "QtTestSupport.h"
#include "platform/TLTextHelpers.h"
#include "platform/qt/TLQtFonts.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextLayout.h"
#include "platform/qt/TLQtTextLayoutCache.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

// The GUI application has to exist before fonts are resolved or text is painted, so it is set up
// once ahead of the first test. The measurer is a plain member, and gtest builds a new fixture
// object for each test.
class QtText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureGuiApplication(); }
    TLQtTextMeasurer measurer;
};

const std::u16string kLong = u"Prepare the quarterly release plan with every team and check the budget twice";

TEST_F(QtText, FontsMapToAHelveticaLikeFamilyAtPixelSizes)
{
    struct Case {
        const char* name;
        double size;
        int weight;
    };
    const Case cases[] = {{"HelveticaNeue", 11, QFont::Normal},
                          {"HelveticaNeue-Bold", 14, QFont::Bold},
                          {"HelveticaNeue-Medium", 13, QFont::Medium},
                          {"Helvetica", 12, QFont::Normal}};
    for (const Case& c : cases) {
        const QFont font = TLQtFonts::fontFor(TLFont(c.name, c.size));
        // The sizes in the table are whole numbers, so the cast to int loses nothing.
        EXPECT_EQ(font.pixelSize(), static_cast<int>(c.size)) << c.name;
        EXPECT_EQ(font.weight(), c.weight) << c.name;
        const QFontInfo info(font);
        // QFontInfo reports the family actually resolved, which depends on the installed fonts, so
        // several substitutes are accepted here.
        EXPECT_TRUE(info.family().contains("Heros") || info.family().contains("Helvetica") ||
                    info.family().contains("Sans"))
            << c.name << " -> " << info.family().toStdString();
    }
    EXPECT_TRUE(TLQtFonts::familiesFor("HelveticaNeue-Bold").contains("TeX Gyre Heros"));
}

TEST_F(QtText, MeasuresLikeTheFormulasSay)
{
    const TLFont bold("HelveticaNeue-Bold", 14);
    EXPECT_GE(TLTextHelpers::findHeightForWidthandFont(measurer, u"", 100, TLFont("HelveticaNeue", 12)), 14.0);
    const double oneLine = TLTextHelpers::findHeightForWidthandFont(measurer, u"Plan", 500, bold);
    EXPECT_GE(oneLine, 16.0);
    EXPECT_LT(oneLine, 30.0);
    const double width = TLTextHelpers::findWidthForFont(measurer, kLong, bold);
    EXPECT_GT(width, 400.0);
    // Both strings have four characters, so a measurer that merely counted characters would fail
    // here.
    EXPECT_GT(TLTextHelpers::findWidthForFont(measurer, u"WWWW", bold),
              TLTextHelpers::findWidthForFont(measurer, u"iiii", bold));
    // Wrapped at a quarter of its width it takes at least four lines.
    const double wrapped = TLTextHelpers::findHeightForWidthandFont(measurer, kLong, width / 4, bold);
    // One unit per line and a further half are allowed as slack: with a oneLine of 17 the wrapped
    // text must reach 4 * 16 - 0.5 = 63.5.
    EXPECT_GE(wrapped, 4 * (oneLine - 1) - 0.5);
    // Bold is wider than regular.
    EXPECT_GT(width, TLTextHelpers::findWidthForFont(measurer, kLong, TLFont("HelveticaNeue", 14)));
}

TEST_F(QtText, CutKeepsTheLeadingPartThatFits)
{
    const TLFont bold("HelveticaNeue-Bold", 14);
    const TLRect rect(0, 0, 120, 19);
    const std::u16string cut = TLTextHelpers::subStringThatFitsIntoWidthwithFont(measurer, kLong, rect, bold);
    EXPECT_LT(cut.size(), kLong.size());
    EXPECT_GT(cut.size(), 0u);
    // The cut must be an exact prefix, with no ellipsis or other mark added at its end.
    EXPECT_EQ(kLong.substr(0, cut.size()), cut);
    EXPECT_EQ(TLTextHelpers::subStringThatFitsIntoWidthwithFont(measurer, u"Plan", {0, 0, 120, 40}, bold), u"Plan");
}

TEST_F(QtText, DrawnTextStaysInItsRectangle)
{
    QImage image = whiteImage(300, 200);
    const TLRect rect(40, 30, 120, 40);
    {
        // The inner block ends the painter before inkBounds reads the image.
        QPainter painter(&image);
        TLQtSurface surface(painter);
        TLTextStyle style;
        style.font = TLFont("HelveticaNeue-Bold", 14);
        style.alignment = TLTextAlignment::Center;
        surface.drawText(kLong, rect, style);
    }
    const QRect ink = inkBounds(image, 10);
    // A null QRect has its right and bottom edges at -1, which would satisfy the upper limits
    // below, so an unpainted image has to stop the test here.
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.left(), 40);
    EXPECT_GE(ink.top(), 30);
    // QRect edges are inclusive: a rectangle starting at 40 and 120 wide has 159 as its last
    // column, and one starting at 30 and 40 high has 69 as its last row.
    EXPECT_LE(ink.right(), 159);
    EXPECT_LE(ink.bottom(), 69);
    // Centred: roughly as much room on the left as on the right.
    EXPECT_NEAR(ink.left() - 40, 159 - ink.right(), 20);
}

TEST_F(QtText, LineHeightCapHoldsInMeasureAndDrawing)
{
    const TLFont font("HelveticaNeue-Bold", 14);
    const std::u16string three = u"Ag\nAg\nAg";
    const TLSize natural = measurer.measure(three, font, 500);
    // The fourth argument caps the line height. A width of 500 leaves room for each short line, so
    // the two newlines alone make the three lines, and the capped height is exactly 39.
    const TLSize capped = measurer.measure(three, font, 500, 13);
    EXPECT_GT(natural.height, 3 * 13.0);
    EXPECT_DOUBLE_EQ(capped.height, 3 * 13.0);

    auto drawn = [&](double cap) {
        QImage image = whiteImage(200, 200);
        QPainter painter(&image);
        TLQtSurface surface(painter);
        TLTextStyle style;
        style.font = font;
        style.maxLineHeight = cap;
        surface.drawText(three, {10, 10, 180, 180}, style);
        return image;
    };
    // A cap of 0 stands for the uncapped drawing that the capped one is compared with.
    const QRect loose = inkBounds(drawn(0));
    const QRect tight = inkBounds(drawn(13));
    // The last line's descender sits at the bottom of three capped lines.
    EXPECT_LE(tight.bottom(), 10 + 39);
    // Capped lines start at 10, 23 and 36, so ink below 36 shows that the third line was really
    // drawn and not dropped to meet the limit above.
    EXPECT_GT(tight.bottom(), 10 + 26);
    EXPECT_LT(tight.height(), loose.height());
}

TEST_F(QtText, MeasuredSizeHoldsTheDrawnText)
{
    const TLFont font("HelveticaNeue", 11);
    const std::u16string text = u"Weekly review\nwith notes";
    const TLSize size = measurer.measure(text, font, ITextMeasurer::unlimited);
    QImage image = whiteImage(300, 100);
    {
        QPainter painter(&image);
        TLQtSurface surface(painter);
        TLTextStyle style;
        style.font = font;
        // One more point each way than measured: nothing is cut.
        surface.drawText(text, {20, 20, 300, 100}, style);
    }
    const QRect ink = inkBounds(image, 10);
    // The text is drawn into a 300 by 100 rectangle, not into its measured size, so a measurement
    // that is too small shows up as ink past this limit. A measured width of 61.3 allows ink up to
    // 20 + 62 + 1 = 83.
    EXPECT_LE(ink.right(), 20 + static_cast<int>(std::ceil(size.width)) + 1);
    EXPECT_LE(ink.bottom(), 20 + static_cast<int>(std::ceil(size.height)) + 1);
}

// Layouts kept for reuse answer for exactly what they were made for: the
// same text in another font, size, width, alignment, line break or line
// height cap is laid out anew, so each answer equals a fresh layout's.
TEST_F(QtText, KeptLayoutsFollowEveryPartOfTheStyle)
{
    const std::u16string text = u"Item 12 with a longer title";
    TLTextStyle base;
    base.font = TLFont("HelveticaNeue", 12.0);
    // Collects 24 requests, six styles at each of four widths. Going back to base between changes
    // makes each variant differ from it in a single property, so a cache key that ignored that
    // property would hand back the wrong layout.
    std::vector<std::pair<TLTextStyle, double>> asked;
    for (const double width : {40.0, 80.0, 300.0, 1.0e9}) {
        TLTextStyle s = base;
        asked.emplace_back(s, width);
        s.font = TLFont("HelveticaNeue-Bold", 12.0);
        asked.emplace_back(s, width);
        s.font = TLFont("HelveticaNeue", 9.0);
        asked.emplace_back(s, width);
        s = base;
        s.alignment = TLTextAlignment::Center;
        asked.emplace_back(s, width);
        s = base;
        s.lineBreak = TLLineBreak::CharWrap;
        asked.emplace_back(s, width);
        s = base;
        s.maxLineHeight = 9.0;
        asked.emplace_back(s, width);
    }
    // Twice over: the second round answers from what the first kept.
    for (int round = 0; round < 2; ++round)
        for (const auto& [style, width] : asked) {
            // Built directly instead of through the cache, so it serves as the reference in both
            // rounds.
            const TLQtTextLayout fresh(text, style, width);
            const auto kept = TLQtTextLayoutCache::layout(text, style, width);
            EXPECT_EQ(kept->size().width, fresh.size().width) << style.font.name() << " at " << width;
            EXPECT_EQ(kept->size().height, fresh.size().height) << style.font.name() << " at " << width;
            EXPECT_EQ(kept->lineCount(), fresh.lineCount()) << style.font.name() << " at " << width;
        }
    // Compares the returned pointers, not sizes: two equal requests must share one kept layout.
    EXPECT_EQ(TLQtTextLayoutCache::layout(text, base, 80.0), TLQtTextLayoutCache::layout(text, base, 80.0));
}

}  // namespace
