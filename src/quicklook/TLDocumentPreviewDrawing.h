/*
 * Draws the picture loaded for a URL's path into a context obtained from a request, then flushes
 * it. The size in points picks the context, while the pixel size describes the bitmap scaled into
 * it. Drawing goes through the thread's current wrapper, which is put back before the flush.
 */
#pragma once

#include <memory>
#include <string>

#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext_Preview.h"
#include "quicklook/TLQuickLookServices.h"

// What thumbnail and preview generation share; they differ only in the
// request's create and flush functions. Every failure ends quietly with
// nothing flushed.
template <typename Request>
void drawDocumentPreview(Request request, TLURLRef url,
                         TLDrawingContextRef (*createContext)(Request, TLQLSize, bool, const void*),
                         void (*flushContext)(Request, TLDrawingContextRef)) {
    const char* urlPath = TLURLGetFileSystemPath(url);
    const std::string path = urlPath ? urlPath : "";
    std::unique_ptr<TLImage> picture = TLSerializeContext_Preview::LoadDocumentPreview(path);
    if (!picture || picture->pixels().empty()) return;

    const TLQLSize size{picture->width(), picture->height()};
    TLDrawingContextRef context = createContext(request, size, false, nullptr);
    if (context == nullptr) return;

    TLGraphicsContextRef wrapper = TLGraphicsContextCreateWithDrawingContext(context, false);
    // Saving before the switch lets the restore below bring back the caller's wrapper, even when
    // that was null.
    TLGraphicsContextSaveGraphicsState();
    TLGraphicsContextSetCurrentContext(wrapper);
    if (wrapper) {
        // Rows are packed without padding, so a row takes four bytes per pixel.
        const TLBitmap bitmap{picture->pixelWidth(), picture->pixelHeight(), picture->pixelWidth() * 4,
                              picture->pixels().data()};
        TLGraphicsContextDrawBitmapInRect(&bitmap, {{0, 0}, size});
    }
    TLGraphicsContextRestoreGraphicsState();
    // The wrapper holds its own reference to the context, separate from the one released last.
    TLGraphicsContextRelease(wrapper);
    flushContext(request, context);
    TLDrawingContextRelease(context);
}
