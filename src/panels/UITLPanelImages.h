#pragma once

#include <QPixmap>

// The bundled control images of the panels, in points.
class UITLPanelImages {
public:
    // The sharper picture where the screen has the pixels for it; a null
    // pixmap for an unknown name.
    static QPixmap named(const char* name);
    // The size in points, or empty.
    static QSizeF sizeOf(const char* name);
};
