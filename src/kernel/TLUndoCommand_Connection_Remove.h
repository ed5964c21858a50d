/*
 * Declares the undo step for an erased connection, which is identified by its two end items and
 * their direction, from and to, not by an object of its own.
 */
#pragma once

#include "kernel/ITLUndoCommand.h"

class TLItem;
class TLItemsGraph;

// A connection erased from the dependency graph.
class TLUndoCommand_Connection_Remove : public ITLUndoCommand
{
public:
    TLUndoCommand_Connection_Remove(TLItemsGraph* graph, TLItem* from, TLItem* to);

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Connection_Remove; }
    void undo() override;
    void redo() override;
    TLItem* getFrom() const { return m_pFrom; }
    TLItem* getTo() const { return m_pTo; }

private:
    void apply(bool connect);

    TLItem* m_pFrom;
    TLItem* m_pTo;
};
