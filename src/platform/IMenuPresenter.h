#pragma once

#include "platform/TLMenu.h"
#include "platform/TLPoint.h"

// Pops a context menu up over a view. The call returns once the menu is
// closed; the chosen entry's action runs after the menu is gone, so an
// action may change or remove whatever the menu was opened for.
class IMenuPresenter {
public:
    virtual ~IMenuPresenter() = default;
    // The location is in the view's coordinates.
    virtual void popUpContextMenu(const TLMenu& menu, TLPoint location) = 0;
};
