/*
 * Records commands in an open transaction, turns them into history steps on commit, and walks
 * those steps for undo and redo. m_nCurrent is the index of the last step in effect, or -1 when
 * none is. push only records a command and never runs it, so the change itself is made elsewhere.
 */
#include "kernel/TLUndoManager.h"

#include "kernel/ITLUndoCommand.h"

TLUndoManager::TLUndoManager(TLDocument* document) : m_pDocument(document) {}

void TLUndoManager::setOnUndo(Callback callback)
{
    m_onUndo = std::move(callback);
}

void TLUndoManager::setOnRedo(Callback callback)
{
    m_onRedo = std::move(callback);
}

void TLUndoManager::setOnPush(Callback callback)
{
    m_onPush = std::move(callback);
}

void TLUndoManager::beginTransaction()
{
    m_pTransaction = std::make_unique<Step>();
}

bool TLUndoManager::mergeOrAppend(Step& transaction)
{
    // Merging appends the command and keeps the earlier ones: after titles A to B and B to C, undo
    // sets B and then A.
    if (transaction.size() == 1 && !m_steps.empty())
    {
        const ITLUndoCommand& next = *transaction.front();
        // back() is valid on the last step because empty transactions are never stored.
        const ITLUndoCommand& last = *m_steps.back().back();
        const TLUndoCommandKind kind = next.getKind();
        // Two items added to one project share target, property and kind, so without this test
        // they would become a single undo step.
        const bool structural = kind == TLUndoCommandKind_Project_Add_Item ||
                                kind == TLUndoCommandKind_Project_Remove_Item ||
                                kind == TLUndoCommandKind_Document_Add ||
                                kind == TLUndoCommandKind_Document_Remove ||
                                kind == TLUndoCommandKind_Connection_Add ||
                                kind == TLUndoCommandKind_Connection_Remove;
        if (!structural && last.getProperty() == next.getProperty() &&
            last.getTarget() == next.getTarget() && last.getKind() == kind)
        {
            m_steps.back().push_back(transaction.front());
            return true;
        }
    }
    if (transaction.empty())
        return false;
    m_steps.push_back(std::move(transaction));
    return true;
}

void TLUndoManager::commitTransaction()
{
    if (!m_pTransaction)
        return;
    std::unique_ptr<Step> transaction = std::move(m_pTransaction);
    // New work discards the steps that could be redone: with 5 steps and m_nCurrent 2, steps 3 and
    // 4 go and the new one lands at 3 or joins step 2. An empty transaction keeps them.
    if (m_nCurrent < getStepCount() - 1 && !transaction->empty())
        m_steps.erase(m_steps.begin() + (m_nCurrent + 1), m_steps.end());
    if (mergeOrAppend(*transaction))
        m_nCurrent = getStepCount() - 1;
}

void TLUndoManager::push(ITLUndoCommand* command)
{
    // Wrapped before the test, so that the early return also frees the command.
    std::shared_ptr<ITLUndoCommand> shared(command);
    if (!m_pTransaction || !shared)
        return;
    m_pTransaction->push_back(shared);
    if (m_onPush)
        m_onPush(shared.get());
}

void TLUndoManager::undo()
{
    m_bBusy = true;
    if (m_nCurrent >= 0 && m_nCurrent < getStepCount())
    {
        // A copy: the commands stay alive while they and the callbacks run.
        const Step step = m_steps[static_cast<size_t>(m_nCurrent)];
        // Backwards, because later commands may build on earlier ones.
        for (auto it = step.rbegin(); it != step.rend(); ++it)
        {
            (*it)->undo();
            if (m_onUndo)
                m_onUndo(it->get());
        }
        // Moved only after the loop, while redo moves it first, so callbacks see the index of the
        // running step in both.
        --m_nCurrent;
    }
    m_bBusy = false;
}

void TLUndoManager::redo()
{
    m_bBusy = true;
    if (getStepCount() > 0 && m_nCurrent < getStepCount() - 1)
    {
        ++m_nCurrent;
        const Step step = m_steps[static_cast<size_t>(m_nCurrent)];
        for (const auto& command : step)
        {
            command->redo();
            if (m_onRedo)
                m_onRedo(command.get());
        }
    }
    m_bBusy = false;
}

// The transaction stays open and can record again.
void TLUndoManager::clearOpenTransaction()
{
    if (m_pTransaction)
        m_pTransaction->clear();
}
