/*
 * Translates property codes into JSON keys by table lookup, and gives model classes their shared
 * reading support: deserialize defaults that report failure, and a count of nested elements that
 * closes each scope it opens.
 */
#include "kernel/ISerializable.h"

#include <algorithm>
#include <array>

#include "kernel/ISerializeContext.h"

namespace
{
// Indexed by code; 43 is a position that only undo uses, so it has no key.
constexpr std::array<const char*, 50> kKeys = {
    "StartDate",        "FinishDate",
    "ProjectsArray",    "Title",
    "ItemsArray",       "Notes",
    "Complete",         "TitleWidth",
    "ItemHeight",       "ItemVMargin",
    "ItemHMargin",      "ProjectVMargin",
    "ProjectHMargin",   "ItemPeriodWidth",
    "GridLineWidth",    "GridPeriodHeight",
    "GridPeriodVMargin", "Red",
    "Green",            "Blue",
    "Opacity",          "Color",
    "Document",         "Project",
    "Item",             "Style",
    "ItemsGraph",       "Connection",
    "ConnectionFrom",   "ConnectionTo",
    "Connections",      "ColorGrid",
    "ColorGrid_2nd",    "PeriodBackground",
    "ColorPeriod",      "ColorPeriodInner",
    "ColorPeriodTitle", "ColorToday",
    "ColorTodayBorder", "FormatVersion",
    "AppVersion",       "ID",
    "DocumentBackgroundColor", "",
    "PasteboardType",   "BacklogList",
    "BacklogItem",      "Priority",
    "Date",             "OwnerID",
};
}  // namespace

bool ISerializable::deserialize(ISerializeContext*)
{
    return false;
}

bool ISerializable::deserialize(ISerializeContext*, const int&)
{
    return false;
}

// The code is the index, so the table must keep the order of Properties: 4 gives "ItemsArray",
// while -1 and 50 give an empty string.
std::string ISerializable::propName(int64_t code)
{
    if (code < 0 || code >= static_cast<int64_t>(kKeys.size()))
        return {};
    return kKeys[static_cast<size_t>(code)];
}

// For three elements whose arrays hold 2, nothing and 4, the result is 6.
std::size_t ISerializable::nestedArraySize(ISerializeContext* context, uint32_t code)
{
    std::size_t total = 0;
    const int count = context->arraySize();
    for (int i = 0; i < count; ++i)
    {
        // A begin call that fails is not paired with endRead().
        if (!context->beginReadElement(i))
            continue;
        if (context->beginRead(code))
        {
            // A negative size counts as 0; cast directly it would become a huge unsigned number.
            total += static_cast<std::size_t>(std::max(context->arraySize(), 0));
            context->endRead();
        }
        context->endRead();
    }
    return total;
}
