/*
 * Lays out the C interface between the host and the generator. The host finds the factory by name,
 * gets an instance from it and makes its further calls through the function table that the
 * instance points to. C linkage keeps the names unmangled, so that the lookup by name works.
 */
#pragma once

/* The thumbnail and preview generator module: its factory, its
 * reference-counted instance and the callbacks table the host calls. */

#include <stdint.h>

#include "quicklook/TLQuickLookServices.h"

#if defined(TAVREL_QUICKLOOK_MODULE_BUILD)
/* Keeps the marked functions visible to the host even when the module is compiled with hidden
   visibility. */
#define TLQL_GENERATOR_EXPORT __attribute__((visibility("default")))
#else
#define TLQL_GENERATOR_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The module's own factory; the manifest names the same one. */
#define TAVREL_QUICKLOOK_FACTORY_ID "9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8"

/* The generator interface, in slot order. */
typedef struct QuickLookGeneratorInterface {
    /* The constant template in the source file fills the table by position, so a slot added or
       moved here must be changed there too. */
    void* reserved;
    /* On success *out holds a new reference that the caller must release; otherwise it is set to
       null. */
    int32_t (*QueryInterface)(void* thisInstance, TLUUIDBytes iid, void** out);
    uint32_t (*AddRef)(void* thisInstance);
    /* Returns the references left. After a zero both the instance and this table are gone. */
    uint32_t (*Release)(void* thisInstance);
    /* This slot and the three below are null until the callbacks interface has been queried. */
    int32_t (*GenerateThumbnailForURL)(void* thisInterface, TLThumbnailRequestRef thumbnail, TLURLRef url,
                                       const char* contentType, const void* options, TLQLSize maxSize);
    void (*CancelThumbnailGeneration)(void* thisInterface, TLThumbnailRequestRef thumbnail);
    int32_t (*GeneratePreviewForURL)(void* thisInterface, TLPreviewRequestRef preview, TLURLRef url,
                                     const char* contentType, const void* options);
    void (*CancelPreviewGeneration)(void* thisInterface, TLPreviewRequestRef preview);
} QuickLookGeneratorInterface;

/* One instance; a pointer to it is a pointer to its table pointer. */
typedef struct QuickLookGeneratorPluginType {
    /* Must stay the first member, as the host reads the table pointer at the instance's own
       address. The instance owns the table. */
    QuickLookGeneratorInterface* interfaceTable;
    /* Retained when the instance is made and released when it is freed. */
    TLUUIDRef factoryID;
    /* Starts at 1, a reference that belongs to the caller of the factory. */
    uint32_t refCount;
} QuickLookGeneratorPluginType;

/* Returns null when typeID is not the generator type or when memory runs out. */
TLQL_GENERATOR_EXPORT void* QuickLookGeneratorPluginFactory(const void* allocator, TLUUIDRef typeID);
/* The caller keeps its own reference to factoryID and still has to release it. */
TLQL_GENERATOR_EXPORT QuickLookGeneratorPluginType* AllocQuickLookGeneratorPluginType(TLUUIDRef factoryID);
/* Frees without looking at the count, so holders of a reference go through the release function
   instead. */
TLQL_GENERATOR_EXPORT void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType* instance);
TLQL_GENERATOR_EXPORT int32_t QuickLookGeneratorQueryInterface(void* thisInstance, TLUUIDBytes iid, void** out);
TLQL_GENERATOR_EXPORT uint32_t QuickLookGeneratorPluginAddRef(void* thisInstance);
TLQL_GENERATOR_EXPORT uint32_t QuickLookGeneratorPluginRelease(void* thisInstance);

TLQL_GENERATOR_EXPORT int32_t GenerateThumbnailForURL(void* thisInterface, TLThumbnailRequestRef thumbnail,
                                                      TLURLRef url, const char* contentType, const void* options,
                                                      TLQLSize maxSize);
TLQL_GENERATOR_EXPORT void CancelThumbnailGeneration(void* thisInterface, TLThumbnailRequestRef thumbnail);
/* Shares its drawing with the thumbnail callback; the two differ in the context functions they
   pass for their kind of request. */
TLQL_GENERATOR_EXPORT int32_t GeneratePreviewForURL(void* thisInterface, TLPreviewRequestRef preview, TLURLRef url,
                                                    const char* contentType, const void* options);
TLQL_GENERATOR_EXPORT void CancelPreviewGeneration(void* thisInterface, TLPreviewRequestRef preview);

/* Function types the host looks up by name. */
typedef void* (*QuickLookGeneratorFactoryFunction)(const void* allocator, TLUUIDRef typeID);

#ifdef __cplusplus
}
#endif
