/*
 * Removes an added backlog entry on undo and adds it again on redo, working from the copy held by
 * the base class.
 */
#include "kernel/TLUndoCommand_Project_Add_Backlog.h"

#include "kernel/TLBacklogDB.h"

void TLUndoCommand_Project_Add_Backlog::apply(bool add)
{
    TLBacklogDB* store = ownersStore();
    if (!store || m_nProperty != ISerializable::BacklogItem)
        return;
    // Adding needs the whole entry, removing only its id.
    if (add)
        store->add(m_item);
    else
        store->remove(m_item.getItemID());
}

void TLUndoCommand_Project_Add_Backlog::undo()
{
    apply(false);
}

void TLUndoCommand_Project_Add_Backlog::redo()
{
    apply(true);
}
