#pragma once

#include <cstdint>

#include "kernel/ITLUndoCommand.h"

class TLItem;
class TLProject;

// An item removed from a project; the command keeps it alive for undo.
class TLUndoCommand_Project_Remove_Item : public ITLUndoCommand
{
public:
    TLUndoCommand_Project_Remove_Item(TLProject* project, uint32_t property, TLItem* item);

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Project_Remove_Item; }
    void undo() override;
    void redo() override;
    virtual TLItem* getItem() const { return m_pItem; }

private:
    void apply(bool add);

    TLItem* m_pItem;
};
