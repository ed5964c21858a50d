#pragma once

#include <functional>
#include <string>

#include "platform/TLDrawColor.h"
#include "platform/TLFont.h"
#include "platform/TLRect.h"
#include "platform/TLTextStyle.h"

// A one-line text field laid over a canvas. Its host owns it; whoever made
// it keeps only a weak reference, which reads as none once the field is
// removed. Typing, including composed input, is the platform's business.
class ITLTextField {
public:
    virtual ~ITLTextField() = default;

    virtual std::u16string stringValue() const = 0;
    virtual void setStringValue(const std::u16string& text) = 0;
    // In the host's coordinates, which are the canvas's view coordinates.
    virtual TLRect frame() const = 0;
    virtual void setFrame(const TLRect& frame) = 0;
    virtual void setFont(const TLFont& font) = 0;
    virtual void setTextColor(const TLDrawColor& color) = 0;
    // Whether the field paints a background, and in which colour.
    virtual void setDrawsBackground(bool draws) = 0;
    virtual void setBackgroundColor(const TLDrawColor& color) = 0;
    virtual void setAlignment(TLTextAlignment alignment) = 0;
    // Without a border the field shows no focus indication either.
    virtual void setBordered(bool bordered) = 0;
    // Run when the user ends editing with Return; focus loss does not run it.
    virtual void setAction(std::function<void()> action) = 0;
    // Takes the keyboard focus with the whole text selected, so that
    // typing replaces it.
    virtual void becomeFirstResponder() = 0;
    // Takes the field off its host and frees it; the action may be the
    // caller, so the platform object itself may go a little later.
    virtual void removeFromSuperview() = 0;
};
