#pragma once

#include <QPainterPath>

#include "platform/TLPath.h"

// Turns the layer's paths into Qt's, arcs as cubic curves, fill rule kept.
class TLQtPathConverter {
public:
    static QPainterPath toQPainterPath(const TLPath& path);
};
