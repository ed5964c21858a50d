#include "platform/testing/TLFakeTextField.h"

#include "platform/testing/TLFakeTextFieldHost.h"

TLFakeTextField::TLFakeTextField(TLFakeTextFieldHost* host, const TLRect& frame) : m_host(host), m_frame(frame) {}

void TLFakeTextField::becomeFirstResponder() { m_host->setFocusedField(this); }

bool TLFakeTextField::hasFocus() const { return m_host->focusedField() == this; }

void TLFakeTextField::pressReturn()
{
    // A copy: the action may remove and so free this field.
    auto action = m_action;
    if (action)
        action();
}

void TLFakeTextField::removeFromSuperview() { m_host->remove(this); }
