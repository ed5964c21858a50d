#pragma once

class ITLUndoCommand;

// Receives every change of the model as a command and takes ownership of it:
// it either records the command or destroys it.
class ITLCompositionObserver
{
public:
    virtual void onCommand(ITLUndoCommand* command) = 0;

protected:
    ~ITLCompositionObserver() = default;
};
