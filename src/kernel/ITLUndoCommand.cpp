/*
 * Keeps the state that undo commands share: a target, referred to but not owned, a property code
 * fixed at construction, and the interactive mark.
 */
#include "kernel/ITLUndoCommand.h"

ITLUndoCommand::ITLUndoCommand(ISerializable* target, uint32_t property)
    : m_pTarget(target), m_nProperty(property)
{
}

uint32_t ITLUndoCommand::getProperty() const
{
    return m_nProperty;
}

ISerializable* ITLUndoCommand::getTarget() const
{
    return m_pTarget;
}

void ITLUndoCommand::setInteractive(bool interactive)
{
    m_bInteractive = interactive;
}

bool ITLUndoCommand::isInteractive() const
{
    return m_bInteractive;
}
