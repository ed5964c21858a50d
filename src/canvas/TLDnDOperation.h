#pragma once

#include <cstdint>

// The gesture state of the editing canvas.
enum class TLDnDOperation : std::int32_t {
    None = 0,
    ItemSelected = 1,
    ProjectSelected = 2,
    MovingItem = 3,
    ResizingItem = 4,
    DestroyDotPressed = 5,
    Connecting = 6,
    ConnectingDragging = 7,
    EditItemTitle = 8,
    EditProjectTitle = 9,
    AddItem = 10,
    AddProject = 11,
};
