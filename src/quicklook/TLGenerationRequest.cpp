/*
 * Gives thumbnail and preview requests one implementation behind two separate C handle types. A
 * request creates contexts fitted to its maximum size, and flushing one of them copies its raster
 * into the request. The host then reads that copy, so the context may be released straight after
 * the flush.
 */
#include "quicklook/TLGenerationRequest.h"

#include "quicklook/TLDrawingContext.h"

struct TLThumbnailRequest {
    explicit TLThumbnailRequest(TLQLSize maximumSize) : request(maximumSize) {}
    TLGenerationRequest request;
};

struct TLPreviewRequest {
    explicit TLPreviewRequest(TLQLSize maximumSize) : request(maximumSize) {}
    TLGenerationRequest request;
};

TLGenerationRequest::TLGenerationRequest(TLQLSize maximumSize) : m_maximumSize(maximumSize) {}

TLDrawingContextRef TLGenerationRequest::createContext(TLQLSize pointSize) {
    int width = 0;
    int height = 0;
    if (!TLDrawingContext::pixelSizeFor(pointSize, m_maximumSize, &width, &height)) return nullptr;
    // The request's address marks the context as its own, and flushContext compares against it.
    // The context does not keep the request alive.
    auto* context = new TLDrawingContext(this, pointSize, width, height);
    // An inactive painter means the raster could not be set up, so callers get null rather than a
    // context that ignores drawing.
    if (!context->painter.isActive()) {
        delete context;
        return nullptr;
    }
    return context;
}

void TLGenerationRequest::flushContext(TLDrawingContextRef context) {
    // A context made by another request is ignored, and an earlier flushed picture stays as it
    // was.
    if (context == nullptr || context->owner != this) return;
    // Ending the painter completes the drawing before the pixels are read. Later draws through a
    // wrapper find no active painter and do nothing.
    if (context->painter.isActive()) context->painter.end();
    // Converts from premultiplied ARGB to the plain RGBA byte order that TLBitmap promises. A
    // failed conversion yields a null image, and the request then reports nothing flushed.
    m_flushed = context->image.convertToFormat(QImage::Format_RGBA8888);
    m_hasFlushed = !m_flushed.isNull();
}

// Passing a null bitmap only asks whether a flush has happened.
bool TLGenerationRequest::flushedBitmap(TLBitmap* bitmap) const {
    if (!m_hasFlushed) return false;
    if (bitmap) {
        bitmap->width = m_flushed.width();
        bitmap->height = m_flushed.height();
        bitmap->bytesPerRow = static_cast<int32_t>(m_flushed.bytesPerLine());
        // The pixels are lent, not copied: they belong to m_flushed, which the next flush
        // replaces.
        bitmap->pixels = m_flushed.constBits();
    }
    return true;
}

extern "C" {

TLThumbnailRequestRef TLThumbnailRequestCreate(TLQLSize maximumSize) { return new TLThumbnailRequest(maximumSize); }

void TLThumbnailRequestRelease(TLThumbnailRequestRef request) { delete request; }

bool TLThumbnailRequestGetFlushedBitmap(TLThumbnailRequestRef request, TLBitmap* bitmap) {
    return request && request->request.flushedBitmap(bitmap);
}

TLDrawingContextRef TLThumbnailRequestCreateContext(TLThumbnailRequestRef request, TLQLSize size, bool, const void*) {
    return request ? request->request.createContext(size) : nullptr;
}

void TLThumbnailRequestFlushContext(TLThumbnailRequestRef request, TLDrawingContextRef context) {
    if (request) request->request.flushContext(context);
}

TLPreviewRequestRef TLPreviewRequestCreate(TLQLSize maximumSize) { return new TLPreviewRequest(maximumSize); }

void TLPreviewRequestRelease(TLPreviewRequestRef request) { delete request; }

bool TLPreviewRequestGetFlushedBitmap(TLPreviewRequestRef request, TLBitmap* bitmap) {
    return request && request->request.flushedBitmap(bitmap);
}

TLDrawingContextRef TLPreviewRequestCreateContext(TLPreviewRequestRef request, TLQLSize size, bool, const void*) {
    return request ? request->request.createContext(size) : nullptr;
}

void TLPreviewRequestFlushContext(TLPreviewRequestRef request, TLDrawingContextRef context) {
    if (request) request->request.flushContext(context);
}

}  // extern "C"
