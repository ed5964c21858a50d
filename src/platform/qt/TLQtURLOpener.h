#pragma once

#include "platform/IURLOpener.h"

class IUserDefaults;

// Hands a fixed address from the settings to the desktop's default
// browser or mail program.
class TLQtURLOpener : public IURLOpener {
public:
    explicit TLQtURLOpener(const IUserDefaults& defaults) : m_defaults(defaults) {}
    bool openAddress(TLFixedAddress address) override;

private:
    const IUserDefaults& m_defaults;
};
