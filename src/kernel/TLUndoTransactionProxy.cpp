#include "kernel/TLUndoTransactionProxy.h"

#include "kernel/TLUndoManager.h"

TLUndoTransactionProxy::TLUndoTransactionProxy(TLUndoManager* manager) : m_pManager(manager)
{
    if (m_pManager)
        m_pManager->beginTransaction();
}

TLUndoTransactionProxy::~TLUndoTransactionProxy()
{
    if (m_pManager)
        m_pManager->commitTransaction();
}
