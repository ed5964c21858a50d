#pragma once

#include <string>

#include "platform/TLFixedAddress.h"
#include "platform/IUserDefaults.h"

// The one place the fixed addresses are kept: settings whose registered
// defaults are the addresses the program ships with.
class TLAddressBook {
public:
    static std::string settingKey(TLFixedAddress address);
    static std::string defaultAddress(TLFixedAddress address);
    static TLDefaultsTable defaults();
    static std::string address(const IUserDefaults& defaults, TLFixedAddress address);
    // Only web pages and mail addresses may be handed to the system.
    static bool isOpenable(const std::string& address);
};
