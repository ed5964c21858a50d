#pragma once

#include <QImage>
#include <QPainter>
#include <atomic>

#include "quicklook/TLQuickLookServices.h"

// The raster a request hands out: the generator draws in points, the
// painter maps them onto the request's pixels.
struct TLDrawingContext {
    TLDrawingContext(const void* owner, TLQLSize pointSize, int pixelWidth, int pixelHeight);

    // Pixel size that fits a picture of pointSize into maximum keeping its
    // aspect ratio; false when either size is unusable.
    static bool pixelSizeFor(TLQLSize pointSize, TLQLSize maximum, int* width, int* height);

    std::atomic<uint32_t> refCount{1};
    const void* owner;
    TLQLSize pointSize;
    QImage image;
    QPainter painter;  // after image: ends before the image goes
};
