/*
 * Pins down the text that ISerializable::propName returns for a numeric code. A code is a position
 * in the expected table, so an entry added or moved in the middle shifts those after it and fails
 * the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/ISerializable.h"

TEST(PropertyKeys, EveryCodeHasItsKey)
{
    const std::vector<std::string> expected = {
        "StartDate", "FinishDate", "ProjectsArray", "Title", "ItemsArray", "Notes", "Complete",
        "TitleWidth", "ItemHeight", "ItemVMargin", "ItemHMargin", "ProjectVMargin",
        "ProjectHMargin", "ItemPeriodWidth", "GridLineWidth", "GridPeriodHeight",
        "GridPeriodVMargin", "Red", "Green", "Blue", "Opacity", "Color", "Document", "Project",
        "Item", "Style", "ItemsGraph", "Connection", "ConnectionFrom", "ConnectionTo",
        "Connections", "ColorGrid", "ColorGrid_2nd", "PeriodBackground", "ColorPeriod",
        "ColorPeriodInner", "ColorPeriodTitle", "ColorToday", "ColorTodayBorder", "FormatVersion",
        "AppVersion", "ID", "DocumentBackgroundColor", "", "PasteboardType", "BacklogList",
        "BacklogItem", "Priority", "Date", "OwnerID"};
    // A lost comma would silently join two neighbouring literals into one entry; the count catches
    // that before the comparison.
    ASSERT_EQ(expected.size(), 50u);
    for (size_t code = 0; code < expected.size(); ++code)
        EXPECT_EQ(ISerializable::propName(static_cast<int64_t>(code)), expected[code]) << code;
}

TEST(PropertyKeys, CodesWithoutKey)
{
    // Includes codes past the table, negative ones and both ends of the 64-bit range. 0x100000000
    // has only zeros in its low 32 bits, so a code cut to 32 bits would turn into 0 and find
    // "StartDate".
    for (int64_t code : {int64_t{43}, int64_t{50}, int64_t{51}, int64_t{-1}, INT64_MIN, INT64_MAX,
                         int64_t{0x100000000}})
        EXPECT_EQ(ISerializable::propName(code), "") << code;
}

TEST(PropertyKeys, EnumMatchesTable)
{
    EXPECT_EQ(ISerializable::propName(ISerializable::OwnerID), "OwnerID");
    EXPECT_EQ(ISerializable::propName(ISerializable::DocumentBackgroundColor),
              "DocumentBackgroundColor");
    EXPECT_EQ(ISerializable::propName(ISerializable::ProjectPosition), "");
}
