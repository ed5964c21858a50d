/*
 * Turns the mouse events of one canvas into selections, moves, resizes, connections, new items and
 * new projects. A press runs the hit test and stores a pending operation, the object it works on
 * and the press point; drags compute from that stored state, and the release carries the operation
 * out. Operation and object outlive the release, so the item menu and the second click of a
 * connection can build on them. With an undo manager present, a left gesture runs inside one
 * transaction, opened at the press or already open before it. The picked bars live in the
 * dependency builder, so resetting the state here does not empty them.
 */
#include "canvas/TLDnDController.h"

#include <cmath>

#include "canvas/ITLCanvasWindowController.h"
#include "canvas/ITLEditController.h"
#include "canvas/TLCanvasMetrics.h"
#include "canvas/TLCanvasNumbers.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/TLEditController.h"
#include "canvas/UITLActionButton.h"
#include "canvas/UITLDependencyDestroyDot.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectTitleView.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLResizeDot.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLUndoManager.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "platform/IMenuPresenter.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLTextHelpers.h"

namespace {
// Null for a null bar, for a bar without a parent and for a parent of another type, so the result
// can go straight into rowOfLine, which passes null on.
UITLItemsLine* lineOf(const UITLItemView* bar)
{
    return bar ? dynamic_cast<UITLItemsLine*>(bar->parent()) : nullptr;
}

UITLProjectView* rowOfLine(const UITLItemsLine* line)
{
    return line ? dynamic_cast<UITLProjectView*>(line->parent()) : nullptr;
}

bool isConnecting(TLDnDOperation operation)
{
    return operation == TLDnDOperation::Connecting || operation == TLDnDOperation::ConnectingDragging;
}

// Locking the weak pointer gives null for a bar that no shared_ptr owns, where shared_from_this
// would throw.
std::shared_ptr<UITLItemView> shared(UITLItemView* bar)
{
    return bar ? bar->weak_from_this().lock() : nullptr;
}

// Whether the frame gives the bar the days it has: most drag events move
// the pointer less than a day, and redrawing for them would repaint
// connectors and pushed bars that have not moved.
bool keepsDays(const UITLItemView& bar, const TLRect& frame, const TLDocument* document)
{
    const TLItem* item = bar.kernelItem();
    if (!document || !item)
        return false;
    // The offsets count from the document's start date. If that is 1 March and the frame gives 3
    // and 5, the answer is true just when the item runs from 4 to 6 March. A frame without offsets
    // counts as a change, so the caller goes on.
    const auto days = bar.dayOffsetsForFrame(frame);
    const int64_t start = document->getStartDate();
    return days && item->getStartDate() == TLCanvasNumbers::addDays(start, days->first) &&
           item->getFinishDate() == TLCanvasNumbers::addDays(start, days->second);
}
}  // namespace

TLDnDController::TLDnDController(UITLDocumentView* documentView) : m_documentView(documentView) {}

TLDnDController::~TLDnDController() = default;

// State

void TLDnDController::setOperatingObject(ITouchable* object)
{
    // Only the object being left is redrawn here. A caller that wants the new one redrawn does it
    // itself, as selectItem and pressOnce do.
    if (ITouchable* old = __operatingObject.get(); old && old != object)
        old->redraw();
    __operatingObject = TLTouchableRef(object, m_documentView);
}

void TLDnDController::setHandlingOperation(TLDnDOperation operation)
{
    // The new operation is stored before the post, so an observer that asks isConnectingMode gets
    // the new answer. Entering, leaving and moving within connecting mode are posted; a step such
    // as ItemSelected to MovingItem is not.
    const TLDnDOperation previous = _handlingOperation;
    _handlingOperation = operation;
    if (isConnecting(previous) || isConnecting(operation))
        if (TLNotificationCenter* notifications = m_documentView->services().notifications)
            notifications->post(kNotificationSuperOperationChanged);
}

// cleanOperation does not reset _operatingControl, so the handle of an earlier gesture may still
// be stored. The button and operation tests keep it from being reported as held.
const ITouchable* TLDnDController::heldControl() const
{
    return m_leftButtonDown && _handlingOperation == TLDnDOperation::ResizingItem ? _operatingControl.get() : nullptr;
}

// Forgets the dirty rect without repainting it. While a connection line may be showing,
// updateConnectionRect has to run first, or the line's area is no longer known. The builder's
// picks and _operatingControl stay as they are.
void TLDnDController::cleanOperation()
{
    setHandlingOperation(TLDnDOperation::None);
    setOperatingObject(nullptr);
    m_draggableOrigin = TLRect();
    m_dirtyConnectionRect = TLRect();
    m_originPoint = TLPoint();
}

// Starts connecting with no operating object and no old origins. It picks no bar: the caller adds
// the first one, as the connect button does, or the next press on a bar does.
void TLDnDController::dependencyBuildMode()
{
    cleanOperation();
    setHandlingOperation(TLDnDOperation::Connecting);
}

void TLDnDController::cancelOperation()
{
    // Has to come before the picks are emptied and the state is cleaned: the line's start is asked
    // of the builder, and the rect to repaint is lost in cleanOperation.
    if (isConnectingMode())
        updateConnectionRect();
    m_documentView->dependencyBuilder().clearOperation();
    cleanOperation();
}

bool TLDnDController::isConnectingMode() const
{
    return isConnecting(_handlingOperation);
}

// The panel notification goes out with an empty info here, which tells observers that there is no
// object to edit.
void TLDnDController::performNONEOperation()
{
    cancelOperation();
    post(kNotificationShowItemEditPanel, nullptr, nullptr);
}

// A null object is allowed and is posted like the empty notification of performNONEOperation.
// During a backlog drag nothing is posted, so the panel does not react to objects touched on the
// way.
void TLDnDController::showEditMenu(ITouchable* object)
{
    if (m_documentView->backlogDragging())
        return;
    post(kNotificationShowItemEditPanel, object, kUserInfoItemEditObject);
}

void TLDnDController::selectProject(UITLProjectView* row)
{
    bool known = false;
    // The row is compared by address with the rows of the canvas before it is used, so a pointer
    // to a row that has left the canvas is ignored rather than dereferenced.
    for (const auto& r : m_documentView->projectViews())
        known = known || r.get() == row;
    if (!row || !known)
        return;
    setOperatingObject(row);
    setHandlingOperation(TLDnDOperation::ProjectSelected);
    row->redraw();
    showEditMenu(row);
}

// A null bar is accepted: it leaves no operating object, and the edit panel is told so.
void TLDnDController::selectItem(UITLItemView* bar)
{
    setOperatingObject(bar);
    setHandlingOperation(TLDnDOperation::ItemSelected);
    if (bar)
        bar->redraw();
    showEditMenu(bar);
}

void TLDnDController::updateConnectionRect()
{
    // Outside connecting mode no line is drawn: only a line left over from
    // connecting needs its area repainted.
    if (!isConnectingMode()) {
        if (!m_dirtyConnectionRect.isEmpty())
            m_documentView->redrawRect(m_dirtyConnectionRect);
        m_dirtyConnectionRect = TLRect();
        return;
    }
    const TLPoint start = m_documentView->dependencyBuilder().connectionStartPoint();
    const TLPoint end = m_documentView->currentMouseLocation();
    // The margin keeps a level or upright line from giving an area without height or width. From
    // (10, 20) to (110, 20) the bare rect has height 0; grown by 5 on each side it reaches from
    // (5, 15) to (115, 25).
    const TLRect r = UITLDependencyView::normalizeRectBetween(start, end).insetBy(-5.0, -5.0);
    // Both areas are needed: the former one to wipe the line from where it was, the new one to
    // draw it where it is now.
    if (!m_dirtyConnectionRect.isEmpty())
        m_documentView->redrawRect(m_dirtyConnectionRect);
    m_documentView->redrawRect(r);
    m_dirtyConnectionRect = r;
}

// Events

ITouchable* TLDnDController::hitAt(TLPoint point, bool serviceFirst) const
{
    // A press lets service controls win over what lies beneath them. The end of a connection asks
    // without them, so that a control lying over a bar cannot hide the bar to be picked.
    if (serviceFirst)
        if (ITouchable* service = m_documentView->findTouchableServiceAtPoint(point))
            return service;
    return m_documentView->findTouchableAtPoint(point);
}

void TLDnDController::closeEditField()
{
    if (ITLEditController* editor = m_documentView->editController())
        editor->closeEditField();
}

void TLDnDController::mouseDown(const TLMouseEvent& event)
{
    TLDocument* document = m_documentView->kernelDocument();
    TLUndoManager* history = document ? document->getUndoManager() : nullptr;
    // A transaction already open (a backlog drag holds one) takes the
    // gesture's changes; its owner commits it.
    if (history && !history->hasOpenTransaction())
        m_undoProxy = std::make_shared<TLUndoTransactionProxy>(history);
    // Has to follow the opening of the transaction, or a title committed by closing the field
    // would fall outside the gesture's undo step.
    closeEditField();
    m_itemShouldBePlacedAtSpecifiedPoint = false;
    // A press that hits nothing leaves the former operation in force, perhaps ItemSelected. Only a
    // press on a bar or handle sets this flag again, so a drag after such a press cannot move the
    // old bar from an outdated origin.
    m_pressSetDragOrigin = false;
    m_leftButtonDown = true;
    const TLPoint p = event.location;
    ITouchable* hit = hitAt(p, true);
    // Taken before the press chooses its own object; moveItem_End compares with it to tell whether
    // the dragged bar was already selected.
    _operatingObjectBeforeMove = __operatingObject;
    if (!hit)
        return;
    if (event.clickCount == 1)
        pressOnce(hit, p);
    else if (event.clickCount == 2)
        pressTwice(hit, p);
}

void TLDnDController::pressOnce(ITouchable* hit, TLPoint p)
{
    switch (hit->type()) {
    case TLTouchableType::Canvas:
        // The picks of an unfinished connection survive this step. The release then finds None and
        // empties them through performNONEOperation.
        updateConnectionRect();
        cleanOperation();
        break;
    case TLTouchableType::ProjectRow:
        // If this ends connecting mode, the dirty rect is still kept, and updateConnectionRect at
        // the release repaints it through its branch for a left-over line.
        setHandlingOperation(TLDnDOperation::ProjectSelected);
        setOperatingObject(hit);
        m_originPoint = p;
        hit->redraw();
        break;
    case TLTouchableType::ProjectTitle:
    case TLTouchableType::ItemsLine:
        setHandlingOperation(TLDnDOperation::ProjectSelected);
        // A title or a line stands for its row here, so the parent is selected and not the object
        // that was hit.
        setOperatingObject(dynamic_cast<UITLProjectView*>(hit->parent()));
        m_originPoint = p;
        m_documentView->redraw();
        break;
    case TLTouchableType::ItemBar: {
        auto* bar = dynamic_cast<UITLItemView*>(hit);
        if (!bar)
            break;
        // While connecting, the mode must survive a press on a bar, as the bar is then a pick and
        // not a selection.
        if (!isConnectingMode())
            setHandlingOperation(TLDnDOperation::ItemSelected);
        setOperatingObject(bar);
        m_draggableOrigin = bar->frameRect();
        m_originPoint = p;
        m_pressSetDragOrigin = true;
        bar->redraw();
        if (_handlingOperation == TLDnDOperation::Connecting)
            m_documentView->dependencyBuilder().addItem(shared(bar));
        break;
    }
    case TLTouchableType::ResizeHandle: {
        auto* bar = dynamic_cast<UITLItemView*>(hit->parent());
        if (!bar)
            break;
        setHandlingOperation(TLDnDOperation::ResizingItem);
        setOperatingObject(bar);
        // A resize needs two objects: the bar is the operating object, and the handle kept here
        // later tells which edge moves. The delete dot is stored in the same way beside its
        // connector.
        _operatingControl = TLTouchableRef(hit, m_documentView);
        m_draggableOrigin = bar->frameRect();
        m_originPoint = p;
        m_pressSetDragOrigin = true;
        break;
    }
    // Neither operation nor object changes, so the release acts on what was set before this press.
    case TLTouchableType::Connector:
        break;
    case TLTouchableType::AddItemButton:
        setHandlingOperation(TLDnDOperation::AddItem);
        setOperatingObject(hit);
        m_originPoint = p;
        break;
    case TLTouchableType::ConnectButton:
        dependencyBuildMode();
        setHandlingOperation(TLDnDOperation::Connecting);
        setOperatingObject(hit);
        m_originPoint = p;
        // The bar that carries the button becomes the source. A plain click leaves the mode on for
        // a second click, while a drag picks the destination at its release.
        m_documentView->dependencyBuilder().addItem(shared(dynamic_cast<UITLItemView*>(hit->parent())));
        break;
    case TLTouchableType::DeleteDot:
        if (auto* dot = dynamic_cast<UITLDependencyDestroyDot*>(hit)) {
            setHandlingOperation(TLDnDOperation::DestroyDotPressed);
            setOperatingObject(dot->connector());
            _operatingControl = TLTouchableRef(hit, m_documentView);
            m_originPoint = p;
        }
        break;
    }
}

// Only records what to do: the work is done at the second release, after which mouseUp cleans the
// state. The first click has by then run through its own press and release.
void TLDnDController::pressTwice(ITouchable* hit, TLPoint p)
{
    switch (hit->type()) {
    case TLTouchableType::Canvas:
        setHandlingOperation(TLDnDOperation::AddProject);
        setOperatingObject(hit);
        m_originPoint = p;
        break;
    case TLTouchableType::ProjectTitle:
        setHandlingOperation(TLDnDOperation::EditProjectTitle);
        // The title itself is kept, unlike at the first click, which selects its row: editing
        // casts the object to the title view.
        setOperatingObject(hit);
        break;
    case TLTouchableType::ItemBar:
        setHandlingOperation(TLDnDOperation::EditItemTitle);
        setOperatingObject(hit);
        break;
    case TLTouchableType::ItemsLine:
        setHandlingOperation(TLDnDOperation::AddItem);
        setOperatingObject(hit);
        // Only a double click on a line sets this; mouseDown clears it at each press, so an item
        // added by the button does not take the pointer's place.
        m_itemShouldBePlacedAtSpecifiedPoint = true;
        m_originPoint = p;
        break;
    case TLTouchableType::AddItemButton:
        setHandlingOperation(TLDnDOperation::AddItem);
        setOperatingObject(hit);
        m_originPoint = p;
        break;
    default:
        break;
    }
}

void TLDnDController::mouseDragged(const TLMouseEvent& event)
{
    switch (_handlingOperation) {
    case TLDnDOperation::ItemSelected:
        if (!m_pressSetDragOrigin)
            break;
        // The first drag event, however short, turns the selection into a move. So
        // itemMovingStarted is called once per drag, paired with itemMovingEnded at the release,
        // and the release no longer opens the edit panel.
        setHandlingOperation(TLDnDOperation::MovingItem);
        m_documentView->itemMovingStarted();
        moveItem(event);
        break;
    case TLDnDOperation::MovingItem:
        if (m_pressSetDragOrigin)
            moveItem(event);
        break;
    case TLDnDOperation::ResizingItem:
        if (m_pressSetDragOrigin)
            resizeItem(event);
        break;
    case TLDnDOperation::Connecting:
        // From here on the release ends connecting mode whether or not a link was made, whereas a
        // click may leave it on for a second pick.
        setHandlingOperation(TLDnDOperation::ConnectingDragging);
        updateConnectionRect();
        break;
    case TLDnDOperation::ConnectingDragging:
        updateConnectionRect();
        break;
    default:
        break;
    }
}

void TLDnDController::mouseUp(const TLMouseEvent& event)
{
    const TLPoint p = event.location;
    updateConnectionRect();
    switch (_handlingOperation) {
    case TLDnDOperation::None:
        performNONEOperation();
        break;
    case TLDnDOperation::ItemSelected:
        showEditMenu(operatingObject());
        break;
    case TLDnDOperation::ProjectSelected:
        m_documentView->dependencyBuilder().clearOperation();
        showEditMenu(operatingObject());
        break;
    case TLDnDOperation::MovingItem:
        moveItem_End();
        m_documentView->itemMovingEnded();
        break;
    case TLDnDOperation::ResizingItem:
        resizeItem_end();
        showEditMenu(operatingObject());
        break;
    case TLDnDOperation::DestroyDotPressed:
        // The deletion happens only if the release is near the press on both axes; dragging away
        // from the dot before letting go cancels it.
        if (std::fabs(m_originPoint.x - p.x) < kClickThreshold && std::fabs(m_originPoint.y - p.y) < kClickThreshold)
            destroyConnector_End();
        break;
    case TLDnDOperation::Connecting:
        finishConnection(p, false);
        break;
    case TLDnDOperation::ConnectingDragging:
        finishConnection(p, true);
        break;
    case TLDnDOperation::EditItemTitle:
        if (ITLEditController* editor = m_documentView->editController())
            editor->editItemTitle(dynamic_cast<UITLItemView*>(operatingObject()));
        break;
    case TLDnDOperation::EditProjectTitle:
        if (ITLEditController* editor = m_documentView->editController())
            editor->editProjectTitle(dynamic_cast<UITLProjectTitleView*>(operatingObject()));
        break;
    case TLDnDOperation::AddItem:
        addItemAtRelease();
        break;
    case TLDnDOperation::AddProject:
        tryAddNewProject(&m_originPoint);
        break;
    }
    // A narrow bar shows the handles it was resized by only while they are
    // held.
    if (heldControl())
        if (ITouchable* bar = operatingObject())
            bar->redraw();
    // heldControl gives null from here on, so the check above has to come first.
    m_leftButtonDown = false;
    // The gesture may have moved the last bar off a line. Inside the
    // gesture's transaction, so that re-laying the rows cancels nothing.
    m_documentView->removeEmptyLines();
    // Dropping the guard commits the press's title commit, every change
    // of the drag and the release's own.
    m_undoProxy.reset();
    // The second release of a double click always ends idle.
    if (event.clickCount == 2)
        cleanOperation();
}

// Ends one step of a connection. Clicking bar A picks it at the press, and adding it again here is
// refused, so one pick remains and the mode goes on. Clicking B makes the second pick, and A is
// connected to B.
void TLDnDController::finishConnection(TLPoint p, bool dragging)
{
    TLDependencyBuilder& builder = m_documentView->dependencyBuilder();
    if (ITouchable* hit = hitAt(p, false); hit && hit->type() == TLTouchableType::ItemBar)
        builder.addItem(shared(dynamic_cast<UITLItemView*>(hit)));
    // Success empties the picks, so two picks left afterwards mean a refused link, and a single
    // one means that the second bar is still to come.
    const bool built = builder.buildDependency();
    if (dragging) {
        if (built)
            updateConnectionRect();
        cancelOperation();
        return;
    }
    // A refused link ends connecting too; with one bar picked the next
    // click picks the second.
    if (built || builder.processingItems().size() == 2) {
        updateConnectionRect();
        cleanOperation();
        builder.clearOperation();
    }
}

void TLDnDController::rightMouseDown(const TLMouseEvent& event)
{
    TLDocument* document = m_documentView->kernelDocument();
    // This guard ends with the function, unlike m_undoProxy, which lasts until the release. It
    // covers a title committed by closing the field, not what a menu entry changes later.
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    closeEditField();
    cleanOperation();
    const TLPoint p = event.location;
    ITouchable* hit = hitAt(p, true);
    updateConnectionRect();
    cleanOperation();
    // The bar below gets ItemSelected and an origin, yet without this flag mouseDragged will not
    // start moving it.
    m_pressSetDragOrigin = false;
    auto* bar = hit && hit->type() == TLTouchableType::ItemBar ? dynamic_cast<UITLItemView*>(hit) : nullptr;
    // The menu entries act on the operating object, so the bar is selected at the press. With any
    // other hit the operation stays None, and rightMouseUp opens no menu.
    if (bar && event.clickCount == 1) {
        setOperatingObject(bar);
        setHandlingOperation(TLDnDOperation::ItemSelected);
        m_draggableOrigin = bar->frameRect();
        m_originPoint = p;
        bar->redraw();
    }
}

void TLDnDController::rightMouseUp(const TLMouseEvent& event)
{
    if (_handlingOperation == TLDnDOperation::ItemSelected)
        showItemMenu(event);
}

void TLDnDController::mouseMoved(const TLMouseEvent&)
{
    // Between the two clicks of a connection no button is down, so the line follows the pointer
    // through this event and not through mouseDragged.
    if (isConnectingMode())
        updateConnectionRect();
}

// Operations

void TLDnDController::moveItem(const TLMouseEvent& event)
{
    auto* bar = dynamic_cast<UITLItemView*>(operatingObject());
    if (!bar)
        return;
    const TLPoint p = event.location;
    const TLSize delta(p.x - m_originPoint.x, p.y - m_originPoint.y);
    // Only the width is used: vertical movement does not shift the frame and matters just for the
    // choice of a line further down.
    const double d = bar->Global2LocalS(delta).width;
    // Starts from the frame at the press and not from the present one, so moves that were limited
    // or skipped do not add up to an error over the drag.
    TLRect r = m_draggableOrigin;
    r.x += d;
    moveItemTo(bar, r);

    // The bar may hop to another line of its own row, never to another row.
    UITLItemsLine* line = lineOf(bar);
    // Looked up after moveItemTo, because applyLine in there may have put the bar on another line.
    UITLProjectView* row = rowOfLine(line);
    if (!row)
        return;
    for (const auto& candidate : row->lines()) {
        if (!candidate->Parent2Global(candidate->frameRect()).containsPoint(p))
            continue;
        if (candidate.get() != line) {
            // Refused there, the bar may stay where it is: then nothing
            // needs drawing again.
            row->applyLine(candidate.get(), shared(bar));
            if (UITLItemsLine* now = lineOf(bar); now && now != line) {
                // The bar took its shadow, outline and connector ends along:
                // where they were is where they are, moved back by the
                // distance between the lines.
                const double back = line->globalFrame().y - now->globalFrame().y;
                const TLSize inset = TLRedrawInsets::insetFor(TLRedrawKind::ItemBar);
                const TLRect area = bar->globalFrame().insetBy(-inset.width, -inset.height);
                // If the old line is at y 40 and the new one at 100, back is -60, and a bar area
                // that now starts at y 105 is repainted at 45 too.
                m_documentView->redrawRect(area.offsetBy(0.0, back));
                bar->redraw();
                const TLDependencyBuilder& builder = m_documentView->dependencyBuilder();
                for (const auto& connectors : {builder.incomingConnectionsFor(bar), builder.outgoingConnectionsFor(bar)})
                    for (UITLDependencyView* connector : connectors) {
                        // A connector's other end has not moved, so shifting alone would miss part
                        // of the old area. With that end at y 10 and the bar's end going from 45
                        // to 105, the reach is 10 to 105 and its shifted copy -50 to 45; their
                        // union covers the old 10 to 45.
                        const TLRect reach = connector->redrawArea();
                        m_documentView->redrawRect(reach.unionWith(reach.offsetBy(0.0, back)));
                    }
                line->redraw();
                now->redraw();
            }
        }
        // Stops at the first line under the pointer, so an event makes at most one hop and the
        // loop does not go on over lines() after applyLine has run.
        break;
    }
}

void TLDnDController::moveItemTo(UITLItemView* bar, const TLRect& frame)
{
    // Holds the bar for the whole call while applyLine works on its place in the row. A bar
    // without an owner is left alone.
    const auto keep = shared(bar);
    if (!keep)
        return;
    UITLItemsLine* line = lineOf(bar);
    TLPoint origin(frame.x, frame.y);
    TLPoint allowed = origin;
    // A refused point is replaced by the one returned in allowed, which starts out equal to the
    // wish and so is usable even if it is left unchanged.
    if (!m_documentView->canMoveItemToPoint(bar, origin, &allowed))
        origin = allowed;
    const TLRect placed(origin, frame.size());
    // Tested after the limiting, so a bar held at its limit is not redrawn and posted again for
    // each further event.
    if (keepsDays(*bar, placed, m_documentView->kernelDocument()))
        return;
    // Redrawn at the old place here and at the new one after the row has placed it, as
    // setFrameRect loses the old frame.
    bar->redraw();
    bar->setFrameRect(placed);
    if (UITLProjectView* row = rowOfLine(line))
        row->applyLine(line, keep);
    bar->redraw();
    post(kNotificationItemPropertiesModified, bar, kUserInfoItemObject);
}

void TLDnDController::moveItem_End()
{
    // Dragging a bar that was not selected leaves nothing selected.
    ITouchable* object = operatingObject();
    if (object && object != _operatingObjectBeforeMove.get())
        setOperatingObject(nullptr);
}

void TLDnDController::resizeItem(const TLMouseEvent& event)
{
    auto* bar = dynamic_cast<UITLItemView*>(operatingObject());
    auto* handle = dynamic_cast<UITLResizeDot*>(operatingControl());
    if (!bar || !handle)
        return;
    const TLPoint p = event.location;
    const float zoom = static_cast<float>(m_documentView->zoom());
    const float halfDay = 0.5f * m_documentView->metrics().itemPeriodWidth / zoom;
    // A handle that is not the right one is treated as the left one.
    const bool right = handle == bar->resizeDot_right();
    // Either edge snaps to the nearest day: the bar's conversion to days
    // rounds down from the left edge and up from the right one.
    const double dx = (p.x - m_originPoint.x) + (right ? halfDay : -halfDay);
    const double dy = p.y - m_originPoint.y;
    const double d = bar->Global2LocalS(TLSize(dx, dy)).width;
    TLRect r = m_draggableOrigin;
    if (right) {
        r.width += d;
    } else {
        // Moving the left edge changes x and width by opposite amounts, so the right edge stays
        // put: x 100 and width 60 with d 20 become x 120 and width 40, still ending at 160.
        r.x += d;
        r.width -= d;
    }
    TLPoint allowed(r.x, r.y);
    if (!m_documentView->canMoveItemToPoint(bar, TLPoint(r.x, r.y), &allowed)) {
        r.x = allowed.x;
        r.y = allowed.y;
        // Takes the width the bar has now, not the one at the press, so a refused event keeps the
        // size the drag has already reached.
        r.width = bar->frameRect().width;
    }
    // A frame that is too narrow is dropped whole and not widened to the limit; the bar keeps the
    // last size it accepted.
    if (r.width / zoom < kMinimumResizeWidth || keepsDays(*bar, r, m_documentView->kernelDocument()))
        return;
    bar->redraw();
    bar->setFrameRect(r);
    UITLItemsLine* line = lineOf(bar);
    if (UITLProjectView* row = rowOfLine(line))
        row->applyLine(line, shared(bar));
    bar->redraw();
}

void TLDnDController::destroyConnector_End()
{
    auto* connector = dynamic_cast<UITLDependencyView*>(operatingObject());
    // Nothing is deleted unless the connector and its dot can both still be reached at the
    // release.
    if (connector && operatingControl())
        m_documentView->onDeleteDependency(connector);
}

void TLDnDController::addItemAtRelease()
{
    // The point is that of the press, not of the release; the flag tells whether it decides the
    // item's place.
    const auto bar = m_documentView->onNewItem(operatingObject(), &m_originPoint, m_itemShouldBePlacedAtSpecifiedPoint);
    if (ITLEditController* editor = m_documentView->editController())
        editor->editItemTitle(bar.get());
    // After a single click on the button the new bar stays the operating object; after a double
    // click mouseUp cleans it away again.
    setOperatingObject(bar.get());
    showEditMenu(bar.get());
}

void TLDnDController::tryAddNewProject(const TLPoint* point)
{
    const auto& rows = m_documentView->projectViews();
    if (!rows.empty() && point) {
        const UITLProjectView& last = *rows.back();
        // With the last row at y 100, a point at y 80 adds a project, while y 100 or 120 does
        // nothing. Without rows or without a point there is no such test.
        if (!(last.Parent2Global(last.frameRect()).y > point->y))
            return;
    }
    ITLCanvasWindowController* window = m_documentView->windowController();
    UITLProjectView* row = window ? window->makeNewProject() : nullptr;
    if (!row)
        return;
    setOperatingObject(row);
    showEditMenu(row);
}

// The item menu

void TLDnDController::showItemMenu(const TLMouseEvent& event)
{
    IMenuPresenter* presenter = m_documentView->menuPresenter();
    if (!presenter)
        return;
    const auto text = [this](const char* key) {
        return TLTextHelpers::stringWithstring(m_documentView->localizedString(key));
    };
    const auto entry = [&](const char* key, void (TLDnDController::*action)()) {
        TLMenuItem item;
        item.title = text(key);
        // The action runs after entry has returned, so it holds copies of the method pointer and
        // of this; the controller has to outlive the menu's actions.
        item.action = [this, action] { (this->*action)(); };
        return item;
    };
    TLMenu menu;
    menu.title = text("S_ITEM_ACTIONS");
    menu.items = {
        entry("S_SHOW_PROPERTIES", &TLDnDController::showItemMenuForActiveItem),
        entry("S_ADD_ITEM", &TLDnDController::addNewItem),
        TLMenuItem::separator(),
        entry("S_COPY", &TLDnDController::copyActiveItem),
        entry("S_PASTE", &TLDnDController::pasteItem),
        entry("S_DELETE", &TLDnDController::deleteActiveItem),
    };
    presenter->popUpContextMenu(menu, event.location);
}

// Opens the edit panel for the selected bar, not the context menu itself.
void TLDnDController::showItemMenuForActiveItem()
{
    showEditMenu(operatingObject());
}

void TLDnDController::addNewItem()
{
    TLDocument* document = m_documentView->kernelDocument();
    // A menu entry runs outside the press and release that hold m_undoProxy, so it brings a guard
    // of its own, which lasts until the item has been made.
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    m_documentView->onNewItem(operatingObject());
}

void TLDnDController::copyActiveItem()
{
    // No bar is passed on, here or when pasting: the window controller has to work out for itself
    // what is meant.
    if (ITLCanvasWindowController* window = m_documentView->windowController())
        window->copy();
}

void TLDnDController::pasteItem()
{
    if (ITLCanvasWindowController* window = m_documentView->windowController())
        window->paste();
}

void TLDnDController::deleteActiveItem()
{
    auto* bar = dynamic_cast<UITLItemView*>(operatingObject());
    if (!bar)
        return;
    // Posted before the deletion, while observers can still use the bar they are handed.
    post(kNotificationItemRemoved, bar, kUserInfoItemObject);
    m_documentView->onDeleteItem(bar);
}

void TLDnDController::post(const char* name, ITouchable* object, const char* userInfoKey)
{
    TLNotificationCenter* notifications = m_documentView->services().notifications;
    if (!notifications)
        return;
    // Observers name the canvas by its own address.
    const void* poster = m_documentView;
    // Stays empty when there is no object or no key; the notification goes out all the same.
    TLUserInfo info;
    if (object && userInfoKey) {
        // Bars travel as bars, as the title editor posts them.
        if (auto* bar = dynamic_cast<UITLItemView*>(object); bar && std::string(userInfoKey) == kUserInfoItemObject)
            info[userInfoKey] = bar;
        else
            info[userInfoKey] = object;
    }
    notifications->post(name, poster, std::move(info));
}
