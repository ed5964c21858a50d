/*
 * Takes an added project out of its document again and puts it back on redo, using the document's
 * own child methods.
 */
#include "kernel/TLUndoCommand_Document_Add.h"

#include "kernel/TLDocument.h"
#include "kernel/TLProject.h"

TLUndoCommand_Document_Add::TLUndoCommand_Document_Add(TLDocument* document, uint32_t property, TLProject* project, int32_t index)
    : ITLUndoCommand(document, property), m_pProject(project), m_nIndex(index)
{
}

void TLUndoCommand_Document_Add::apply(bool add)
{
    // Both the target's type and the property must fit; otherwise neither undo nor redo touches
    // the document.
    auto* document = dynamic_cast<TLDocument*>(m_pTarget);
    if (!document || m_nProperty != ISerializable::Project)
        return;
    if (add)
        document->addChild(m_pProject);
    else
        document->removeChild(m_pProject);
}

void TLUndoCommand_Document_Add::undo()
{
    apply(false);
}

void TLUndoCommand_Document_Add::redo()
{
    apply(true);
}
