#pragma once

#include <string>
#include <vector>

enum class TLAlertStyle { Informational, Warning, Critical };

// The replies of an alert's first, second and third buttons.
constexpr int TLAlertFirstButtonReturn = 1000;
constexpr int TLAlertSecondButtonReturn = 1001;
constexpr int TLAlertThirdButtonReturn = 1002;

// What an alert shows; its texts are already localized. With no buttons
// it shows one OK button.
struct TLAlert {
    std::string messageText;
    std::string informativeText;
    TLAlertStyle style = TLAlertStyle::Informational;
    std::vector<std::string> buttons;
    // The button that Escape presses, by index; -1 for none.
    int escapeButton = -1;
};
