/*
 * Restores or repeats the erasing of a dependency between two items; undo connects and redo
 * disconnects, the reverse of the command for an added connection.
 */
#include "kernel/TLUndoCommand_Connection_Remove.h"

#include "kernel/TLItemsGraph.h"

TLUndoCommand_Connection_Remove::TLUndoCommand_Connection_Remove(TLItemsGraph* graph, TLItem* from, TLItem* to)
    : ITLUndoCommand(graph, ISerializable::Connection), m_pFrom(from), m_pTo(to)
{
}

void TLUndoCommand_Connection_Remove::apply(bool connect)
{
    // A null target or one of another type gives null here, and the graph is then left untouched.
    auto* graph = dynamic_cast<TLItemsGraph*>(m_pTarget);
    if (!graph)
        return;
    if (connect)
        graph->connect(m_pFrom, m_pTo);
    else
        graph->disconnect(m_pFrom, m_pTo);
}

void TLUndoCommand_Connection_Remove::undo()
{
    apply(true);
}

void TLUndoCommand_Connection_Remove::redo()
{
    apply(false);
}
