#pragma once

#include <QFont>
#include <QStringList>

#include "platform/TLFont.h"

// Maps the system's font names to installed families: the named family
// first, then Helvetica-like ones that a Linux desktop has. Sizes are pixel
// sizes, one point being one logical pixel.
class TLQtFonts {
public:
    static QFont fontFor(const TLFont& font);
    static QStringList familiesFor(const std::string& name);
};
