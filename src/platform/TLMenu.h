#pragma once

#include <string>
#include <vector>

#include "platform/TLMenuItem.h"

// A menu as a value: its title and its entries in order.
struct TLMenu {
    std::u16string title;
    std::vector<TLMenuItem> items;
};
