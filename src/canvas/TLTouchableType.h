#pragma once

#include <cstdint>

// What a hit test found.
enum class TLTouchableType : std::int32_t {
    Canvas = 1,          // the editing canvas itself: nothing else under the point
    ProjectRow = 2,
    ProjectTitle = 3,
    ItemBar = 4,
    ItemsLine = 5,
    ResizeHandle = 6,
    Connector = 7,
    AddItemButton = 8,
    ConnectButton = 9,
    DeleteDot = 10,
};
