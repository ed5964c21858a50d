#pragma once

#include <functional>
#include <string>

// One entry of a menu: a title with its action, or a separator line.
struct TLMenuItem {
    std::u16string title;
    // Menus here carry no shortcuts; kept so the entry says so.
    std::u16string keyEquivalent;
    std::function<void()> action;
    bool isSeparator = false;

    static TLMenuItem separator()
    {
        TLMenuItem item;
        item.isSeparator = true;
        return item;
    }
};
