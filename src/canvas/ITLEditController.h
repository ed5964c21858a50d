#pragma once

class ITLTextFieldHost;
class ITouchable;
class UITLItemView;
class UITLProjectTitleView;

// What the editing canvas, its gesture controller, the window and the side
// panel ask of the in-place title editor.
class ITLEditController {
public:
    virtual ~ITLEditController() = default;
    // Commits and closes a field that is open; nothing otherwise.
    virtual void closeEditField() = 0;
    virtual bool isEditing() const = 0;
    // The bar or title cell being or last edited; none once it is gone.
    virtual ITouchable* operatingObject() const = 0;
    virtual void editItemTitle(UITLItemView* itemView) = 0;
    virtual void editProjectTitle(UITLProjectTitleView* titleView) = 0;
    // Undo and redo call this before they step.
    virtual void commitBeforeUndoRedo() = 0;
    // The platform view that fields are laid over.
    virtual void setFieldHost(ITLTextFieldHost* host) = 0;
};
