#pragma once

class TLUndoManager;

// Opens a transaction when created and commits it when it goes; a null
// manager makes it do nothing. When a transaction is already open (a mouse
// gesture, a backlog drag, an outer guard) the guard joins it and leaves the
// commit to whoever opened it, because opening a second one would abandon
// what the first has recorded.
class TLUndoTransactionProxy
{
public:
    explicit TLUndoTransactionProxy(TLUndoManager* manager);
    TLUndoTransactionProxy(const TLUndoTransactionProxy&) = delete;
    TLUndoTransactionProxy& operator=(const TLUndoTransactionProxy&) = delete;
    ~TLUndoTransactionProxy();

    // True when this guard opened the transaction and will commit it.
    bool ownsTransaction() const { return m_pManager != nullptr; }

private:
    TLUndoManager* m_pManager;
};
