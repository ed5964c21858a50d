#pragma once

#include <cstdint>

#include "kernel/ITLUndoCommand.h"
#include "kernel/TLBacklogItem.h"

class TLBacklogDB;

// Base of the backlog commands: holds its own copy of one entry.
class TLUndoCommand_Project_Backlog_Modification : public ITLUndoCommand
{
public:
    TLUndoCommand_Project_Backlog_Modification(TLBacklogDB* store, uint32_t property,
                                               const TLBacklogItem& entry);

    virtual const TLBacklogItem& getItem() const { return m_item; }

protected:
    // The store of the document that owns the target store.
    TLBacklogDB* ownersStore() const;
    // The target store itself.
    TLBacklogDB* targetStore() const;

    TLBacklogItem m_item;
};
