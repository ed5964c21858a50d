#pragma once

/* What a thumbnail and preview generator module gets from the process that
 * loads it: reference-counted UUID objects, the registry of instances per
 * factory, URL objects, thumbnail and preview requests, and the drawing
 * context wrapper. Plain C so that a module built by anyone can use it. */

#include <stdbool.h>
#include <stdint.h>

#if defined(TAVREL_QUICKLOOK_SERVICES_BUILD)
#define TLQL_API __attribute__((visibility("default")))
#else
#define TLQL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of the generator interface. */
#define TLQL_S_OK ((int32_t)0)
#define TLQL_E_NOINTERFACE ((int32_t)0x80000004)

typedef struct {
    double width;
    double height;
} TLQLSize;

typedef struct {
    double x;
    double y;
} TLQLPoint;

typedef struct {
    TLQLPoint origin;
    TLQLSize size;
} TLQLRect;

/* ---- UUID objects ---- */

typedef struct {
    uint8_t bytes[16];
} TLUUIDBytes;

typedef struct TLUUID* TLUUIDRef;

/* "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", either case; null when malformed.
 * The caller owns the result. */
TLQL_API TLUUIDRef TLUUIDCreateFromString(const char* text);
TLQL_API TLUUIDRef TLUUIDCreateFromUUIDBytes(TLUUIDBytes bytes);
/* One object per value for the whole process; retain and release are
 * harmless on it, and it never goes away. */
TLQL_API TLUUIDRef TLUUIDGetConstantUUIDWithBytes(TLUUIDBytes bytes);
TLQL_API TLUUIDBytes TLUUIDGetUUIDBytes(TLUUIDRef uuid);
TLQL_API bool TLUUIDEqual(TLUUIDRef a, TLUUIDRef b);
TLQL_API TLUUIDRef TLUUIDRetain(TLUUIDRef uuid);
TLQL_API void TLUUIDRelease(TLUUIDRef uuid);

/* Well-known identifiers (constants). */
TLQL_API TLUUIDRef TLQLGeneratorTypeID(void);               /* 5E2D9680-5022-40FA-B806-43349622E5B9 */
TLQL_API TLUUIDRef TLQLGeneratorCallbacksInterfaceID(void); /* 865AF5E0-6D30-4345-951B-D37105754F2D */
TLQL_API TLUUIDRef TLIUnknownInterfaceID(void);             /* 00000000-0000-0000-C000-000000000046 */

/* ---- Instances per factory ---- */

TLQL_API void TLPlugInAddInstanceForFactory(TLUUIDRef factoryID);
TLQL_API void TLPlugInRemoveInstanceForFactory(TLUUIDRef factoryID);
TLQL_API uint32_t TLPlugInGetInstanceCountForFactory(TLUUIDRef factoryID);

/* ---- URL objects ---- */

typedef struct TLURL* TLURLRef;

/* From a URI ("file:///a/b%20c.tvd"); null when the text is no URI. */
TLQL_API TLURLRef TLURLCreateWithString(const char* uri);
/* From a file-system path, taken as it stands. */
TLQL_API TLURLRef TLURLCreateWithFileSystemPath(const char* path);
/* The URL's file-system path as bytes, or null when it has none (a URI of
 * another scheme or of another host). Valid as long as the URL. */
TLQL_API const char* TLURLGetFileSystemPath(TLURLRef url);
TLQL_API TLURLRef TLURLRetain(TLURLRef url);
TLQL_API void TLURLRelease(TLURLRef url);

/* ---- Pictures handed back to the host ---- */

/* 8-bit RGBA, not premultiplied, rows from the top. */
typedef struct {
    int32_t width;
    int32_t height;
    int32_t bytesPerRow;
    const uint8_t* pixels;
} TLBitmap;

/* ---- Drawing contexts of a request ---- */

typedef struct TLDrawingContext* TLDrawingContextRef;

TLQL_API TLDrawingContextRef TLDrawingContextRetain(TLDrawingContextRef context);
TLQL_API void TLDrawingContextRelease(TLDrawingContextRef context);
/* Pixel size of the context's raster. */
TLQL_API void TLDrawingContextGetPixelSize(TLDrawingContextRef context, int32_t* width, int32_t* height);

/* Largest width or height, in points, of a picture that gets a context. */
#define TLQL_MAXIMUM_POINT_SIZE 10000.0

/* ---- Thumbnail requests ---- */

typedef struct TLThumbnailRequest* TLThumbnailRequestRef;

/* Host side: a request whose picture fits maximumSize pixels. */
TLQL_API TLThumbnailRequestRef TLThumbnailRequestCreate(TLQLSize maximumSize);
TLQL_API void TLThumbnailRequestRelease(TLThumbnailRequestRef request);
/* True once a context was flushed; the bitmap stays valid as long as the
 * request and until the next flush. */
TLQL_API bool TLThumbnailRequestGetFlushedBitmap(TLThumbnailRequestRef request, TLBitmap* bitmap);

/* Generator side: a context of size points, scaled to fit the request's
 * maximum size; null when the size is not finite, not positive or above
 * TLQL_MAXIMUM_POINT_SIZE. The caller owns the result. isBitmap and
 * properties are accepted for the generator interface and not used. */
TLQL_API TLDrawingContextRef TLThumbnailRequestCreateContext(TLThumbnailRequestRef request, TLQLSize size,
                                                             bool isBitmap, const void* properties);
/* Hands what was drawn to the host; the context draws nothing after it. */
TLQL_API void TLThumbnailRequestFlushContext(TLThumbnailRequestRef request, TLDrawingContextRef context);

/* ---- Preview requests (same rules) ---- */

typedef struct TLPreviewRequest* TLPreviewRequestRef;

TLQL_API TLPreviewRequestRef TLPreviewRequestCreate(TLQLSize maximumSize);
TLQL_API void TLPreviewRequestRelease(TLPreviewRequestRef request);
TLQL_API bool TLPreviewRequestGetFlushedBitmap(TLPreviewRequestRef request, TLBitmap* bitmap);
TLQL_API TLDrawingContextRef TLPreviewRequestCreateContext(TLPreviewRequestRef request, TLQLSize size,
                                                           bool isBitmap, const void* properties);
TLQL_API void TLPreviewRequestFlushContext(TLPreviewRequestRef request, TLDrawingContextRef context);

/* ---- Drawing context wrapper ---- */

typedef struct TLGraphicsContext* TLGraphicsContextRef;

/* Null when context is null. Not flipped: the origin is the bottom-left
 * corner and y grows upwards, in points. The caller owns the result. */
TLQL_API TLGraphicsContextRef TLGraphicsContextCreateWithDrawingContext(TLDrawingContextRef context, bool flipped);
TLQL_API void TLGraphicsContextRelease(TLGraphicsContextRef context);
/* Per thread: remembers the current wrapper and the state of its context. */
TLQL_API void TLGraphicsContextSaveGraphicsState(void);
/* Brings back the wrapper and state of the matching save. */
TLQL_API void TLGraphicsContextRestoreGraphicsState(void);
TLQL_API void TLGraphicsContextSetCurrentContext(TLGraphicsContextRef context);
TLQL_API TLGraphicsContextRef TLGraphicsContextGetCurrentContext(void);
/* Draws the bitmap scaled into rect of the current wrapper; nothing when
 * there is none. */
TLQL_API void TLGraphicsContextDrawBitmapInRect(const TLBitmap* bitmap, TLQLRect rect);

#ifdef __cplusplus
}
#endif
