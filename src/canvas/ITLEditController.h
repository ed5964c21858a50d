#pragma once

class UITLItemView;
class UITLProjectTitleView;

// What the editing canvas and its gesture controller ask of the in-place
// title editor.
class ITLEditController {
public:
    virtual ~ITLEditController() = default;
    // Commits and closes a field that is open; nothing otherwise.
    virtual void closeEditField() = 0;
    // Opens a field over the bar's title or the project's title cell.
    virtual void editItemTitle(UITLItemView* itemView) = 0;
    virtual void editProjectTitle(UITLProjectTitleView* titleView) = 0;
};
