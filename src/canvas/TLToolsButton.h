#pragma once

#include <functional>
#include <string>

#include "platform/TLRect.h"

// A borderless image button of the presentation's tools: its frame in its
// panel (y down), its image resource and what it does.
struct TLToolsButton {
    TLRect frame;
    std::string imageName;
    bool enabled = true;
    std::function<void()> action;
};
