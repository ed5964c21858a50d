/*
 * Declares the undo step for a new backlog entry; it has no data of its own and inherits the base
 * constructor, so store, property and entry are passed straight through.
 */
#pragma once

#include "kernel/TLUndoCommand_Project_Backlog_Modification.h"

// A backlog entry added.
class TLUndoCommand_Project_Add_Backlog : public TLUndoCommand_Project_Backlog_Modification
{
public:
    using TLUndoCommand_Project_Backlog_Modification::TLUndoCommand_Project_Backlog_Modification;

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Project_Add_Backlog; }
    void undo() override;
    void redo() override;

private:
    void apply(bool add);
};
