#pragma once

#include <memory>

#include "canvas/ITLDnDController.h"
#include "canvas/TLDnDOperation.h"
#include "canvas/TLTouchableRef.h"
#include "platform/TLPoint.h"
#include "platform/TLRect.h"

class TLUndoTransactionProxy;
class UITLDocumentView;

inline constexpr const char* kNotificationShowItemEditPanel = "NOTIFICATION_SHOW_ITEM_EDIT_PANEL";
inline constexpr const char* kNotificationItemRemoved = "NOTIFICATION_ITEM_REMOVED";
inline constexpr const char* kUserInfoItemEditObject = "ITEM_EDIT_OBJECT";

// Turns the mouse events of one editing canvas into edits: selecting rows
// and bars, moving and resizing bars, connecting and disconnecting them,
// adding items and projects, starting title editing and the item menu. A
// left-button gesture is one undo step: the transaction opened at the press
// (when none is open yet) is committed after the release.
class TLDnDController : public ITLDnDController {
public:
    // Below this distance in both axes a release on a delete dot counts as a click.
    static constexpr double kClickThreshold = 2.0;
    // A resize never makes a bar narrower on screen than this.
    static constexpr double kMinimumResizeWidth = 10.0;

    explicit TLDnDController(UITLDocumentView* documentView);
    ~TLDnDController() override;
    TLDnDController(const TLDnDController&) = delete;
    TLDnDController& operator=(const TLDnDController&) = delete;

    UITLDocumentView* documentView() const { return m_documentView; }

    void mouseDown(const TLMouseEvent& event) override;
    void mouseDragged(const TLMouseEvent& event) override;
    void mouseUp(const TLMouseEvent& event) override;
    void rightMouseDown(const TLMouseEvent& event) override;
    void rightMouseUp(const TLMouseEvent& event) override;
    void mouseMoved(const TLMouseEvent& event) override;

    ITouchable* operatingObject() const override { return __operatingObject.get(); }
    void setOperatingObject(ITouchable* object) override;
    TLDnDOperation handlingOperation() const { return _handlingOperation; }
    void setHandlingOperation(TLDnDOperation operation);
    void cleanOperation();
    void dependencyBuildMode() override;
    void cancelOperation() override;
    bool isConnectingMode() const override;
    void performNONEOperation();
    void showEditMenu(ITouchable* object) override;
    void selectProject(UITLProjectView* row) override;
    void selectItem(UITLItemView* bar) override;
    void updateConnectionRect() override;

    // The gesture operations.
    void moveItem(const TLMouseEvent& event);
    void moveItemTo(UITLItemView* bar, const TLRect& frame) override;
    void moveItem_End();
    void resizeItem(const TLMouseEvent& event);
    void resizeItem_end() {}
    void destroyConnector_End();
    // Adds a project when the point (view coordinates) lies above the last
    // row's top edge; always without a point or without rows.
    void tryAddNewProject(const TLPoint* point) override;

    // The item menu and its entries.
    void showItemMenu(const TLMouseEvent& event);
    void showItemMenuForActiveItem();
    void addNewItem();
    void copyActiveItem();
    void pasteItem();
    void deleteActiveItem();

    // State, for the canvas's neighbours and for tests.
    ITouchable* operatingControl() const { return _operatingControl.get(); }
    const ITouchable* heldControl() const override;
    TLPoint originPoint() const { return m_originPoint; }
    TLRect draggableOrigin() const { return m_draggableOrigin; }
    TLRect dirtyConnectionRect() const { return m_dirtyConnectionRect; }
    bool itemShouldBePlacedAtSpecifiedPoint() const { return m_itemShouldBePlacedAtSpecifiedPoint; }
    bool holdsTransaction() const { return m_undoProxy != nullptr; }

private:
    ITouchable* hitAt(TLPoint point, bool serviceFirst) const;
    void pressOnce(ITouchable* hit, TLPoint p);
    void pressTwice(ITouchable* hit, TLPoint p);
    void finishConnection(TLPoint p, bool dragging);
    void addItemAtRelease();
    void closeEditField();
    void post(const char* name, ITouchable* key, const char* userInfoKey);

    bool m_itemShouldBePlacedAtSpecifiedPoint = false;
    TLDnDOperation _handlingOperation = TLDnDOperation::None;
    TLTouchableRef __operatingObject;
    TLTouchableRef _operatingObjectBeforeMove;
    TLTouchableRef _operatingControl;
    UITLDocumentView* m_documentView;
    TLPoint m_originPoint;
    std::shared_ptr<TLUndoTransactionProxy> m_undoProxy;
    TLRect m_draggableOrigin;
    TLRect m_dirtyConnectionRect;
    // Only a press that took the drag origin lets the drags move or
    // resize; a press that kept the old state must not move an old bar.
    bool m_pressSetDragOrigin = false;
    // From a left press to the end of its release.
    bool m_leftButtonDown = false;
};
