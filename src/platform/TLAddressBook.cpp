/*
 * Ties each fixed address to a settings key and a shipped value, and judges whether an address may
 * be opened. defaults() joins the two switches into one table, while address() reads the settings
 * alone and has no fallback to defaultAddress(). It does not call isOpenable() either, so that
 * check is the caller's step.
 */
#include "platform/TLAddressBook.h"

#include <algorithm>
#include <cctype>

std::string TLAddressBook::settingKey(TLFixedAddress address)
{
    switch (address) {
    case TLFixedAddress::WelcomePage: return "TLWelcomePageAddress";
    case TLFixedAddress::ProductPage: return "TLProductPageAddress";
    case TLFixedAddress::Feedback: return "TLFeedbackAddress";
    case TLFixedAddress::Support: return "TLSupportAddress";
    }
    return {};
}

std::string TLAddressBook::defaultAddress(TLFixedAddress address)
{
    switch (address) {
    case TLFixedAddress::WelcomePage: return "https://tavrel.example/welcome";
    case TLFixedAddress::ProductPage: return "https://tavrel.example/";
    case TLFixedAddress::Feedback: return "mailto:feedback@tavrel.example?subject=Tavrel%20feedback";
    case TLFixedAddress::Support: return "mailto:support@tavrel.example?subject=Tavrel%20support";
    }
    return {};
}

TLDefaultsTable TLAddressBook::defaults()
{
    TLDefaultsTable table;
    for (auto a : {TLFixedAddress::WelcomePage, TLFixedAddress::ProductPage, TLFixedAddress::Feedback,
                   TLFixedAddress::Support})
        table[settingKey(a)] = defaultAddress(a);
    return table;
}

std::string TLAddressBook::address(const IUserDefaults& defaults, TLFixedAddress address)
{
    return defaults.stringForKey(settingKey(address));
}

bool TLAddressBook::isOpenable(const std::string& address)
{
    std::string lower(address);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool web = (lower.rfind("https://", 0) == 0 && lower.size() > 8)
        || (lower.rfind("http://", 0) == 0 && lower.size() > 7);
    const bool mail = lower.rfind("mailto:", 0) == 0 && lower.find('@') != std::string::npos;
    // Spaces (0x20), control characters and DEL are refused. Taking unsigned char lets bytes from
    // 0x80 up pass, where a signed char would be negative and fall below 0x21.
    const bool clean = std::none_of(address.begin(), address.end(),
                                    [](unsigned char c) { return c < 0x21 || c == 0x7f; });
    return (web || mail) && clean;
}
