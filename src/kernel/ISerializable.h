#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ISerializeContext;

// Everything that is saved. Each class implements one deserialize form and
// inherits the false-returning default for the other.
class ISerializable
{
public:
    // One code names both a JSON key of the document file and the property
    // that an undo command changes.
    enum Properties : uint32_t
    {
        StartDate = 0,
        FinishDate = 1,
        ProjectsArray = 2,
        Title = 3,
        ItemsArray = 4,
        Notes = 5,
        Complete = 6,
        TitleWidth = 7,
        ItemHeight = 8,
        ItemVMargin = 9,
        ItemHMargin = 10,
        ProjectVMargin = 11,
        ProjectHMargin = 12,
        ItemPeriodWidth = 13,
        GridLineWidth = 14,
        GridPeriodHeight = 15,
        GridPeriodVMargin = 16,
        Red = 17,
        Green = 18,
        Blue = 19,
        Opacity = 20,
        Color = 21,
        Document = 22,
        Project = 23,
        Item = 24,
        Style = 25,
        ItemsGraph = 26,
        Connection = 27,
        ConnectionFrom = 28,
        ConnectionTo = 29,
        Connections = 30,
        ColorGrid = 31,
        ColorGrid_2nd = 32,
        PeriodBackground = 33,
        ColorPeriod = 34,
        ColorPeriodInner = 35,
        ColorPeriodTitle = 36,
        ColorToday = 37,
        ColorTodayBorder = 38,
        FormatVersion = 39,
        AppVersion = 40,
        ID = 41,
        DocumentBackgroundColor = 42,
        ProjectPosition = 43,  // undo only, never written
        PasteboardType = 44,
        BacklogList = 45,
        BacklogItem = 46,
        Priority = 47,
        Date = 48,
        OwnerID = 49,
    };

    virtual bool serialize(ISerializeContext* context) = 0;
    virtual bool deserialize(ISerializeContext* context);
    virtual bool deserialize(ISerializeContext* context, const int& index);
    virtual ~ISerializable() = default;

    // The JSON key of a code; empty for 43 and for codes outside 0 to 49.
    static std::string propName(int64_t code);

protected:
    // How many elements the arrays under `code` of the current array's
    // elements hold together: the room a read takes, known before it starts.
    static std::size_t nestedArraySize(ISerializeContext* context, uint32_t code);
};
