/*
 * Declares the undo step for an item added to a project: it remembers the item by pointer, so redo
 * brings back that very object and not a copy.
 */
#pragma once

#include <cstdint>

#include "kernel/ITLUndoCommand.h"

class TLItem;
class TLProject;

// An item added to a project.
class TLUndoCommand_Project_Add_Item : public ITLUndoCommand
{
public:
    TLUndoCommand_Project_Add_Item(TLProject* project, uint32_t property, TLItem* item);

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Project_Add_Item; }
    void undo() override;
    void redo() override;
    virtual TLItem* getItem() const { return m_pItem; }

private:
    void apply(bool add);

    TLItem* m_pItem;
};
