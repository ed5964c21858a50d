#pragma once

#include <cstdint>

#include "kernel/ITLUndoCommand.h"

class TLDocument;
class TLProject;

// A project added to the document at the end; index is its position then.
class TLUndoCommand_Document_Add : public ITLUndoCommand
{
public:
    TLUndoCommand_Document_Add(TLDocument* document, uint32_t property, TLProject* project, int32_t index);

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Document_Add; }
    void undo() override;
    void redo() override;
    virtual TLProject* getProject() const { return m_pProject; }
    int32_t getIndex() const { return m_nIndex; }

private:
    void apply(bool add);

    TLProject* m_pProject;
    int32_t m_nIndex;
};
