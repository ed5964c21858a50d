/*
 * Takes a new dependency between two items back and makes it again, with undo and redo both going
 * through apply and differing only in its flag.
 */
#include "kernel/TLUndoCommand_Connection_Add.h"

#include "kernel/TLItemsGraph.h"

TLUndoCommand_Connection_Add::TLUndoCommand_Connection_Add(TLItemsGraph* graph, TLItem* from, TLItem* to)
    : ITLUndoCommand(graph, ISerializable::Connection), m_pFrom(from), m_pTo(to)
{
}

void TLUndoCommand_Connection_Add::apply(bool connect)
{
    // The base class keeps the target under a general type; a target that is not a graph makes the
    // command do nothing.
    auto* graph = dynamic_cast<TLItemsGraph*>(m_pTarget);
    if (!graph)
        return;
    if (connect)
        graph->connect(m_pFrom, m_pTo);
    else
        graph->disconnect(m_pFrom, m_pTo);
}

void TLUndoCommand_Connection_Add::undo()
{
    apply(false);
}

void TLUndoCommand_Connection_Add::redo()
{
    apply(true);
}
