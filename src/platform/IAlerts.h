#pragma once

#include "platform/TLAlert.h"
#include "platform/TLWindowRef.h"

// Alerts attached to a window (window-modal).
class IAlerts {
public:
    virtual ~IAlerts() = default;

    // Shows the alert and returns at once; nobody waits for its reply.
    virtual void showAlert(TLWindowRef parent, const TLAlert& alert) = 0;
    // Shows the alert and waits: 1000 + the index of the pressed button.
    // Escape, or closing the alert, answers the escape button's reply, or
    // the last button's when it has none.
    virtual int runPrompt(TLWindowRef parent, const TLAlert& alert) = 0;
};
