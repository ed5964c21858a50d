/*
 * Builds the raster behind a drawing context and manages its shared lifetime. A request first asks
 * for a pixel size that keeps the picture's shape, then constructs the context with it. From then
 * on callers draw in points, and the last release deletes painter and image together.
 */
#include "quicklook/TLDrawingContext.h"

#include <algorithm>
#include <cmath>

TLDrawingContext::TLDrawingContext(const void* owner_, TLQLSize pointSize_, int pixelWidth, int pixelHeight)
    : owner(owner_), pointSize(pointSize_), image(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied) {
    image.fill(Qt::transparent);
    // A null image leaves the painter inactive, which is how the creator learns that construction
    // failed.
    if (!image.isNull() && painter.begin(&image)) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(pixelWidth / pointSize.width, pixelHeight / pointSize.height);
    }
}

bool TLDrawingContext::pixelSizeFor(TLQLSize points, TLQLSize maximum, int* width, int* height) {
    auto usable = [](double v, double limit) { return std::isfinite(v) && v > 0 && v <= limit; };
    // The picture's own claim only sets the shape; the request sets the pixels.
    if (!usable(points.width, TLQL_MAXIMUM_POINT_SIZE) || !usable(points.height, TLQL_MAXIMUM_POINT_SIZE))
        return false;
    if (!usable(maximum.width, TLQL_MAXIMUM_POINT_SIZE) || !usable(maximum.height, TLQL_MAXIMUM_POINT_SIZE) ||
        maximum.width < 1 || maximum.height < 1)
        return false;
    // The tighter side decides: 200 x 100 points into 64 x 64 gives min(0.32, 0.64) = 0.32, hence
    // 64 x 32 pixels.
    double scale = std::min(maximum.width / points.width, maximum.height / points.height);
    auto pixels = [scale](double v, double limit) {
        // Rounds to nearest but keeps at least one pixel for very thin pictures. The upper bound
        // stops a maximum of 64.5 from rounding up to 65; maxima below 1 were refused above, so
        // the bounds stay ordered.
        return static_cast<int>(std::clamp(std::floor(v * scale + 0.5), 1.0, std::floor(limit)));
    };
    *width = pixels(points.width, maximum.width);
    *height = pixels(points.height, maximum.height);
    return true;
}

extern "C" {

TLDrawingContextRef TLDrawingContextRetain(TLDrawingContextRef context) {
    if (context) context->refCount.fetch_add(1);
    return context;
}

void TLDrawingContextRelease(TLDrawingContextRef context) {
    if (context && context->refCount.fetch_sub(1) == 1) delete context;
}

void TLDrawingContextGetPixelSize(TLDrawingContextRef context, int32_t* width, int32_t* height) {
    if (width) *width = context ? context->image.width() : 0;
    if (height) *height = context ? context->image.height() : 0;
}

}  // extern "C"
