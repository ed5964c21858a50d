#include "quicklook/QuickLookGeneratorPlugin.h"
#include "quicklook/TLDocumentPreviewDrawing.h"

extern "C" {

// The stored picture at its own point size; the host scales it.
int32_t GenerateThumbnailForURL(void*, TLThumbnailRequestRef thumbnail, TLURLRef url, const char*, const void*,
                                TLQLSize) {
    drawDocumentPreview(thumbnail, url, TLThumbnailRequestCreateContext, TLThumbnailRequestFlushContext);
    return TLQL_S_OK;
}

// A started generation always runs to its end.
void CancelThumbnailGeneration(void*, TLThumbnailRequestRef) {}

}  // extern "C"
