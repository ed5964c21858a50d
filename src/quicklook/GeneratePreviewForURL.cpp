#include "quicklook/QuickLookGeneratorPlugin.h"
#include "quicklook/TLDocumentPreviewDrawing.h"

extern "C" {

int32_t GeneratePreviewForURL(void*, TLPreviewRequestRef preview, TLURLRef url, const char*, const void*) {
    drawDocumentPreview(preview, url, TLPreviewRequestCreateContext, TLPreviewRequestFlushContext);
    return TLQL_S_OK;
}

// A started generation always runs to its end.
void CancelPreviewGeneration(void*, TLPreviewRequestRef) {}

}  // extern "C"
