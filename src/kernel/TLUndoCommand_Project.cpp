/*
 * Writes the old or new title, colour or position of a project. Title and colour go to the project
 * itself, while the position belongs to the order kept by its document, so apply has to reach that
 * document first. As with item changes, the property id must fit the constructor that filled the
 * values.
 */
#include "kernel/TLUndoCommand_Project.h"

#include "kernel/TLDocument.h"
#include "kernel/TLProject.h"

TLUndoCommand_Project::TLUndoCommand_Project(TLProject* project, uint32_t property,
                                             const std::string& oldValue,
                                             const std::string& newValue)
    : ITLUndoCommand(project, property), m_sOldText(oldValue), m_sNewText(newValue)
{
}

TLUndoCommand_Project::TLUndoCommand_Project(TLProject* project, uint32_t property,
                                             const TLColor& oldValue, const TLColor& newValue)
    : ITLUndoCommand(project, property), m_oldColor(oldValue), m_newColor(newValue)
{
}

TLUndoCommand_Project::TLUndoCommand_Project(TLProject* project, uint32_t property,
                                             int32_t oldPosition, int32_t newPosition)
    : ITLUndoCommand(project, property), m_nOldPosition(oldPosition), m_nNewPosition(newPosition)
{
}

void TLUndoCommand_Project::apply(bool useOld)
{
    auto* project = dynamic_cast<TLProject*>(m_pTarget);
    if (!project)
        return;
    // Reading a pair that the constructor did not fill would set an empty title, a default colour
    // or position 0.
    switch (m_nProperty)
    {
    case ISerializable::Title:
        project->setTitle(useOld ? m_sOldText : m_sNewText);
        break;
    case ISerializable::Color:
        project->setColor(useOld ? m_oldColor : m_newColor);
        break;
    case ISerializable::ProjectPosition:
        // The owner is looked up at each undo or redo, not stored; if it is not a document at that
        // moment, the move is skipped.
        if (auto* document = dynamic_cast<TLDocument*>(project->getOwner()))
            document->moveProject(project, useOld ? m_nOldPosition : m_nNewPosition);
        break;
    default:
        break;
    }
}

void TLUndoCommand_Project::undo()
{
    apply(true);
}

void TLUndoCommand_Project::redo()
{
    apply(false);
}
