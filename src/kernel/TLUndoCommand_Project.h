#pragma once

#include <cstdint>
#include <string>

#include "kernel/ITLUndoCommand.h"
#include "kernel/TLColor.h"

class TLProject;

// A changed project title or colour, or its moved position in the document.
// Only the pair of values of the property's type is used.
class TLUndoCommand_Project : public ITLUndoCommand
{
public:
    TLUndoCommand_Project(TLProject* project, uint32_t property, const std::string& oldValue,
                          const std::string& newValue);
    TLUndoCommand_Project(TLProject* project, uint32_t property, const TLColor& oldValue,
                          const TLColor& newValue);
    TLUndoCommand_Project(TLProject* project, uint32_t property, int32_t oldPosition,
                          int32_t newPosition);

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Project; }
    void undo() override;
    void redo() override;

private:
    void apply(bool useOld);

    std::string m_sOldText;
    std::string m_sNewText;
    TLColor m_oldColor;
    TLColor m_newColor;
    int32_t m_nOldPosition = 0;
    int32_t m_nNewPosition = 0;
};
