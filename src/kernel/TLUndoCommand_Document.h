/*
 * Declares an undo step that stores a date before and after a change, so that undo and redo write
 * absolute values and need no arithmetic on the current date.
 */
#pragma once

#include <cstdint>

#include "kernel/ITLUndoCommand.h"

class TLDocument;

// A changed document start or finish date.
class TLUndoCommand_Document : public ITLUndoCommand
{
public:
    TLUndoCommand_Document(TLDocument* document, uint32_t property, int64_t oldDate,
                           int64_t newDate);

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Document; }
    void undo() override;
    void redo() override;

private:
    void apply(int64_t date);

    int64_t m_nOldDate;
    int64_t m_nNewDate;
};
