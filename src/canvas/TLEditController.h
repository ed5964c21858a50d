#pragma once

#include <memory>
#include <string>

#include "canvas/ITLEditController.h"

class ITLTextField;
class ITLTextFieldHost;
class ITouchable;
class UITLDrawableDocumentView;
class UITLItemView;
class UITLProjectTitleView;
struct TLRect;

inline constexpr const char* kNotificationItemPropertiesModified = "NOTIFICATION_ITEM_PROPERTIES_MODIFIED";
inline constexpr const char* kNotificationProjectPropertiesModified = "NOTIFICATION_PROJECT_PROPERTIES_MODIFIED";
inline constexpr const char* kUserInfoItemObject = "ITEM_OBJECT";
inline constexpr const char* kUserInfoProjectObject = "PROJECT_OBJECT";

// Retypes an item's or a project's title in place: lays a borderless field
// over the bar's title or the project's title cell and writes the text into
// the model when editing ends. At most one field is open per canvas; the
// editor owns nothing.
class TLEditController : public ITLEditController {
public:
    explicit TLEditController(UITLDrawableDocumentView* documentView);
    // Takes an open field away without committing: the document may be gone.
    ~TLEditController() override;
    TLEditController(const TLEditController&) = delete;
    TLEditController& operator=(const TLEditController&) = delete;

    // The platform view fields are laid over; without one nothing opens.
    void setFieldHost(ITLTextFieldHost* host) override { m_fieldHost = host; }
    ITLTextFieldHost* fieldHost() const { return m_fieldHost; }

    UITLDrawableDocumentView* documentView() const { return m_documentView; }
    // The bar or title cell being or last edited; none once it is gone.
    ITouchable* operatingObject() const override;
    bool isEditing() const override;
    // The open field, or none.
    std::shared_ptr<ITLTextField> editableField() const { return m_editableField.lock(); }

    // Commit any open field, then open one over the bar's title or the
    // cell; nothing for none.
    void editItemTitle(UITLItemView* itemView) override;
    void editProjectTitle(UITLProjectTitleView* titleView) override;

    // The field's action (Return): commits in an undo step of its own, or
    // in the transaction already open.
    void endEdit();
    // Commits the open field when its target still exists and always
    // removes it; the change goes into whatever transaction is open.
    void closeEditField() override;
    // Undo and redo call this first, so that a half-typed title becomes a
    // step of its own instead of being written outside the history.
    void commitBeforeUndoRedo() override;

private:
    void setOperatingObject(ITouchable* object, std::weak_ptr<void> lifetime);
    std::shared_ptr<ITLTextField> openField(const TLRect& frame);
    void commitItemTitle(UITLItemView* itemView, const std::u16string& text);
    void commitProjectTitle(UITLProjectTitleView* titleView, const std::u16string& text);

    ITouchable* m_operatingObject = nullptr;
    std::weak_ptr<void> m_operatingObjectLifetime;
    UITLDrawableDocumentView* m_documentView;
    std::weak_ptr<ITLTextField> m_editableField;
    ITLTextFieldHost* m_fieldHost = nullptr;
};
