/*
 * Swaps a whole backlog entry for its earlier or later state, in the target store itself.
 */
#include "kernel/TLUndoCommand_Project_Edit_Backlog.h"

#include "kernel/TLBacklogDB.h"

TLUndoCommand_Project_Edit_Backlog::TLUndoCommand_Project_Edit_Backlog(
    TLBacklogDB* store, uint32_t property, const TLBacklogItem& oldEntry,
    const TLBacklogItem& newEntry)
    : TLUndoCommand_Project_Backlog_Modification(store, property, oldEntry), m_newItem(newEntry)
{
}

void TLUndoCommand_Project_Edit_Backlog::undo()
{
    TLBacklogDB* store = targetStore();
    // The entry is looked up by the id it has now, the new one, and redo uses the old one; this
    // matters if the edit changed the id.
    if (store && m_nProperty == ISerializable::BacklogItem)
        store->edit(m_newItem.getItemID(), m_item);
}

void TLUndoCommand_Project_Edit_Backlog::redo()
{
    TLBacklogDB* store = targetStore();
    if (store && m_nProperty == ISerializable::BacklogItem)
        store->edit(m_item.getItemID(), m_newItem);
}
