/*
 * Writes the old or new value of one item property back through the item's setters. The
 * constructor overload decides which pair of values is filled, and the property id later decides
 * which pair apply reads, so the two must agree.
 */
#include "kernel/TLUndoCommand_Item.h"

#include "kernel/TLItem.h"

TLUndoCommand_Item::TLUndoCommand_Item(TLItem* item, uint32_t property,
                                       const std::string& oldValue, const std::string& newValue)
    : ITLUndoCommand(item, property), m_sOldText(oldValue), m_sNewText(newValue)
{
}

TLUndoCommand_Item::TLUndoCommand_Item(TLItem* item, uint32_t property, int64_t oldValue,
                                       int64_t newValue)
    : ITLUndoCommand(item, property), m_nOldDate(oldValue), m_nNewDate(newValue)
{
}

// Overload choice needs care: a string literal converts to bool before std::string, so it would
// land here, and plain int arguments are ambiguous between int64_t and bool.
TLUndoCommand_Item::TLUndoCommand_Item(TLItem* item, uint32_t property, bool oldValue,
                                       bool newValue)
    : ITLUndoCommand(item, property), m_bOldFlag(oldValue), m_bNewFlag(newValue)
{
}

void TLUndoCommand_Item::apply(bool useOld)
{
    auto* item = dynamic_cast<TLItem*>(m_pTarget);
    if (!item)
        return;
    // A property that does not match the constructor used would write the unset defaults: an empty
    // text, 0 or false.
    switch (m_nProperty)
    {
    case ISerializable::StartDate:
        item->setStartDate(useOld ? m_nOldDate : m_nNewDate);
        break;
    case ISerializable::FinishDate:
        item->setFinishDate(useOld ? m_nOldDate : m_nNewDate);
        break;
    case ISerializable::Title:
        item->setTitle(useOld ? m_sOldText : m_sNewText);
        break;
    case ISerializable::Notes:
        item->setNotes(useOld ? m_sOldText : m_sNewText);
        break;
    case ISerializable::Complete:
        item->setComplete(useOld ? m_bOldFlag : m_bNewFlag);
        break;
    default:
        break;
    }
}

void TLUndoCommand_Item::undo()
{
    apply(true);
}

void TLUndoCommand_Item::redo()
{
    apply(false);
}
