#pragma once

class ITLUndoCommand;

// Receives every change of the model as a command and takes ownership of it:
// it either records the command or destroys it.
class ITLCompositionObserver
{
public:
    virtual void onCommand(ITLUndoCommand* command) = 0;
    // While true the observer drops commands unrecorded, so senders may
    // skip making the ones that carry nothing else.
    virtual bool isLoading() const { return false; }

protected:
    ~ITLCompositionObserver() = default;
};
