#pragma once

#include "platform/TLFixedAddress.h"

// Opens one of the fixed addresses with the system's default handler;
// nothing else can be opened through it.
class IURLOpener {
public:
    virtual ~IURLOpener() = default;
    // False when the address is not a web or mail address or the system
    // could not hand it on.
    virtual bool openAddress(TLFixedAddress address) = 0;
};
