/*
 * Puts a removed project back into its document on undo and takes it out again on redo, so the
 * flag passed to apply is the opposite of that in the add command.
 */
#include "kernel/TLUndoCommand_Document_Remove.h"

#include "kernel/TLDocument.h"
#include "kernel/TLProject.h"

TLUndoCommand_Document_Remove::TLUndoCommand_Document_Remove(TLDocument* document, uint32_t property, TLProject* project, int32_t index)
    : ITLUndoCommand(document, property), m_pProject(project), m_nIndex(index)
{
}

void TLUndoCommand_Document_Remove::apply(bool add)
{
    auto* document = dynamic_cast<TLDocument*>(m_pTarget);
    if (!document || m_nProperty != ISerializable::Project)
        return;
    // The same project object goes back in, not a rebuilt one.
    if (add)
        document->addChild(m_pProject);
    else
        document->removeChild(m_pProject);
}

void TLUndoCommand_Document_Remove::undo()
{
    apply(true);
}

void TLUndoCommand_Document_Remove::redo()
{
    apply(false);
}
