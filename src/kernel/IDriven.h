#pragma once

class IOwner;

// The owned side of the model tree.
class IDriven
{
public:
    virtual ~IDriven() = default;
    // Null when the object has no observer.
    virtual IOwner* getOwner() = 0;
};
