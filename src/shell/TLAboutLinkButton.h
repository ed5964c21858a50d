#pragma once

#include "shell/TLLinkButton.h"

// A link whose title is centred.
class TLAboutLinkButton : public TLLinkButton {
public:
    explicit TLAboutLinkButton(const QString& title = {}, QWidget* parent = nullptr);
};
