#pragma once

#include <cstdint>
#include <string>

#include "kernel/ITLUndoCommand.h"

class TLItem;

// A changed item property: title, notes, completed flag or one of the dates.
// Only the pair of values of the property's type is used.
class TLUndoCommand_Item : public ITLUndoCommand
{
public:
    TLUndoCommand_Item(TLItem* item, uint32_t property, const std::string& oldValue,
                       const std::string& newValue);
    TLUndoCommand_Item(TLItem* item, uint32_t property, int64_t oldValue, int64_t newValue);
    TLUndoCommand_Item(TLItem* item, uint32_t property, bool oldValue, bool newValue);

    TLUndoCommandKind getKind() const override { return TLUndoCommandKind_Item; }
    void undo() override;
    void redo() override;

private:
    void apply(bool useOld);

    std::string m_sOldText;
    std::string m_sNewText;
    int64_t m_nOldDate = 0;
    int64_t m_nNewDate = 0;
    bool m_bOldFlag = false;
    bool m_bNewFlag = false;
};
