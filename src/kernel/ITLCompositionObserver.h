#pragma once

class ITLUndoCommand;
class TLItem;

// Receives every change of the model as a command and takes ownership of it:
// it either records the command or destroys it.
class ITLCompositionObserver
{
public:
    virtual void onCommand(ITLUndoCommand* command) = 0;
    // While true the observer drops commands unrecorded, so senders may
    // skip making the ones that carry nothing else.
    virtual bool isLoading() const { return false; }
    // What a date command of the item would do while loading, without the
    // command: an item read from a file reports its dates this way. The
    // finish counts only when withFinish is set.
    virtual void onItemDatesRead(TLItem* item, bool withFinish)
    {
        (void)item;
        (void)withFinish;
    }

protected:
    ~ITLCompositionObserver() = default;
};
