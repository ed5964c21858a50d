#pragma once

#include <memory>

#include "platform/TLRect.h"

class ITLTextField;

// The platform view that text fields are laid over (a canvas's widget).
class ITLTextFieldHost {
public:
    virtual ~ITLTextFieldHost() = default;
    // A new, empty field at the frame (host coordinates), shown. The host
    // owns it until its removeFromSuperview().
    virtual std::weak_ptr<ITLTextField> addTextField(const TLRect& frame) = 0;
};
