/*
 * Declares the undo step for an edited backlog entry, which needs two full copies: the base class
 * holds the entry before the edit and this class adds the one after it, so either can be written
 * back whole.
 */
#pragma once

#include "kernel/TLUndoCommand_Project_Backlog_Modification.h"

// A backlog entry replaced whole; getItem is the entry before the edit.
class TLUndoCommand_Project_Edit_Backlog : public TLUndoCommand_Project_Backlog_Modification
{
public:
    TLUndoCommand_Project_Edit_Backlog(TLBacklogDB* store, uint32_t property,
                                       const TLBacklogItem& oldEntry,
                                       const TLBacklogItem& newEntry);

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Project_Edit_Backlog; }
    void undo() override;
    void redo() override;
    virtual const TLBacklogItem& getNewItem() const { return m_newItem; }

private:
    TLBacklogItem m_newItem;
};
