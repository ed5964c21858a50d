/*
 * Ties a transaction to a scope, with m_pManager doubling as the flag for who commits.
 */
#include "kernel/TLUndoTransactionProxy.h"

#include "kernel/TLUndoManager.h"

TLUndoTransactionProxy::TLUndoTransactionProxy(TLUndoManager* manager) : m_pManager(manager)
{
    if (!m_pManager)
        return;
    // Nulling the pointer keeps the destructor from committing the outer transaction early.
    if (m_pManager->hasOpenTransaction())
        m_pManager = nullptr;
    else
        m_pManager->beginTransaction();
}

TLUndoTransactionProxy::~TLUndoTransactionProxy()
{
    if (m_pManager)
        m_pManager->commitTransaction();
}
