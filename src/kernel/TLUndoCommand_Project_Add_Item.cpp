/*
 * Takes an added item out of its project on undo and puts the same item object back on redo,
 * through the project's child methods.
 */
#include "kernel/TLUndoCommand_Project_Add_Item.h"

#include "kernel/TLItem.h"
#include "kernel/TLProject.h"

TLUndoCommand_Project_Add_Item::TLUndoCommand_Project_Add_Item(TLProject* project, uint32_t property, TLItem* item)
    : ITLUndoCommand(project, property), m_pItem(item)
{
}

void TLUndoCommand_Project_Add_Item::apply(bool add)
{
    // The target must be a project and the property Item, or nothing happens.
    auto* project = dynamic_cast<TLProject*>(m_pTarget);
    if (!project || m_nProperty != ISerializable::Item)
        return;
    if (add)
        project->addChild(m_pItem);
    else
        project->removeChild(m_pItem);
}

void TLUndoCommand_Project_Add_Item::undo()
{
    apply(false);
}

void TLUndoCommand_Project_Add_Item::redo()
{
    apply(true);
}
