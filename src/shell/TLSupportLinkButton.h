#pragma once

#include "shell/TLLinkButton.h"

// A link whose title is at the natural (left) side.
class TLSupportLinkButton : public TLLinkButton {
public:
    explicit TLSupportLinkButton(const QString& title = {}, QWidget* parent = nullptr);
};
