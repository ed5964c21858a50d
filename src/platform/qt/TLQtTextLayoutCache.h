#pragma once

#include <memory>
#include <string>

#include "platform/TLTextStyle.h"

class TLQtTextLayout;

// Text layouts kept for reuse on the application's thread. A window draws
// and measures the same titles and footnote numbers again on every redraw
// (and measures a title several times to fit it in its bar); laying one
// out costs far more than drawing it. Kept are the most recently used,
// until the application object goes; other threads get fresh layouts.
class TLQtTextLayoutCache {
public:
    static std::shared_ptr<const TLQtTextLayout> layout(const std::u16string& text, const TLTextStyle& style,
                                                        double width);
};
