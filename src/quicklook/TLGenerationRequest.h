#pragma once

#include <QImage>

#include "quicklook/TLQuickLookServices.h"

// What thumbnail and preview requests share: contexts that fit the host's
// maximum size, and the picture of the last flush.
class TLGenerationRequest {
public:
    explicit TLGenerationRequest(TLQLSize maximumSize);

    TLDrawingContextRef createContext(TLQLSize pointSize);
    void flushContext(TLDrawingContextRef context);
    bool flushedBitmap(TLBitmap* bitmap) const;

private:
    TLQLSize m_maximumSize;
    QImage m_flushed;
    bool m_hasFlushed = false;
};
