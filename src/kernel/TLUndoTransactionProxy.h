#pragma once

class TLUndoManager;

// Opens a transaction when created and commits it when it goes; a null
// manager makes it do nothing.
class TLUndoTransactionProxy
{
public:
    explicit TLUndoTransactionProxy(TLUndoManager* manager);
    TLUndoTransactionProxy(const TLUndoTransactionProxy&) = delete;
    TLUndoTransactionProxy& operator=(const TLUndoTransactionProxy&) = delete;
    ~TLUndoTransactionProxy();

private:
    TLUndoManager* m_pManager;
};
