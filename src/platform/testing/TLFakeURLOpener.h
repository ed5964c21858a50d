#pragma once

#include <vector>

#include "platform/IURLOpener.h"

// Records which addresses were asked for; opens nothing.
class TLFakeURLOpener : public IURLOpener {
public:
    bool openAddress(TLFixedAddress address) override
    {
        m_opened.push_back(address);
        return true;
    }
    const std::vector<TLFixedAddress>& opened() const { return m_opened; }

private:
    std::vector<TLFixedAddress> m_opened;
};
