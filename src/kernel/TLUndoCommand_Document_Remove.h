#pragma once

#include <cstdint>

#include "kernel/ITLUndoCommand.h"

class TLDocument;
class TLProject;

// A project removed from the document; index is its former position. The
// command keeps the project alive for undo.
class TLUndoCommand_Document_Remove : public ITLUndoCommand
{
public:
    TLUndoCommand_Document_Remove(TLDocument* document, uint32_t property, TLProject* project, int32_t index);

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Document_Remove; }
    void undo() override;
    void redo() override;
    virtual TLProject* getProject() const { return m_pProject; }
    int32_t getIndex() const { return m_nIndex; }

private:
    void apply(bool add);

    TLProject* m_pProject;
    int32_t m_nIndex;
};
