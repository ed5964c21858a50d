#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "canvas/IItemReactor.h"
#include "canvas/ITouchable.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "platform/IScheduler.h"
#include "platform/TLLifetime.h"
#include "platform/TLMouseEvent.h"
#include "platform/TLObserverToken.h"

class ICursorArea;
class IMenuPresenter;
class ITLCanvasWindowController;
class ITLDnDController;
class ITLEditController;
class ITLUndoCommand;
class TLItem;
class TLProject;
class UITLDependencyView;
class UITLItemView;
class UITLProjectView;

inline constexpr const char* kNotificationSuperOperationChanged = "NOTIFICATION_SUPER_OPERATION_CHANGED";

// The canvas of a document window: the drawable document view that takes
// the mouse and edits. Mouse events go to its gesture controller; it keeps
// the hover of rows and connectors, draws the editing overlays, carries out
// adds and deletes, keeps dependants after their predecessors and follows
// undo and redo through the callbacks it installs on its document.
class UITLDocumentView : public UITLDrawableDocumentView, public ITouchable, public IItemReactor {
public:
    static constexpr double kUndoScrollDelay = 0.1;
    static constexpr const char* kConnectionCursorImage = "connection_cursor";

    explicit UITLDocumentView(const TLPlatformServices& services, const TLRect& frame = {});
    ~UITLDocumentView() override;

    // Collaborators made elsewhere; the canvas owns them once handed over.
    void setDnDController(std::unique_ptr<ITLDnDController> controller);
    ITLDnDController* dndController() const { return _dndController.get(); }
    void setEditController(std::unique_ptr<ITLEditController> controller);
    ITLEditController* editController() const { return _editController.get(); }
    void setCursorArea(ICursorArea* area);
    // Where context menus pop up; none shows no menu.
    void setMenuPresenter(IMenuPresenter* presenter) { _menuPresenter = presenter; }
    IMenuPresenter* menuPresenter() const { return _menuPresenter; }
    // The window's commands (new project, copy, paste); not owned.
    void setWindowController(ITLCanvasWindowController* controller) { _windowController = controller; }
    ITLCanvasWindowController* windowController() const { return _windowController; }

    void setKernelDocument(TLDocument* document) override;

    // Mouse events with their positions in view coordinates.
    void mouseDown(const TLMouseEvent& event);
    void mouseUp(const TLMouseEvent& event);
    void mouseDragged(const TLMouseEvent& event);
    void rightMouseDown(const TLMouseEvent& event);
    void rightMouseUp(const TLMouseEvent& event);
    void mouseMoved(const TLMouseEvent& event);
    void mouseEntered(const TLMouseEvent& event);
    void mouseExited(const TLMouseEvent& event);
    // Esc: stops connecting, nothing else.
    void cancelOperation() override;
    void keyDown() {}
    void itemMovingStarted() {}
    void itemMovingEnded() {}
    bool mouseIsInside() const { return !__mouseExited; }
    // The pointer now: from the host when it can tell, else where the last
    // mouse event was.
    TLPoint currentMouseLocation() const;

    const ITouchable* activeObject() const override;
    const ITouchable* heldControl() const override;
    TLTouchableType type() const override { return TLTouchableType::Canvas; }
    ITouchable* findTouchableAtPoint(TLPoint point) override;
    ITouchable* findTouchableServiceAtPoint(TLPoint point) override;
    TLCoordinatesAdapter* parent() const override { return nullptr; }
    void redraw() override { UITLDrawableDocumentView::redraw(); }

    std::shared_ptr<UITLItemView> onNewItem(ITouchable* target);
    std::shared_ptr<UITLItemView> onNewItem(ITouchable* target, const TLPoint* point, bool observePosition);
    void onDeleteItem(UITLItemView* itemView);
    void doDeleteItem(UITLItemView* itemView);
    void onDeleteProject(UITLProjectView* projectView);
    void removeProject(UITLProjectView* projectView);
    void onDeleteDependency(UITLDependencyView* connector);
    void moveProject(UITLProjectView* projectView, int32_t position);
    void redrawConnectionsFor(const UITLItemView* itemView);

    void itemDidMoved(UITLItemView* itemView) override;
    // Drops the lines that edits left without bars, in every row. Run once
    // an edit is over: lines may go, so nobody may hold one across it.
    void removeEmptyLines();
    // Whether the bar may start on the date; when not, the earliest
    // allowed start goes to minAllowed.
    bool canMoveItemToDate(const UITLItemView* itemView, int64_t date, int64_t* minAllowed) const;
    // The same for a proposed frame origin in the bar's line coordinates.
    bool canMoveItemToPoint(const UITLItemView* itemView, TLPoint origin, TLPoint* minAllowed) const;

    void moveVisibleRect2ActiveObject();
    void moveVisibleRect2Object(ITouchable* object);
    bool backlogDragging() const { return _backlogDragging; }
    void setBacklogDragging(bool dragging) { _backlogDragging = dragging; }

    void updateDocumentSize() override;
    void updateContentWhenDocBoundsChanged(bool rescale) override;
    void drawRect(IDrawingSurface& surface, const TLRect& dirty) override;
    void resetCursorRects();

    // The undo wiring.
    void setupCallbacks();
    void commandUndoneHandler(ITLUndoCommand* command);
    void commandRedoneHandler(ITLUndoCommand* command);
    void commandRecordedHandler(ITLUndoCommand* command);
    void documentDatesChangedHandler();
    void undo_move2Visible(const std::shared_ptr<ITLUndoCommand>& command);
    // Views of removed items and projects by identifier.
    bool undoObjectsCacheContains(const std::string& identifier) const { return __undoObjectsCache.count(identifier) > 0; }
    std::size_t undoObjectsCacheSize() const { return __undoObjectsCache.size(); }

private:
    struct CachedView {
        std::shared_ptr<UITLItemView> item;
        std::shared_ptr<UITLProjectView> project;
    };

    void closeEditField();
    void removeProjectViews(UITLProjectView* projectView, bool touchModel);
    std::shared_ptr<UITLProjectView> sharedRow(const UITLProjectView* row) const;
    UITLProjectView* rowOfItem(const TLItem* item) const;
    void pushSuccessorsOf(UITLItemView* itemView);
    void detachBar(TLItem* item);
    void repackRowOf(TLItem* item);
    UITLItemView* reattachBar(TLItem* item);
    void attachBar(UITLProjectView* row, const std::shared_ptr<UITLItemView>& bar);
    void detachRow(TLProject* project);
    UITLProjectView* reattachRow(TLProject* project, int32_t position);
    void removeConnectorBetween(TLItem* from, TLItem* to);
    void rebuildConnectorBetween(TLItem* from, TLItem* to);
    void selectRowOfProject(const std::string& projectID);
    void selectItemBar(TLItem* item);
    void selectNothing();
    std::shared_ptr<ITLUndoCommand> sharedCommand(ITLUndoCommand* command) const;
    void scheduleMove2Visible(ITLUndoCommand* command);
    void afterUndoOrRedo(ITLUndoCommand* command, bool undone);

    std::unique_ptr<ITLDnDController> _dndController;
    std::unique_ptr<ITLEditController> _editController;
    bool _backlogDragging = false;
    ICursorArea* _cursorArea = nullptr;
    IMenuPresenter* _menuPresenter = nullptr;
    ITLCanvasWindowController* _windowController = nullptr;
    std::weak_ptr<UITLProjectView> __lastHighlightedProject;
    std::weak_ptr<UITLDependencyView> __lastHighlightedDependency;
    std::unordered_map<std::string, CachedView> __undoObjectsCache;
    bool __mouseExited = true;

    TLPoint m_mouseLocation;
    // Successor pushes run from a work list, so a long chain cannot
    // exhaust the stack; re-entrant requests join the list.
    std::vector<std::weak_ptr<UITLItemView>> m_pushQueue;
    bool m_pushing = false;
    // Re-packing after undo moves bars, not dates: nothing is pushed.
    bool m_repacking = false;
    IScheduler::TaskId m_pendingScroll = 0;
    TLObserverToken m_superOperationObserver;
    TLLifetime m_lifetime;
};
