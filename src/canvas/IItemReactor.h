#pragma once

class UITLItemView;

// Adopted by a canvas that follows its item bars: a bar sends it after
// every change of its frame.
class IItemReactor {
public:
    virtual ~IItemReactor() = default;
    virtual void itemDidMoved(UITLItemView* item) = 0;
};
