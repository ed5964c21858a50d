/*
 * Runs the interactive canvas: it hands pointer events to a drag controller, edits rows, bars and
 * connectors, and keeps the views in step with the document. Edits started here change model and
 * views together. The undo history calls back through the handlers set in setupCallbacks(), after
 * the model has changed, and the views are then detached, reattached and selected to match.
 * __undoObjectsCache carries removed bars and rows between those two paths. A moved bar pushes its
 * dependent bars later through m_pushQueue, and undoing or redoing an interactive command ends in
 * a delayed scroll to what it touched.
 */
#include "canvas/UITLDocumentView.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "canvas/ITLDnDController.h"
#include "canvas/ITLDocumentViewHost.h"
#include "canvas/ITLEditController.h"
#include "canvas/TLCanvasNumbers.h"
#include "canvas/TLDnDController.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/TLEditController.h"
#include "canvas/UITLActionButton.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectTitleView.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/ITLUndoCommand.h"
#include "kernel/TLBacklogItem.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoCommand_Connection_Add.h"
#include "kernel/TLUndoCommand_Connection_Remove.h"
#include "kernel/TLUndoCommand_Document_Add.h"
#include "kernel/TLUndoCommand_Document_Remove.h"
#include "kernel/TLUndoCommand_Project_Add_Item.h"
#include "kernel/TLUndoCommand_Project_Backlog_Modification.h"
#include "kernel/TLUndoCommand_Project_Edit_Backlog.h"
#include "kernel/TLUndoCommand_Project_Remove_Item.h"
#include "kernel/TLUndoManager.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "platform/ICursorArea.h"
#include "platform/IDrawingSurface.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLPath.h"

namespace {
// Null when the bar is null, has no parent or sits in something other than a line. Callers pass
// the result straight to rowOfLine(), which accepts null too.
UITLItemsLine* lineOf(const UITLItemView* bar)
{
    return bar ? dynamic_cast<UITLItemsLine*>(bar->parent()) : nullptr;
}

UITLProjectView* rowOfLine(const UITLItemsLine* line)
{
    return line ? dynamic_cast<UITLProjectView*>(line->parent()) : nullptr;
}

// A bar's frame is in its line's coordinates; this gives it in view coordinates, the ones used for
// repainting and scrolling.
TLRect barRect(const UITLItemView& bar)
{
    return bar.Parent2Global(bar.frameRect());
}

// Shared edges count as inside, so a bar that just touches the visible border needs no scroll.
bool rectContains(const TLRect& outer, const TLRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

TLProject* projectOf(const TLItem* item)
{
    // The cast is needed to call getOwner() on a const item; the item is not changed. An owner of
    // another kind gives null.
    auto* owner = item ? const_cast<TLItem*>(item)->getOwner() : nullptr;
    return owner ? dynamic_cast<TLProject*>(owner) : nullptr;
}
}  // namespace

UITLDocumentView::UITLDocumentView(const TLPlatformServices& services, const TLRect& frame)
    : UITLDrawableDocumentView(services, frame), _editController(std::make_unique<TLEditController>(this))
{
    // Without a notification centre the cursor is still refreshed by setCursorArea(). The handler
    // may run before an area is set, as resetCursorRects() returns early then.
    if (services.notifications)
        m_superOperationObserver = services.notifications->addObserver(
            kNotificationSuperOperationChanged, nullptr, [this](const TLNotification&) { resetCursorRects(); });
    _dndController = std::make_unique<TLDnDController>(this);
}

UITLDocumentView::~UITLDocumentView()
{
    if (m_pendingScroll && services().scheduler)
        services().scheduler->cancel(m_pendingScroll);
}

void UITLDocumentView::setDnDController(std::unique_ptr<ITLDnDController> controller)
{
    _dndController = std::move(controller);
}

void UITLDocumentView::setEditController(std::unique_ptr<ITLEditController> controller)
{
    _editController = std::move(controller);
}

void UITLDocumentView::setCursorArea(ICursorArea* area)
{
    _cursorArea = area;
    resetCursorRects();
}

void UITLDocumentView::setKernelDocument(TLDocument* document)
{
    // The base call goes first because setupCallbacks() reads the document back through
    // kernelDocument().
    UITLDrawableDocumentView::setKernelDocument(document);
    setupCallbacks();
}

void UITLDocumentView::closeEditField()
{
    if (_editController)
        _editController->closeEditField();
}

// Mouse

void UITLDocumentView::mouseDown(const TLMouseEvent& event)
{
    // The location is stored before the controller runs, so a controller that asks
    // currentMouseLocation() during the event can get this position and not the previous one. The
    // other mouse handlers keep the same order.
    m_mouseLocation = event.location;
    if (_dndController)
        _dndController->mouseDown(event);
}

void UITLDocumentView::mouseUp(const TLMouseEvent& event)
{
    m_mouseLocation = event.location;
    if (_dndController)
        _dndController->mouseUp(event);
}

void UITLDocumentView::mouseDragged(const TLMouseEvent& event)
{
    m_mouseLocation = event.location;
    if (_dndController)
        _dndController->mouseDragged(event);
}

void UITLDocumentView::rightMouseDown(const TLMouseEvent& event)
{
    m_mouseLocation = event.location;
    if (_dndController)
        _dndController->rightMouseDown(event);
}

void UITLDocumentView::rightMouseUp(const TLMouseEvent& event)
{
    m_mouseLocation = event.location;
    if (_dndController)
        _dndController->rightMouseUp(event);
}

void UITLDocumentView::mouseMoved(const TLMouseEvent& event)
{
    m_mouseLocation = event.location;
    __mouseExited = false;
    if (_dndController)
        _dndController->mouseMoved(event);
    const TLPoint p = event.location;
    // The last highlighted row and connector hear of the move first. The loops below stop at the
    // first hit, so without this an old highlight further down the list would miss the move that
    // should end it.
    if (const auto last = __lastHighlightedProject.lock())
        last->mouseMoved(p);
    if (const auto last = __lastHighlightedDependency.lock())
        last->mouseMoved(p);
    for (const auto& row : projectViews()) {
        if (row->mouseMoved(p)) {
            __lastHighlightedProject = row;
            break;
        }
    }
    // Searched whether or not a row was hit, so a row and a connector can both be remembered as
    // highlighted.
    for (const auto& connector : dependencyBuilder().connectors()) {
        if (connector->mouseMoved(p)) {
            __lastHighlightedDependency = connector;
            break;
        }
    }
}

void UITLDocumentView::mouseEntered(const TLMouseEvent& event)
{
    m_mouseLocation = event.location;
    __mouseExited = false;
    if (_dndController && _dndController->isConnectingMode())
        _dndController->updateConnectionRect();
}

void UITLDocumentView::mouseExited(const TLMouseEvent& event)
{
    m_mouseLocation = event.location;
    // While this is set, drawRect() leaves out the line of a connection in progress. It is set
    // before the controller is called, so the controller's update already sees the new state.
    __mouseExited = true;
    if (_dndController && _dndController->isConnectingMode())
        _dndController->updateConnectionRect();
}

TLPoint UITLDocumentView::currentMouseLocation() const
{
    // The host's pointer position wins because it can be newer than the last event. The stored
    // location is the fallback when there is no host or it has no position to give.
    if (host())
        if (const auto p = host()->pointerLocation())
            return *p;
    return m_mouseLocation;
}

void UITLDocumentView::cancelOperation()
{
    // Acts in connecting mode alone; a drag of another kind is left running.
    if (_dndController && _dndController->isConnectingMode())
        _dndController->cancelOperation();
}

const ITouchable* UITLDocumentView::activeObject() const
{
    return _dndController ? _dndController->operatingObject() : nullptr;
}

const ITouchable* UITLDocumentView::heldControl() const
{
    return _dndController ? _dndController->heldControl() : nullptr;
}

ITouchable* UITLDocumentView::findTouchableServiceAtPoint(TLPoint point)
{
    // Connectors are asked before rows, so a control on a connector wins over one on a bar beneath
    // it. Unlike findTouchableAtPoint(), a miss gives null and not the canvas.
    for (const auto& connector : dependencyBuilder().connectors())
        if (ITouchable* found = connector->findTouchableServiceAtPoint(point))
            return found;
    for (const auto& row : projectViews())
        if (ITouchable* found = row->findTouchableServiceAtPoint(point))
            return found;
    return nullptr;
}

ITouchable* UITLDocumentView::findTouchableAtPoint(TLPoint point)
{
    const auto rows = [&]() -> ITouchable* {
        for (const auto& row : projectViews())
            if (ITouchable* found = row->findTouchableAtPoint(point))
                return found;
        return nullptr;
    };
    const auto connectors = [&]() -> ITouchable* {
        for (const auto& connector : dependencyBuilder().connectors())
            if (ITouchable* found = connector->findTouchableAtPoint(point))
                return found;
        return nullptr;
    };
    // While connecting the bars come first, so a bar under a connector can be picked.
    const bool connecting = _dndController && _dndController->isConnectingMode();
    // Outside connecting mode a connector wins over the bar it crosses. The second group is asked
    // when the first finds nothing, and the canvas itself is the answer when both miss.
    ITouchable* found = connecting ? rows() : connectors();
    if (!found)
        found = connecting ? connectors() : rows();
    return found ? found : this;
}

// Edits

std::shared_ptr<UITLItemView> UITLDocumentView::onNewItem(ITouchable* target)
{
    return onNewItem(target, nullptr, false);
}

std::shared_ptr<UITLItemView> UITLDocumentView::onNewItem(ITouchable* target, const TLPoint* point, bool observePosition)
{
    // Turns what was clicked into a row and a line, then lets the row make the bar. A target that
    // has no place on the canvas is refused before the open editor is closed.
    if (!target || !dynamic_cast<TLCoordinatesAdapter*>(target))
        return nullptr;
    closeEditField();
    UITLProjectView* row = nullptr;
    UITLItemsLine* line = nullptr;
    TLPoint at;
    const TLPoint* p = point;
    if (auto* asLine = dynamic_cast<UITLItemsLine*>(target)) {
        line = asLine;
        row = rowOfLine(line);
    } else if (auto* asRow = dynamic_cast<UITLProjectView*>(target)) {
        row = asRow;
        // A row without lines leaves line null, and the call ends below without a new bar.
        line = row->lines().empty() ? nullptr : row->lines().front().get();
    } else if (auto* asBar = dynamic_cast<UITLItemView*>(target)) {
        // With no point given, the new bar goes just right of the clicked one: a right edge at 300
        // and a margin of 4 give x 304. When a point is given, a bar as target sets neither row
        // nor line, so nothing is made.
        if (!point) {
            line = lineOf(asBar);
            row = rowOfLine(line);
            const TLRect r = barRect(*asBar);
            at = TLPoint(r.x + r.width + metrics().itemHMargin, 0.0);
            p = &at;
        }
    } else if (auto* button = dynamic_cast<UITLActionButton*>(target)) {
        auto* bar = dynamic_cast<UITLItemView*>(button->parent());
        line = lineOf(bar);
        row = rowOfLine(line);
    }
    if (!row || !line)
        return nullptr;
    auto bar = row->onNewItemForLine(line, p, false, !observePosition);
    // Outside an open transaction this also cancels the controller's operation and closes the
    // editor, so it runs after the bar exists.
    updateDocumentSize();
    return bar;
}

void UITLDocumentView::onDeleteItem(UITLItemView* itemView)
{
    TLDocument* document = kernelDocument();
    // The transaction spans the whole deletion, so the connectors' removals and the item's removal
    // belong to one undo step.
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    doDeleteItem(itemView);
}

void UITLDocumentView::doDeleteItem(UITLItemView* itemView)
{
    // The bar loses its place on the line below, and this reference keeps it alive until the end
    // of the call. A bar no shared pointer owns is ignored.
    const auto keep = itemView ? itemView->weak_from_this().lock() : nullptr;
    if (!keep)
        return;
    closeEditField();
    // Read while the bar is still on its line, as the conversion to view coordinates goes through
    // that line.
    const TLRect area = barRect(*keep);
    TLDependencyBuilder& builder = dependencyBuilder();
    for (UITLDependencyView* connector : builder.incomingConnectionsFor(keep.get())) {
        // Repainted before it is removed: a connector works out its area from its two bars, and
        // the pointer must not be used after the removal.
        connector->redraw();
        builder.removeDependency(connector);
    }
    for (UITLDependencyView* connector : builder.outgoingConnectionsFor(keep.get())) {
        connector->redraw();
        builder.removeDependency(connector);
    }
    // The connectors are gone from the model by now, so the item leaves without links. When this
    // removal is recorded, commandRecordedHandler() keeps the bar for undo.
    if (TLItem* item = keep->kernelItem())
        if (IOwner* owner = item->getOwner())
            owner->removeChild(item);
    redrawRect(area.insetBy(-5.0, -2.0));
    keep->redraw();
    if (UITLItemsLine* line = lineOf(keep.get())) {
        UITLProjectView* row = rowOfLine(line);
        line->removeItem(keep.get());
        // The row was looked up before the bar left. The line may be dropped here, so it is not
        // touched afterwards.
        if (row)
            row->removeEmptyLines();
    }
}

void UITLDocumentView::onDeleteProject(UITLProjectView* projectView)
{
    TLDocument* document = kernelDocument();
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    removeProject(projectView);
}

void UITLDocumentView::removeProject(UITLProjectView* projectView)
{
    removeProjectViews(projectView, true);
}

// Removes a row with its bars and connectors. With touchModel the project and its links leave the
// document too. Without it the model has already changed, as in detachRow(), and changing it again
// from here would repeat the edit.
void UITLDocumentView::removeProjectViews(UITLProjectView* projectView, bool touchModel)
{
    // The shared pointer keeps the row alive after it is erased from the list, and a pointer that
    // is not in the list ends the call.
    const auto keep = sharedRow(projectView);
    if (!keep)
        return;
    // Cancelled before the views go, so the controller does not carry on with a bar or row that is
    // being taken away.
    if (_dndController)
        _dndController->cancelOperation();
    closeEditField();

    TLDependencyBuilder& builder = dependencyBuilder();
    // A connector between two bars of the row is both incoming and
    // outgoing: it is collected, and removed, once.
    std::unordered_set<UITLDependencyView*> seen;
    std::vector<UITLDependencyView*> incoming;
    std::vector<UITLDependencyView*> outgoing;
    // A copy of the list, so the bars stay alive and the loop stays valid while they are taken
    // from their lines.
    const auto bars = keep->itemViews();
    for (const auto& bar : bars) {
        for (UITLDependencyView* c : builder.incomingConnectionsFor(bar.get()))
            if (seen.insert(c).second)
                incoming.push_back(c);
        for (UITLDependencyView* c : builder.outgoingConnectionsFor(bar.get()))
            if (seen.insert(c).second)
                outgoing.push_back(c);
        if (UITLItemsLine* line = lineOf(bar.get()))
            line->removeItem(bar.get());
    }
    for (auto* list : {&incoming, &outgoing}) {
        for (UITLDependencyView* c : *list) {
            c->redraw();
            if (touchModel)
                builder.removeDependency(c);
            else
                builder.removeConnector(c);
        }
    }
    keep->redraw();
    if (touchModel)
        if (TLDocument* document = kernelDocument(); document && keep->kernelProject())
            document->removeChild(keep->kernelProject());
    auto& rows = mutableProjectViews();
    rows.erase(std::remove(rows.begin(), rows.end(), keep), rows.end());
    if (__lastHighlightedProject.lock() == keep)
        __lastHighlightedProject.reset();
    // The rows below have to close the gap.
    repositionAllProjects();
}

void UITLDocumentView::onDeleteDependency(UITLDependencyView* connector)
{
    if (!connector)
        return;
    // Read before the removal, after which the connector must not be used.
    const TLRect area = connector->globalFrame();
    closeEditField();
    dependencyBuilder().removeDependency(connector);
    redrawRect(area.insetBy(-10.0, -5.0));
}

void UITLDocumentView::moveProject(UITLProjectView* projectView, int32_t position)
{
    closeEditField();
    auto& rows = mutableProjectViews();
    const auto it = std::find_if(rows.begin(), rows.end(), [projectView](const auto& r) { return r.get() == projectView; });
    // The position is an index in the present list, so it has to be below the row count. One row
    // is erased before the insert, which makes the last index the end of the shortened list and
    // still valid.
    if (position < 0 || it == rows.end() || static_cast<std::size_t>(position) >= rows.size())
        return;
    TLDocument* document = kernelDocument();
    // The model moves first. If it refuses, the views keep their order and both lists still agree.
    if (!document || !document->moveProject(projectView->kernelProject(), position))
        return;
    const auto keep = *it;
    rows.erase(it);
    // Moving A in A B C D to position 2 leaves B C D after the erase and gives B C A D, so the
    // position is where the row ends up. The copy in keep is needed because the erase invalidates
    // the iterator.
    rows.insert(rows.begin() + position, keep);
    repositionAllProjects();
}

void UITLDocumentView::redrawConnectionsFor(const UITLItemView* itemView)
{
    const TLDependencyBuilder& builder = dependencyBuilder();
    for (UITLDependencyView* c : builder.incomingConnectionsFor(itemView))
        c->redraw();
    for (UITLDependencyView* c : builder.outgoingConnectionsFor(itemView))
        c->redraw();
}

// Dependants

void UITLDocumentView::removeEmptyLines()
{
    // A copy: rows that lose lines move the others, never remove one.
    const auto rows = projectViews();
    for (const auto& row : rows)
        row->removeEmptyLines();
}

// Pushes the dependents of a moved bar with a work list in place of recursion. Moving a successor
// may call back into this method; such a nested call just queues its bar, and the outer loop
// handles it. The queue holds weak pointers, so a bar that goes away while it waits is skipped.
void UITLDocumentView::itemDidMoved(UITLItemView* itemView)
{
    // During a repack after undo the restored dates must stand, so nothing is pushed.
    if (m_repacking)
        return;
    const auto shared = itemView ? itemView->weak_from_this() : std::weak_ptr<UITLItemView>();
    if (shared.expired())
        return;
    m_pushQueue.push_back(shared);
    if (m_pushing)
        return;
    m_pushing = true;
    while (!m_pushQueue.empty()) {
        const auto next = m_pushQueue.back().lock();
        m_pushQueue.pop_back();
        if (next)
            pushSuccessorsOf(next.get());
    }
    m_pushing = false;
}

void UITLDocumentView::pushSuccessorsOf(UITLItemView* itemView)
{
    const TLDependencyBuilder& builder = dependencyBuilder();
    const int64_t finish = itemView->finishDate();
    for (UITLDependencyView* connector : builder.outgoingConnectionsFor(itemView)) {
        // Finishing on the day the successor starts already counts as a clash, so equal dates go
        // on and a later start is left alone.
        const auto successor = connector->toItem();
        if (!successor || finish < successor->startDate())
            continue;
        const int64_t oldStart = successor->startDate();
        const int64_t oldFinish = successor->finishDate();
        // The old place of the bar and its connectors is marked before the dates change;
        // afterwards it could no longer be worked out.
        successor->redraw();
        successor->redrawDependencies();
        // With a finish on day 10 and a successor from day 8 to 12, the new start is day 11 and
        // the kept length of four days gives a finish on day 15.
        const int64_t newStart = TLCanvasNumbers::addDays(finish, 1);
        successor->setStartDate(newStart);
        // A start refused by the date window leaves the length alone too.
        if (successor->startDate() == newStart)
            successor->setFinishDate(TLCanvasNumbers::addSeconds(newStart, oldFinish - oldStart));
        invalidateFootnotes();
        UITLItemsLine* line = lineOf(successor.get());
        if (UITLProjectView* row = rowOfLine(line))
            row->applyLine(line, successor);
        successor->redraw();
        connector->redraw();
        // Dependents further on need a look when the finish has moved. If the date window refused
        // the move, the chain stops here.
        if (successor->finishDate() != oldFinish)
            m_pushQueue.push_back(successor);
    }
    for (UITLDependencyView* connector : builder.incomingConnectionsFor(itemView))
        connector->redraw();
    // The selected bar may have been moved by the push, so its edit menu is shown again at the new
    // place.
    if (_dndController && _dndController->operatingObject() == static_cast<ITouchable*>(itemView))
        _dndController->showEditMenu(itemView);
}

// A bar may start strictly after the finish of each predecessor. With finishes on day 5 and day 9,
// asking for day 7 fails on the second and offers day 10. The offered date is written on failure
// alone; a null pointer skips it.
bool UITLDocumentView::canMoveItemToDate(const UITLItemView* itemView, int64_t date, int64_t* minAllowed) const
{
    bool conflict = false;
    int64_t latest = 0;
    for (UITLDependencyView* connector : dependencyBuilder().incomingConnectionsFor(itemView)) {
        const auto predecessor = connector->fromItem();
        if (!predecessor || predecessor->finishDate() < date)
            continue;
        // The latest finish decides, so the bar ends up after every predecessor.
        if (!conflict || predecessor->finishDate() > latest)
            latest = predecessor->finishDate();
        conflict = true;
    }
    if (!conflict)
        return true;
    if (minAllowed)
        *minAllowed = TLCanvasNumbers::addDays(latest, 1);
    return false;
}

// The same rule for a drag, judged by x. The origin is in the coordinates of a line, and a
// predecessor whose right edge touches or passes it is a clash. Among the clashes the offer
// furthest right wins.
bool UITLDocumentView::canMoveItemToPoint(const UITLItemView* itemView, TLPoint origin, TLPoint* minAllowed) const
{
    bool conflict = false;
    TLPoint best;
    for (UITLDependencyView* connector : dependencyBuilder().incomingConnectionsFor(itemView)) {
        const auto predecessor = connector->fromItem();
        if (!predecessor)
            continue;
        const TLRect r = barRect(*predecessor);
        const double x = predecessor->Parent2GlobalP(origin).x;
        if (r.maxX() < x)
            continue;
        // The start of the day after the predecessor's finish, the day the
        // date rule offers.
        const double dayStart = dateToOffset(TLCanvasNumbers::addDays(predecessor->finishDate(), 1), false);
        // The day offset is in the canvas's own coordinates, so it goes through view coordinates
        // into those of the predecessor's line. The y offered is the predecessor's, so x is the
        // part that answers the question.
        const TLPoint inView = Local2GlobalP(TLPoint(dayStart, 0.0));
        const TLPoint offered = predecessor->Global2ParentP(TLPoint(inView.x, r.y));
        if (!conflict || offered.x > best.x)
            best = offered;
        conflict = true;
    }
    if (!conflict)
        return true;
    if (minAllowed)
        *minAllowed = best;
    return false;
}

// Scrolling

void UITLDocumentView::moveVisibleRect2ActiveObject()
{
    if (_dndController && _dndController->operatingObject())
        moveVisibleRect2Object(_dndController->operatingObject());
}

void UITLDocumentView::moveVisibleRect2Object(ITouchable* object)
{
    // Scrolling is held back while something is dragged from the backlog, so the canvas does not
    // move under the pointer.
    if (!object || _backlogDragging || !host())
        return;
    const TLRect visible = host()->visibleRect();
    if (auto* bar = dynamic_cast<UITLItemView*>(object)) {
        const TLRect r = barRect(*bar);
        if (!rectContains(visible, r))
            host()->scrollToPoint(TLPoint(r.x - visible.width / 2.0, r.y - visible.height / 2.0));
    } else if (auto* row = dynamic_cast<UITLProjectView*>(object)) {
        const TLRect r = row->globalFrame();
        if (!rectContains(visible, r))
            host()->scrollToPoint(TLPoint(0.0, r.y - visible.height / 2.0));
    }
}

void UITLDocumentView::updateDocumentSize()
{
    TLDocument* document = kernelDocument();
    // Sizing that happens inside an edit finds a transaction open and leaves the controller and
    // the editor alone. Otherwise both are ended first, inside one transaction, so what they still
    // record stays together. That transaction closes before the base class resizes.
    if (document && !document->getUndoManager()->hasOpenTransaction()) {
        TLUndoTransactionProxy transaction(document->getUndoManager());
        if (_dndController)
            _dndController->cancelOperation();
        closeEditField();
    }
    UITLDrawableDocumentView::updateDocumentSize();
}

void UITLDocumentView::updateContentWhenDocBoundsChanged(bool rescale)
{
    // Read before the base call, which may change the zoom.
    const double before = zoom();
    UITLDrawableDocumentView::updateContentWhenDocBoundsChanged(rescale);
    if (!rescale || !host())
        return;
    const TLRect visible = host()->visibleRect();
    const double after = zoom();
    if (after > 0.0)
        host()->scrollToPoint(TLPoint(visible.x * before / after, visible.y));
}

// Drawing

void UITLDocumentView::drawRect(IDrawingSurface& surface, const TLRect& dirty)
{
    UITLDrawableDocumentView::drawRect(surface, dirty);
    // The overlays below are for working on screen; a picture of the canvas gets the base drawing
    // alone.
    if (isDrawingPicture() || !kernelDocument())
        return;
    surface.saveState();
    const TLDependencyBuilder& builder = dependencyBuilder();
    // The item check protects front() below, and the line is left out while the pointer is off the
    // canvas.
    if (_dndController && _dndController->isConnectingMode() && !builder.processingItems().empty() && !__mouseExited) {
        const TLPoint from = builder.connectionStartPoint();
        const TLPoint to = m_mouseLocation;
        const TLDrawColor c = builder.processingItems().front()->color().withAlpha(1.0);
        // Line and dots are drawn without a shadow. The state saved above brings back the shadow
        // and colours at the end.
        surface.setShadow(TLShadow{TLDrawColor::clear(), 0.0, 0.0, 0.0});
        surface.setStrokeColor(c);
        surface.setFillColor(c);
        TLPath line = TLPath::line(from, to);
        line.setLineWidth(2.0);
        surface.strokePath(line);
        for (const TLPoint end : {from, to}) {
            const TLPath dot = TLPath::oval(TLRect(end.x - 2.0, end.y - 2.0, 4.0, 4.0));
            surface.strokePath(dot);
            surface.fillPath(dot);
        }
    }
    for (const auto& row : projectViews()) {
        // Outlines, handles and buttons stay within this of their row.
        TLRect reach = row->globalFrame().unionWith(row->titleView() ? row->titleView()->globalFrame() : TLRect());
        if (dirty.intersects(reach.insetBy(-30.0, -20.0)))
            row->drawServiceLayer(surface);
    }
    // A delete dot sits on its connector, within the reach the index keeps.
    for (UITLDependencyView* connector : connectorsNear(dirty))
        if (connector->destroyConnectionVisible())
            connector->drawServiceLayer(surface);
    surface.restoreState();
}

void UITLDocumentView::resetCursorRects()
{
    if (!_cursorArea)
        return;
    // One cursor covers the whole canvas, so this has to run again when connecting mode starts or
    // ends.
    const bool connecting = _dndController && _dndController->isConnectingMode();
    _cursorArea->resetCursorRect(boundsRect(), connecting ? TLCursor::image(kConnectionCursorImage, TLPoint(0.0, 0.0))
                                                          : TLCursor::arrow());
}

// Look-ups

std::shared_ptr<UITLProjectView> UITLDocumentView::sharedRow(const UITLProjectView* row) const
{
    // Rows are compared by address and the argument is not dereferenced, so null simply finds
    // nothing.
    for (const auto& r : projectViews())
        if (r.get() == row)
            return r;
    return nullptr;
}

UITLProjectView* UITLDocumentView::rowOfItem(const TLItem* item) const
{
    // Goes through the project's ID, so an item outside a project, or one whose project has no
    // row, gives null.
    const TLProject* project = projectOf(item);
    return project ? projectWithID(project->getID()) : nullptr;
}

// Undo wiring

void UITLDocumentView::setupCallbacks()
{
    TLDocument* document = kernelDocument();
    if (!document)
        return;
    // The document may outlive the canvas (the window frees it first, tests
    // may not): handlers of a canvas that is gone do nothing.
    const std::weak_ptr<void> alive = m_lifetime.watch();
    TLUndoManager* history = document->getUndoManager();
    // The check comes before this is used, so a late callback returns without touching the canvas.
    history->setOnUndo([this, alive](ITLUndoCommand* c) {
        if (!alive.expired())
            commandUndoneHandler(c);
    });
    history->setOnRedo([this, alive](ITLUndoCommand* c) {
        if (!alive.expired())
            commandRedoneHandler(c);
    });
    history->setOnPush([this, alive](ITLUndoCommand* c) {
        if (!alive.expired())
            commandRecordedHandler(c);
    });
    document->setOnDatesChanged([this, alive]() {
        if (!alive.expired())
            documentDatesChangedHandler();
    });
}

void UITLDocumentView::commandRecordedHandler(ITLUndoCommand* command)
{
    if (!command)
        return;
    ITouchable* operated = _dndController ? _dndController->operatingObject() : nullptr;
    bool interactive = false;
    // A command is interactive when its target is the object the controller is working on. The
    // cast to ISerializable matters: with several base classes the plain item pointer may hold
    // another address than getTarget(). afterUndoOrRedo() uses the mark to decide whether to
    // scroll.
    if (auto* bar = dynamic_cast<UITLItemView*>(operated))
        interactive = bar->kernelItem() && static_cast<ISerializable*>(bar->kernelItem()) == command->getTarget();
    else if (auto* row = dynamic_cast<UITLProjectView*>(operated))
        interactive = row->kernelProject() && static_cast<ISerializable*>(row->kernelProject()) == command->getTarget();
    command->setInteractive(interactive);

    switch (command->getKind()) {
    case TLUndoCommandKind_Project_Remove_Item: {
        auto* removal = dynamic_cast<TLUndoCommand_Project_Remove_Item*>(command);
        TLItem* item = removal ? removal->getItem() : nullptr;
        if (item) {
            if (const auto bar = _itemsCache().cacheItemFind(item->getID())) {
                // The bar moves from the cache of shown items to the undo cache, which owns it
                // from here on. reattachBar() takes the items cache as proof that a bar is shown,
                // so a bar left there would not be put back.
                _itemsCache().cacheItemRemove(item->getID());
                __undoObjectsCache[item->getID()] = CachedView{bar, nullptr};
                // A deleted bar must not stay selected.
                if (_dndController && operated == static_cast<ITouchable*>(bar.get()))
                    _dndController->setOperatingObject(nullptr);
            }
        }
        dependencyBuilder().clearOperation();
        break;
    }
    case TLUndoCommandKind_Document_Remove: {
        auto* removal = dynamic_cast<TLUndoCommand_Document_Remove*>(command);
        TLProject* project = removal ? removal->getProject() : nullptr;
        // Stores the row while the list still has it; the undo cache then keeps it alive after it
        // is erased.
        if (project)
            if (const auto row = sharedRow(projectWithID(project->getID())))
                __undoObjectsCache[project->getID()] = CachedView{nullptr, row};
        break;
    }
    default:
        break;
    }
}

void UITLDocumentView::commandUndoneHandler(ITLUndoCommand* command)
{
    afterUndoOrRedo(command, true);
}

void UITLDocumentView::commandRedoneHandler(ITLUndoCommand* command)
{
    afterUndoOrRedo(command, false);
}

// Brings the views in line with a model that has already changed. Undoing an addition and redoing
// a removal both detach, and the two other cases both reattach, so the paired kinds below mirror
// one another. The editor is closed first because it may belong to a view that is about to go.
void UITLDocumentView::afterUndoOrRedo(ITLUndoCommand* command, bool undone)
{
    if (!command)
        return;
    closeEditField();
    switch (command->getKind()) {
    case TLUndoCommandKind_Item:
        // The bar's dates changed under it: the drawing's indices by date
        // must not keep its old place, and the old place needs repainting.
        if (auto* item = dynamic_cast<TLItem*>(command->getTarget())) {
            invalidateFootnotes();
            redraw();
            const uint32_t property = command->getProperty();
            // Other properties do not change which bars overlap, so the lines can stay as they
            // are.
            if (property == ISerializable::StartDate || property == ISerializable::FinishDate)
                repackRowOf(item);
        }
        break;
    case TLUndoCommandKind_Document:
        break;
    case TLUndoCommandKind_Project:
        if (auto* project = dynamic_cast<TLProject*>(command->getTarget()))
            selectRowOfProject(project->getID());
        break;
    case TLUndoCommandKind_Project_Add_Item: {
        auto* added = dynamic_cast<TLUndoCommand_Project_Add_Item*>(command);
        TLItem* item = added ? added->getItem() : nullptr;
        if (!item)
            break;
        if (undone) {
            detachBar(item);
            // The bar is gone, so the selection falls back to its row.
            if (auto* project = dynamic_cast<TLProject*>(command->getTarget()))
                selectRowOfProject(project->getID());
        } else {
            reattachBar(item);
            selectItemBar(item);
        }
        break;
    }
    case TLUndoCommandKind_Project_Remove_Item: {
        auto* removed = dynamic_cast<TLUndoCommand_Project_Remove_Item*>(command);
        TLItem* item = removed ? removed->getItem() : nullptr;
        if (!item)
            break;
        if (undone) {
            reattachBar(item);
            selectItemBar(item);
        } else {
            detachBar(item);
            if (auto* project = dynamic_cast<TLProject*>(command->getTarget()))
                selectRowOfProject(project->getID());
        }
        break;
    }
    case TLUndoCommandKind_Project_Add_Backlog:
    case TLUndoCommandKind_Project_Remove_Backlog:
        if (auto* change = dynamic_cast<TLUndoCommand_Project_Backlog_Modification*>(command))
            selectRowOfProject(change->getItem().getProjectID());
        break;
    case TLUndoCommandKind_Project_Edit_Backlog:
        if (auto* edit = dynamic_cast<TLUndoCommand_Project_Edit_Backlog*>(command))
            selectRowOfProject(undone ? edit->getItem().getProjectID() : edit->getNewItem().getProjectID());
        break;
    case TLUndoCommandKind_Document_Add: {
        auto* added = dynamic_cast<TLUndoCommand_Document_Add*>(command);
        TLProject* project = added ? added->getProject() : nullptr;
        if (!project)
            break;
        if (undone) {
            detachRow(project);
            selectNothing();
        } else if (UITLProjectView* row = reattachRow(project, added->getIndex())) {
            if (_dndController)
                _dndController->selectProject(row);
        }
        break;
    }
    case TLUndoCommandKind_Document_Remove: {
        auto* removed = dynamic_cast<TLUndoCommand_Document_Remove*>(command);
        TLProject* project = removed ? removed->getProject() : nullptr;
        if (!project)
            break;
        if (undone) {
            if (UITLProjectView* row = reattachRow(project, removed->getIndex()))
                if (_dndController)
                    _dndController->selectProject(row);
        } else {
            detachRow(project);
            selectNothing();
        }
        break;
    }
    case TLUndoCommandKind_Connection_Add:
        if (auto* add = dynamic_cast<TLUndoCommand_Connection_Add*>(command)) {
            // The link itself is already restored or removed in the model, so just the connector
            // is changed. An undone addition takes it away and a redone one makes it again;
            // removals below work the other way round.
            if (undone)
                removeConnectorBetween(add->getFrom(), add->getTo());
            else
                rebuildConnectorBetween(add->getFrom(), add->getTo());
        }
        break;
    case TLUndoCommandKind_Connection_Remove:
        if (auto* remove = dynamic_cast<TLUndoCommand_Connection_Remove*>(command)) {
            if (undone)
                rebuildConnectorBetween(remove->getFrom(), remove->getTo());
            else
                removeConnectorBetween(remove->getFrom(), remove->getTo());
        }
        break;
    }
    // Comes last, so the views are already in place when the scroll is set up.
    if (command->isInteractive())
        scheduleMove2Visible(command);
}

void UITLDocumentView::documentDatesChangedHandler()
{
    updateDocumentSize();
    updateContentWhenDocBoundsChanged(false);
    // A new span refits the zoom from inside the sizing, which drops the
    // size that zoom needs; without this the canvas would end too narrow
    // or too wide for what it shows.
    if (std::abs(calcContentSizeForZoom(static_cast<float>(zoom())).width - frame().width) > 0.5)
        updateDocumentSize();
}

void UITLDocumentView::repackRowOf(TLItem* item)
{
    // The edit may have left the bar on a line where its restored days
    // meet another bar's; the lines it took are not in the history, so the
    // row is laid out as it would be made from the restored dates.
    const auto bar = _itemsCache().cacheItemFind(item->getID());
    UITLProjectView* row = bar ? rowOfLine(lineOf(bar.get())) : nullptr;
    if (!row)
        return;
    // The earlier value is put back, not false, so a repack inside another one does not switch the
    // guard off too soon.
    const bool repacking = m_repacking;
    m_repacking = true;
    row->packLinesAfresh();
    m_repacking = repacking;
}

// Takes a bar off the canvas and keeps it for a later reattachBar(). It is marked for repaint
// while it still has its line, and line and row are looked up before the removal. The local shared
// pointer keeps the bar alive until the undo cache owns it.
void UITLDocumentView::detachBar(TLItem* item)
{
    const auto bar = _itemsCache().cacheItemFind(item->getID());
    if (!bar)
        return;
    _itemsCache().cacheItemRemove(item->getID());
    bar->redraw();
    UITLItemsLine* line = lineOf(bar.get());
    UITLProjectView* row = rowOfLine(line);
    if (line)
        line->removeItem(bar.get());
    if (row)
        row->removeEmptyLines();
    if (_dndController && _dndController->operatingObject() == static_cast<ITouchable*>(bar.get()))
        _dndController->setOperatingObject(nullptr);
    __undoObjectsCache[item->getID()] = CachedView{bar, nullptr};
}

UITLItemView* UITLDocumentView::reattachBar(TLItem* item)
{
    // A bar that is already shown is left where it is, so reattachRow() can ask for the items of a
    // project without making doubles.
    if (const auto shown = _itemsCache().cacheItemFind(item->getID()))
        return shown.get();
    UITLProjectView* row = rowOfItem(item);
    if (!row)
        return nullptr;
    std::shared_ptr<UITLItemView> bar;
    const auto cached = __undoObjectsCache.find(item->getID());
    if (cached != __undoObjectsCache.end()) {
        bar = cached->second.item;
        // The canvas owns the bar again, so the entry goes; a later removal stores a new one.
        __undoObjectsCache.erase(cached);
    }
    // Without a kept view the canvas still has to show the item.
    if (!bar || bar->kernelItem() != item)
        bar = std::make_shared<UITLItemView>(nullptr, item);
    attachBar(row, bar);
    bar->redraw();
    return bar.get();
}

void UITLDocumentView::attachBar(UITLProjectView* row, const std::shared_ptr<UITLItemView>& bar)
{
    // The bar still names the line it was taken from; it goes straight
    // back there when it fits, as that line does not hold it any more.
    UITLItemsLine* target = nullptr;
    auto* previous = lineOf(bar.get());
    for (const auto& line : row->lines()) {
        if (line.get() == previous && !line->hasIntersectionsWith(bar.get())) {
            target = line.get();
            break;
        }
    }
    for (std::size_t i = 0; !target && i < row->lines().size(); ++i)
        if (!row->lines()[i]->hasIntersectionsWith(bar.get()))
            target = row->lines()[i].get();
    if (!target)
        target = row->addLine();
    target->addItem(bar);
}

void UITLDocumentView::detachRow(TLProject* project)
{
    const auto row = sharedRow(projectWithID(project->getID()));
    if (!row)
        return;
    // The model has already changed: only views and connectors go.
    removeProjectViews(row.get(), false);
    // Stored after the removal; the shared pointer taken above holds the row in between.
    __undoObjectsCache[project->getID()] = CachedView{nullptr, row};
}

UITLProjectView* UITLDocumentView::reattachRow(TLProject* project, int32_t position)
{
    UITLProjectView* row = projectWithID(project->getID());
    if (!row) {
        std::shared_ptr<UITLProjectView> view;
        const auto cached = __undoObjectsCache.find(project->getID());
        if (cached != __undoObjectsCache.end()) {
            view = cached->second.project;
            __undoObjectsCache.erase(cached);
        }
        if (!view || view->kernelProject() != project)
            view = std::make_shared<UITLProjectView>(this, project);
        // The row has to be listed before the rest: moveProject() looks for it there, and
        // reattachBar() finds it through projectWithID().
        pushProjectView(view);
        row = view.get();
    }
    // Puts the row at the index the command recorded. An index outside the list leaves it where it
    // was added.
    moveProject(row, position);
    // Items the project holds now and the row does not show get their bars.
    for (TLItem* item : project->getItems())
        reattachBar(item);
    return row;
}

void UITLDocumentView::removeConnectorBetween(TLItem* from, TLItem* to)
{
    if (!from || !to)
        return;
    TLDependencyBuilder& builder = dependencyBuilder();
    if (UITLDependencyView* connector = builder.dependencyWithID(UITLDependencyView::makeIDFromItem(from, to))) {
        connector->redraw();
        // The hover link is cleared so the next mouse move does not go to a connector that has
        // been taken off.
        if (__lastHighlightedDependency.lock().get() == connector)
            __lastHighlightedDependency.reset();
        builder.removeConnector(connector);
    }
}

void UITLDocumentView::rebuildConnectorBetween(TLItem* from, TLItem* to)
{
    if (!from || !to)
        return;
    const auto source = _itemsCache().cacheItemFind(from->getID());
    const auto destination = _itemsCache().cacheItemFind(to->getID());
    // Both bars have to be shown by now. A connector asked for before its bars are back is not
    // made.
    if (source && destination)
        dependencyBuilder().connectItems(source, destination);
}

void UITLDocumentView::selectRowOfProject(const std::string& projectID)
{
    if (!_dndController)
        return;
    if (UITLProjectView* row = projectWithID(projectID))
        _dndController->selectProject(row);
}

void UITLDocumentView::selectItemBar(TLItem* item)
{
    if (!_dndController || !item)
        return;
    if (const auto bar = _itemsCache().cacheItemFind(item->getID()))
        _dndController->selectItem(bar.get());
}

void UITLDocumentView::selectNothing()
{
    if (_dndController)
        _dndController->selectItem(nullptr);
}

// Finds the shared pointer behind a raw command, so the delayed scroll can keep the command alive.
// A command that is not in the history gives null, and no scroll is set up.
std::shared_ptr<ITLUndoCommand> UITLDocumentView::sharedCommand(ITLUndoCommand* command) const
{
    TLDocument* document = kernelDocument();
    if (!document || !command)
        return nullptr;
    const TLUndoManager* history = document->getUndoManager();
    const auto& steps = history->getSteps();
    // The step being undone or redone is the current one; search the rest
    // only when it is not there.
    const int32_t current = history->getCurrentIndex();
    // The current index can lie outside the steps, so both ends are checked before it is used.
    if (current >= 0 && current < history->getStepCount())
        for (const auto& c : steps[static_cast<std::size_t>(current)])
            if (c.get() == command)
                return c;
    for (const auto& step : steps)
        for (const auto& c : step)
            if (c.get() == command)
                return c;
    return nullptr;
}

void UITLDocumentView::scheduleMove2Visible(ITLUndoCommand* command)
{
    IScheduler* scheduler = services().scheduler;
    const auto shared = sharedCommand(command);
    if (!scheduler || !shared)
        return;
    // One undo step scrolls once, to its last interactive object.
    if (m_pendingScroll)
        scheduler->cancel(m_pendingScroll);
    // The callback owns the command and is tied to the canvas's lifetime.
    m_pendingScroll = scheduler->after(kUndoScrollDelay, m_lifetime, [this, shared]() {
        // Cleared before the scroll, so a later schedule or the destructor does not cancel a task
        // that has already run.
        m_pendingScroll = 0;
        undo_move2Visible(shared);
    });
}

void UITLDocumentView::undo_move2Visible(const std::shared_ptr<ITLUndoCommand>& command)
{
    if (!command)
        return;
    // For additions and removals the target is the container, so the switch swaps in the item or
    // project that was moved. Other kinds scroll to the target itself.
    ISerializable* object = command->getTarget();
    switch (command->getKind()) {
    case TLUndoCommandKind_Project_Add_Item:
        if (auto* c = dynamic_cast<TLUndoCommand_Project_Add_Item*>(command.get()))
            object = c->getItem();
        break;
    case TLUndoCommandKind_Project_Remove_Item:
        if (auto* c = dynamic_cast<TLUndoCommand_Project_Remove_Item*>(command.get()))
            object = c->getItem();
        break;
    case TLUndoCommandKind_Document_Add:
        if (auto* c = dynamic_cast<TLUndoCommand_Document_Add*>(command.get()))
            object = c->getProject();
        break;
    case TLUndoCommandKind_Document_Remove:
        if (auto* c = dynamic_cast<TLUndoCommand_Document_Remove*>(command.get()))
            object = c->getProject();
        break;
    default:
        break;
    }
    if (auto* item = dynamic_cast<TLItem*>(object)) {
        // After a redone removal the bar is no longer in the cache, so the view stays where it is.
        if (const auto bar = _itemsCache().cacheItemFind(item->getID()))
            moveVisibleRect2Object(bar.get());
    } else if (auto* project = dynamic_cast<TLProject*>(object)) {
        if (UITLProjectView* row = projectWithID(project->getID()))
            moveVisibleRect2Object(row);
    }
}
