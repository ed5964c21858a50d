/*
 * Sets a document's start or finish date back to the old value or forward to the new one, with the
 * property id given at construction choosing which of the two dates is written.
 */
#include "kernel/TLUndoCommand_Document.h"

#include "kernel/TLDocument.h"

TLUndoCommand_Document::TLUndoCommand_Document(TLDocument* document, uint32_t property,
                                               int64_t oldDate, int64_t newDate)
    : ITLUndoCommand(document, property), m_nOldDate(oldDate), m_nNewDate(newDate)
{
}

void TLUndoCommand_Document::apply(int64_t date)
{
    auto* document = dynamic_cast<TLDocument*>(m_pTarget);
    if (!document)
        return;
    // With any property other than these two the command changes nothing.
    if (m_nProperty == ISerializable::StartDate)
        document->setStartDate(date);
    else if (m_nProperty == ISerializable::FinishDate)
        document->setFinishDate(date);
}

void TLUndoCommand_Document::undo()
{
    apply(m_nOldDate);
}

void TLUndoCommand_Document::redo()
{
    apply(m_nNewDate);
}
