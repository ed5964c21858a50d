/*
 * Checks the style's default values, its computed row heights and its stored form. The reading
 * tests put a JSON tree into a FakeContext, open the document object with beginRead, let TLStyle
 * read its "Style" member and close the scope again. A value that is absent, of the wrong type or
 * not allowed for the file's version must leave the default in place, so most checks compare with
 * a fresh style.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "FakeContext.h"
#include "kernel/TLColor.h"
#include "kernel/TLStyle.h"

namespace
{
void expectColor(const TLColor& c, float r, float g, float b, float a)
{
    // Compares without tolerance, so callers have to pass the exact float, such as 250.0f / 255,
    // and not a rounded decimal.
    EXPECT_EQ(c.red, r);
    EXPECT_EQ(c.green, g);
    EXPECT_EQ(c.blue, b);
    EXPECT_EQ(c.opacity, a);
}

nlohmann::json colorJson(double r, double g, double b, double a)
{
    // The channels sit one level down, in an object under "Color", which is the form the style's
    // colour members have in a file.
    return {{"Color", {{"Red", r}, {"Green", g}, {"Blue", b}, {"Opacity", a}}}};
}
}  // namespace

TEST(StyleModel, Defaults)
{
    TLStyle s;
    EXPECT_EQ(s.itemHeight(), 44.0f);
    EXPECT_EQ(s.itemVMargin(), 8.0f);
    EXPECT_EQ(s.itemHMargin(), 5.0f);
    EXPECT_EQ(s.projectVMargin(), 15.0f);
    EXPECT_EQ(s.projectHMargin(), 10.0f);
    EXPECT_EQ(s.titleWidth(), 153.0f);
    EXPECT_EQ(s.itemPeriodWidth(), 150.0f);
    EXPECT_EQ(s.gridLineWidth(), 1.0f);
    EXPECT_EQ(s.gridPeriodHeight(), 37.0f);
    EXPECT_EQ(s.gridPeriodVMargin(), 20.0f);
    expectColor(s.colorGrid(), 250.0f / 255, 250.0f / 255, 250.0f / 255, 1);
    expectColor(s.colorGrid2nd(), 1, 1, 1, 1);
    expectColor(s.colorPeriod(), 30.0f / 255, 175.0f / 255, 247.0f / 255, 1);
    expectColor(s.periodBackground(), 1, 1, 1, 1);
    expectColor(s.colorPeriodInner(), 155.0f / 255, 222.0f / 255, 1, 1);
    expectColor(s.colorPeriodTitle(), 24.0f / 255, 132.0f / 255, 186.0f / 255, 1);
    expectColor(s.colorToday(), 247.0f / 255, 252.0f / 255, 0, 0.38f);
    expectColor(s.colorTodayBorder(), 252.0f / 255, 146.0f / 255, 0, 0.38f);
    expectColor(s.colorGridFrame(), 0.5f, 0.5f, 0.5f, 0.5f);
    expectColor(s.documentBackgroundColor(), 1, 1, 1, 1);
    expectColor(s.colorItemOutline(), 1, 1, 1, 1);
}

TEST(StyleModel, HeightForLines)
{
    TLStyle s;
    // The expected heights follow from the defaults as (44 + 8) * lines + 8, so two lines give
    // 112. For INT32_MAX the exact result is 44 below 52 * 2^31, but floats of that size are 8192
    // apart, so it rounds to that product.
    EXPECT_EQ(s.heightForLines(0), 8.0f);
    EXPECT_EQ(s.heightForLines(1), 60.0f);
    EXPECT_EQ(s.heightForLines(2), 112.0f);
    // The largest count must not overflow on its way to points.
    EXPECT_EQ(s.heightForLines(INT32_MAX), 52.0f * 2147483648.0f);
}

TEST(StyleModel, WrittenFormAndRoundTrip)
{
    FakeContext ctx;
    ctx.beginWrite(ISerializable::Document, TLScopeKind_Object);
    TLStyle written;
    EXPECT_TRUE(written.serialize(&ctx));
    ctx.endWrite();
    EXPECT_EQ(ctx.depth(), 0u);

    const nlohmann::json& style = ctx.root["Style"];
    EXPECT_EQ(style.size(), 19u);  // ten metrics, nine colours; frame and outline never
    EXPECT_EQ(style["ItemHeight"], 44.0);
    // The float is widened to double when written, and 0.38f widened is not the double 0.38, hence
    // the cast.
    EXPECT_EQ(style["ColorToday"]["Color"]["Opacity"], static_cast<double>(0.38f));
    EXPECT_FALSE(style.contains("ColorGridFrame"));

    // Change every stored value in the tree and read it into a fresh style.
    nlohmann::json& s = ctx.root["Style"];
    // Just two of the ten metrics are changed; the title width, still at 153 in the file, is
    // checked further down.
    s["ItemHeight"] = 30.0;
    s["GridPeriodVMargin"] = 11.0;
    // The four channel values differ, so swapped channels are noticed, and they are exact in
    // binary, so the way from double to float does not round them.
    for (const char* key : {"ColorGrid", "ColorGrid_2nd", "PeriodBackground", "ColorPeriod",
                            "ColorPeriodTitle", "ColorPeriodInner", "ColorToday",
                            "ColorTodayBorder", "DocumentBackgroundColor"})
        s[key] = colorJson(0.25, 0.5, 0.75, 0.125);
    // Sets the context back so that the tree just written can be read from its start.
    ctx.rewind();
    TLStyle read;
    ASSERT_TRUE(ctx.beginRead(ISerializable::Document));
    EXPECT_TRUE(read.deserialize(&ctx));
    ctx.endRead();
    EXPECT_EQ(ctx.depth(), 0u);
    EXPECT_EQ(read.itemHeight(), 30.0f);
    EXPECT_EQ(read.gridPeriodVMargin(), 11.0f);
    EXPECT_EQ(read.titleWidth(), 153.0f);
    for (const TLColor* c : {&read.colorGrid(), &read.colorGrid2nd(), &read.periodBackground(),
                             &read.colorPeriod(), &read.colorPeriodTitle(),
                             &read.colorPeriodInner(), &read.colorToday(),
                             &read.colorTodayBorder(), &read.documentBackgroundColor()})
        expectColor(*c, 0.25f, 0.5f, 0.75f, 0.125f);
    // The frame colour is not part of the stored form, so it keeps its default.
    expectColor(read.colorGridFrame(), 0.5f, 0.5f, 0.5f, 0.5f);
}

TEST(StyleModel, VersionGates)
{
    // Which colours a file of each version may set; the rest keep defaults.
    struct
    {
        int version;
        // Each flag covers two colours that open together: from version 3, 4 and 5 on,
        // respectively.
        bool todayBorderAndBackground, periodBackgroundAndInner, grid2ndAndTitle;
    } cases[] = {
        {-1, false, false, false}, {1, false, false, false},
        {2, false, false, false},  {3, true, false, false}, {4, true, true, false},
        {5, true, true, true},    {7, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        FakeContext ctx;
        ctx.version = c.version;
        // Puts the same nine colours into the file at each version, so a colour that keeps its
        // default does so because of the version and not because it is missing.
        for (const char* key : {"ColorGrid", "ColorGrid_2nd", "PeriodBackground", "ColorPeriod",
                                "ColorPeriodTitle", "ColorPeriodInner", "ColorToday",
                                "ColorTodayBorder", "DocumentBackgroundColor"})
            ctx.root["Style"][key] = colorJson(0.5, 0.5, 0.5, 0.5);
        TLStyle s;
        const TLStyle def;
        ASSERT_TRUE(ctx.beginRead(ISerializable::Document));
        EXPECT_TRUE(s.deserialize(&ctx));
        ctx.endRead();
        const TLColor half(0.5f, 0.5f, 0.5f, 0.5f);
        // These three have no gate and are read at every version in the table, even -1.
        EXPECT_EQ(s.colorGrid(), half);
        EXPECT_EQ(s.colorPeriod(), half);
        EXPECT_EQ(s.colorToday(), half);
        // An open gate must give the file's colour, a closed one the default from `def`. The two
        // differ for the six gated colours, so neither result can pass for the other.
        auto expectGated = [&](const TLColor& got, const TLColor& dflt, bool open) {
            EXPECT_EQ(got, open ? half : dflt);
        };
        expectGated(s.colorTodayBorder(), def.colorTodayBorder(), c.todayBorderAndBackground);
        expectGated(s.documentBackgroundColor(), def.documentBackgroundColor(),
                    c.todayBorderAndBackground);
        expectGated(s.periodBackground(), def.periodBackground(), c.periodBackgroundAndInner);
        expectGated(s.colorPeriodInner(), def.colorPeriodInner(), c.periodBackgroundAndInner);
        expectGated(s.colorGrid2nd(), def.colorGrid2nd(), c.grid2ndAndTitle);
        expectGated(s.colorPeriodTitle(), def.colorPeriodTitle(), c.grid2ndAndTitle);
    }
}

TEST(StyleModel, MissingOrBadValuesKeepDefaults)
{
    FakeContext ctx;
    ctx.root = nlohmann::json::object();
    // A null, a string where a number belongs and a number where an object belongs. Each is
    // skipped without failing the read.
    ctx.root["Style"] = {{"ItemHeight", nullptr}, {"TitleWidth", "wide"}, {"ColorGrid", 3}};
    TLStyle s;
    ASSERT_TRUE(ctx.beginRead(ISerializable::Document));
    EXPECT_TRUE(s.deserialize(&ctx));
    ctx.endRead();
    EXPECT_EQ(ctx.depth(), 0u);
    EXPECT_EQ(s.itemHeight(), 44.0f);
    EXPECT_EQ(s.titleWidth(), 153.0f);
    EXPECT_EQ(s.colorGrid(), TLStyle().colorGrid());

    // No "Style" at all reads as the defaults.
    FakeContext empty;
    empty.root = nlohmann::json::object();
    TLStyle d;
    ASSERT_TRUE(empty.beginRead(ISerializable::Document));
    EXPECT_TRUE(d.deserialize(&empty));
    empty.endRead();
    EXPECT_EQ(d.itemHeight(), 44.0f);

    // Inside an array there is no member to enter.
    FakeContext arr;
    arr.root = nlohmann::json::array();
    ASSERT_TRUE(arr.beginRead(ISerializable::Document));
    EXPECT_FALSE(d.deserialize(&arr));
    // Unlike the style, a colour reports success inside an array and keeps the channels it had.
    TLColor c(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(c.deserialize(&arr));
    EXPECT_EQ(c, TLColor(0.1f, 0.2f, 0.3f, 0.4f));
    arr.endRead();
    EXPECT_EQ(arr.depth(), 0u);
}
