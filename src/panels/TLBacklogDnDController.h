#pragma once

#include <memory>

#include <QPointF>
#include <QPointer>
#include <QSizeF>

class QWidget;
class TLUndoTransactionProxy;
class UITLBacklogRecord;
class UITLItemView;
class UITLProjectEditPanel;

// The mouse over the project page outside edit mode: highlights the card
// under the pointer, opens a clicked card in the backlog sheet, and drags a
// card onto the canvas, where it is a new bar of the shown project driven by
// the canvas's own gesture controller. A drop on the canvas keeps the bar,
// selects it and removes the entry, all one undo step; a release anywhere
// else records nothing. Positions are in the page's coordinates.
class TLBacklogDnDController {
public:
    explicit TLBacklogDnDController(UITLProjectEditPanel* panel);
    ~TLBacklogDnDController();
    TLBacklogDnDController(const TLBacklogDnDController&) = delete;
    TLBacklogDnDController& operator=(const TLBacklogDnDController&) = delete;

    void mouseMoved(QPointF position);
    void mouseExited();
    void mouseDown(QPointF position);
    void mouseDragged(QPointF position);
    void mouseUp(QPointF position);
    // The page threw its cards away.
    void listRebuilt();

    UITLBacklogRecord* lastHighlightedRecord() const { return m_lastHighlightedRecord.data(); }
    UITLBacklogRecord* draggableRecord() const { return m_draggableRecord.data(); }
    UITLBacklogRecord* draggableRecordClone() const { return m_draggableRecordClone.data(); }
    UITLItemView* draggableItem() const;
    bool hasUndoProxy() const { return m_undoProxy != nullptr; }
    QSizeF clickOffsetOnDraggableRecord() const { return m_clickOffset; }

private:
    // The card whose rectangle, inside the list's viewport, holds the point.
    UITLBacklogRecord* recordAt(QPointF position) const;
    bool isOverCanvas(QPointF position, QPointF* inCanvas) const;
    void dropBar();

    UITLProjectEditPanel* m_panel;
    QPointer<UITLBacklogRecord> m_lastHighlightedRecord;
    QPointF m_clickPoint;
    std::shared_ptr<TLUndoTransactionProxy> m_undoProxy;
    std::weak_ptr<UITLItemView> m_draggableItem;
    QPointer<UITLBacklogRecord> m_draggableRecord;
    QPointer<UITLBacklogRecord> m_draggableRecordClone;
    QSizeF m_clickOffset;
};
