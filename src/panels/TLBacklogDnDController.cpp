/*
 * Turns one press, drag and release over the project page into either a click on a card or a new
 * bar on the canvas. mouseDown notes the card and opens an undo transaction, mouseDragged moves a
 * clone of the card while over the page and creates a bar once the pointer is over the canvas, and
 * mouseUp keeps or discards the result and closes the transaction. Cards are held by QPointer and
 * the bar by a weak pointer, so each can disappear during the gesture without leaving a dangling
 * pointer.
 */
#include "panels/TLBacklogDnDController.h"

#include <cmath>

#include <QScrollArea>

#include "canvas/ITLDnDController.h"
#include "canvas/ITLEditController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLProjectView.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLUndoManager.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "panels/UITLBacklogDocumentView.h"
#include "panels/UITLBacklogRecord.h"
#include "panels/UITLBacklogScrollView.h"
#include "panels/UITLBacklogWindow.h"
#include "panels/UITLProjectEditPanel.h"

TLBacklogDnDController::TLBacklogDnDController(UITLProjectEditPanel* panel) : m_panel(panel) {}

TLBacklogDnDController::~TLBacklogDnDController() = default;

UITLItemView* TLBacklogDnDController::draggableItem() const
{
    return m_draggableItem.lock().get();
}

UITLBacklogRecord* TLBacklogDnDController::recordAt(QPointF position) const
{
    UITLBacklogScrollView* scroll = m_panel->backlogScroll();
    const QPointF inViewport = scroll->viewport()->mapFrom(m_panel, position);
    // A card scrolled out of sight is not under the pointer, whatever its frame.
    if (!scroll->viewport()->rect().contains(inViewport.toPoint()))
        return nullptr;
    const QPointF inList = scroll->documentView()->mapFrom(m_panel, position);
    for (UITLBacklogRecord* card : m_panel->records())
        if (card->geometry().contains(inList.toPoint()))
            return card;
    return nullptr;
}

bool TLBacklogDnDController::isOverCanvas(QPointF position, QPointF* inCanvas) const
{
    QWidget* canvas = m_panel->canvasWidget();
    if (!canvas || !canvas->isVisible())
        return false;
    const QPointF p = canvas->mapFromGlobal(m_panel->mapToGlobal(position));
    // Written even when the point then proves to be outside the visible region, so callers should
    // use it only after a true result.
    if (inCanvas)
        *inCanvas = p;
    return canvas->visibleRegion().contains(p.toPoint());
}

void TLBacklogDnDController::mouseMoved(QPointF position)
{
    // The old card is switched off before the pointer to it is replaced; otherwise two cards could
    // stay highlighted.
    if (m_lastHighlightedRecord && recordAt(position) != m_lastHighlightedRecord)
        m_lastHighlightedRecord->setHighlighted(false);
    if (UITLBacklogRecord* card = recordAt(position)) {
        m_lastHighlightedRecord = card;
        card->setHighlighted(true);
    } else if (m_lastHighlightedRecord) {
        m_lastHighlightedRecord->setHighlighted(false);
    }
}

void TLBacklogDnDController::mouseExited()
{
    if (m_lastHighlightedRecord)
        m_lastHighlightedRecord->setHighlighted(false);
}

void TLBacklogDnDController::mouseDown(QPointF position)
{
    m_clickPoint = position;
    m_draggableRecord = recordAt(position);
    if (m_draggableRecord) {
        const QPointF inCard = m_draggableRecord->mapFrom(m_panel, position);
        // The offset is measured from the card's left and bottom edges. On a card 90 high, a press
        // 20 below the top stores 70, and mouseDragged gets the 20 back as 90 - 70, so the clone
        // stays under the pointer at the point where it was grabbed.
        m_clickOffset = QSizeF(inCard.x(), m_draggableRecord->height() - inCard.y());
    }
    UITLDocumentView* canvas = m_panel->documentView();
    TLDocument* document = m_panel->kernelDocument();
    if (!document)
        return;
    // An open title field commits in a step of its own, not in the drag's.
    if (ITLEditController* editor = canvas ? canvas->editController() : nullptr; editor && editor->isEditing()) {
        // The braces end this transaction before the drag's own one is opened below.
        TLUndoTransactionProxy transaction(document->getUndoManager());
        editor->closeEditField();
    }
    // Opened on every press with a document, even away from the cards; mouseUp releases it.
    m_undoProxy = std::make_shared<TLUndoTransactionProxy>(document->getUndoManager());
}

void TLBacklogDnDController::mouseDragged(QPointF position)
{
    UITLDocumentView* canvas = m_panel->documentView();
    if (canvas)
        canvas->setBacklogDragging(true);
    // Needs a card under the press and a transaction, so without a document no drag starts.
    if (!m_draggableRecord || !m_undoProxy)
        return;
    UITLBacklogDocumentView* list = m_panel->backlogScroll()->documentView();
    if (!m_draggableRecordClone) {
        // The clone gets no panel, so it counts as outside edit mode and has no delete button.
        auto* clone = new UITLBacklogRecord(m_draggableRecord->geometry(), nullptr, list,
                                            m_draggableRecord->backlogItem(), m_draggableRecord->index());
        clone->setObjectName(QStringLiteral("dragClone"));
        // With this flag paintEvent fills the card with white, which hides the cards it passes
        // over.
        clone->setAutoFillBackground(true);
        clone->show();
        clone->raise();
        m_draggableRecordClone = clone;
    }
    UITLBacklogRecord* clone = m_draggableRecordClone.data();
    if (m_panel->rect().contains(position.toPoint())) {
        clone->setVisible(true);
        m_draggableRecord->setInvisible(true);
        const QPointF inList = list->mapFrom(m_panel, position);
        const double h = clone->height();
        clone->move(QPoint(static_cast<int>(std::lround(inList.x() - m_clickOffset.width())),
                           static_cast<int>(std::lround(inList.y() - (h - m_clickOffset.height())))));
    }
    QPointF inCanvas;
    ITLDnDController* gestures = canvas ? canvas->dndController() : nullptr;
    if (isOverCanvas(position, &inCanvas)) {
        if (!canvas || !gestures)
            return;
        const TLPoint pc(inCanvas.x(), inCanvas.y());
        // A bar already exists, so the canvas's controller moves it from here on; the code below
        // runs once for each entry onto the canvas.
        if (draggableItem()) {
            gestures->mouseDragged(TLMouseEvent{pc, 0});
            return;
        }
        clone->setVisible(false);
        UITLProjectView* row = m_panel->project();
        std::shared_ptr<UITLItemView> bar = row ? canvas->onNewItem(static_cast<ITouchable*>(row), &pc, true) : nullptr;
        if (!bar)
            return;
        TLRect r = bar->frameRect();
        // Shifts the bar left by half its width: at x = 200 and width 80 it moves to 160.
        r.x -= 0.5 * r.width;
        bar->setFrameRect(r);
        const TLBacklogItem entry = m_draggableRecord->backlogItem();
        if (TLItem* item = bar->kernelItem()) {
            item->setTitle(entry.getTitle());
            item->setNotes(entry.getNotes());
        }
        // Held weakly, so this controller doesn't keep the bar alive if the canvas lets go of it.
        m_draggableItem = bar;
        const TLRect g = bar->Parent2Global(bar->frameRect());
        // The controller is given a press at the bar's centre, so that the drags forwarded later
        // belong to a gesture it has seen begin.
        gestures->mouseDown(TLMouseEvent{TLPoint(g.x + g.width / 2, g.y + g.height / 2), 1});
    } else if (draggableItem()) {
        // Leaving the canvas removes the bar at once; coming back creates a fresh one.
        dropBar();
    }
}

void TLBacklogDnDController::dropBar()
{
    UITLDocumentView* canvas = m_panel->documentView();
    const std::shared_ptr<UITLItemView> bar = m_draggableItem.lock();
    // Cleared early, while the local shared pointer keeps the bar alive until it has been deleted
    // from the canvas.
    m_draggableItem.reset();
    if (!bar || !canvas)
        return;
    if (ITLDnDController* gestures = canvas->dndController()) {
        const TLRect g = bar->Parent2Global(bar->frameRect());
        // The gesture begun in mouseDragged is finished before its bar is deleted, so the
        // controller isn't left in the middle of a drag.
        gestures->mouseUp(TLMouseEvent{TLPoint(g.x + g.width / 2, g.y + g.height / 2), 0});
    }
    canvas->doDeleteItem(bar.get());
}

void TLBacklogDnDController::mouseUp(QPointF position)
{
    UITLDocumentView* canvas = m_panel->documentView();
    if (canvas)
        canvas->setBacklogDragging(false);
    TLDocument* document = m_panel->kernelDocument();

    // Less than two units of movement on both axes is a click: a release at (101, 51) after a
    // press at (100, 50) counts, one at (102, 50) doesn't.
    if (std::abs(position.x() - m_clickPoint.x()) < 2 && std::abs(position.y() - m_clickPoint.y()) < 2) {
        if (UITLBacklogRecord* card = recordAt(position)) {
            const std::string id = card->itemID();
            // Non-blocking: the sheet's save runs after this gesture's step.
            if (UITLBacklogWindow* sheet = UITLBacklogWindow::showBacklogSheet(canvas, m_panel->window()))
                sheet->setBacklogItem(id);
        }
    }

    const std::shared_ptr<UITLItemView> bar = m_draggableItem.lock();
    QPointF inCanvas;
    if (isOverCanvas(position, &inCanvas) && bar && m_draggableRecord && document) {
        if (ITLDnDController* gestures = canvas->dndController()) {
            gestures->mouseUp(TLMouseEvent{TLPoint(inCanvas.x(), inCanvas.y()), 0});
            gestures->selectItem(bar.get());
        }
        m_draggableItem.reset();
        // The entry is removed while the transaction is still open, so undo brings it back
        // together with removing the bar. The page is refreshed only if something was removed.
        if (document->getBacklogDB()->remove(m_draggableRecord->itemID()))
            m_panel->applyBacklog();
    } else {
        // Released elsewhere, or before any bar was made: nothing stays.
        if (bar)
            dropBar();
        // A plain click ends here too. The transaction has to be cleared while it is open, hence
        // before the proxy is reset below.
        if (document && m_undoProxy)
            document->getUndoManager()->clearOpenTransaction();
    }

    if (m_draggableRecordClone) {
        m_draggableRecordClone->hide();
        m_draggableRecordClone->deleteLater();
        m_draggableRecordClone = nullptr;
        // Tested again because applyBacklog may have replaced the cards, which empties this
        // pointer.
        if (m_draggableRecord)
            m_draggableRecord->setInvisible(false);
    }
    // Released last, after every change that belongs to the step.
    m_undoProxy.reset();
}

void TLBacklogDnDController::listRebuilt()
{
    if (m_draggableRecordClone) {
        // deleteLater keeps the clone valid until control returns to the event loop, so a mouseUp
        // still in progress can go on using it.
        m_draggableRecordClone->hide();
        m_draggableRecordClone->deleteLater();
    }
}
