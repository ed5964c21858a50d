/*
 * Gives the backlog commands two ways to find the store they act on, both returning null when it
 * cannot be reached.
 */
#include "kernel/TLUndoCommand_Project_Backlog_Modification.h"

#include "kernel/TLBacklogDB.h"
#include "kernel/TLDocument.h"

TLUndoCommand_Project_Backlog_Modification::TLUndoCommand_Project_Backlog_Modification(
    TLBacklogDB* store, uint32_t property, const TLBacklogItem& entry)
    : ITLUndoCommand(store, property), m_item(entry)
{
}

TLBacklogDB* TLUndoCommand_Project_Backlog_Modification::targetStore() const
{
    return dynamic_cast<TLBacklogDB*>(m_pTarget);
}

TLBacklogDB* TLUndoCommand_Project_Backlog_Modification::ownersStore() const
{
    // Goes from the target store up to its document and back down to the store that document holds
    // now.
    TLBacklogDB* store = targetStore();
    auto* document = store ? dynamic_cast<TLDocument*>(store->getOwner()) : nullptr;
    return document ? document->getBacklogDB() : nullptr;
}
