#pragma once

class IDriven;

// The owning side of the model tree; each owner accepts only children of its
// own kind and ignores anything else.
class IOwner
{
public:
    virtual ~IOwner() = default;
    virtual void removeChild(IDriven* child) = 0;
    virtual void addChild(IDriven* child) = 0;
};
