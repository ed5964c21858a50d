/*
 * Implements a plug-in object in the COM manner, with a reference count and a table of functions.
 * The factory makes an instance, a query for the callbacks interface fills in its table, and the
 * host then calls through that table. The factory's result and each successful query carry one
 * reference apiece, and the release that brings the count to zero frees the instance.
 */
#include "quicklook/QuickLookGeneratorPlugin.h"

#include <cstdlib>

namespace {

// The host-facing first four slots; the callbacks are filled in when the
// callbacks interface is asked for.
const QuickLookGeneratorInterface kInterfaceTemplate = {
    nullptr,
    QuickLookGeneratorQueryInterface,
    QuickLookGeneratorPluginAddRef,
    QuickLookGeneratorPluginRelease,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

extern "C" {

void* QuickLookGeneratorPluginFactory(const void*, TLUUIDRef typeID) {
    if (!TLUUIDEqual(typeID, TLQLGeneratorTypeID())) return nullptr;
    TLUUIDRef factoryID = TLUUIDCreateFromString(TAVREL_QUICKLOOK_FACTORY_ID);
    QuickLookGeneratorPluginType* result = AllocQuickLookGeneratorPluginType(factoryID);
    // The instance has retained the ID for itself, so the reference created here can go.
    TLUUIDRelease(factoryID);
    return result;
}

QuickLookGeneratorPluginType* AllocQuickLookGeneratorPluginType(TLUUIDRef factoryID) {
    auto* instance = static_cast<QuickLookGeneratorPluginType*>(std::malloc(sizeof(QuickLookGeneratorPluginType)));
    auto* table = static_cast<QuickLookGeneratorInterface*>(std::malloc(sizeof(QuickLookGeneratorInterface)));
    if (instance == nullptr || table == nullptr) {
        // One of the two may have been allocated, and free() accepts null for the other.
        std::free(instance);
        std::free(table);
        return nullptr;
    }
    *table = kInterfaceTemplate;
    // Each instance has its own copy of the table, because a query writes the callbacks into it
    // while the template stays constant.
    instance->interfaceTable = table;
    instance->factoryID = TLUUIDRetain(factoryID);
    // Paired with the removal in the dealloc function, so the count of live instances for this
    // factory comes out even.
    TLPlugInAddInstanceForFactory(factoryID);
    instance->refCount = 1;
    return instance;
}

void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType* instance) {
    // Taken out first: the record is gone after the free.
    TLUUIDRef factoryID = instance->factoryID;
    // The table has to go first, since it is reached through the instance.
    std::free(instance->interfaceTable);
    std::free(instance);
    if (factoryID) {
        TLPlugInRemoveInstanceForFactory(factoryID);
        TLUUIDRelease(factoryID);
    }
}

int32_t QuickLookGeneratorQueryInterface(void* thisInstance, TLUUIDBytes iid, void** out) {
    auto* instance = static_cast<QuickLookGeneratorPluginType*>(thisInstance);
    TLUUIDRef interfaceID = TLUUIDCreateFromUUIDBytes(iid);
    int32_t result = TLQL_E_NOINTERFACE;
    if (TLUUIDEqual(interfaceID, TLQLGeneratorCallbacksInterfaceID())) {
        QuickLookGeneratorInterface* table = instance->interfaceTable;
        table->GenerateThumbnailForURL = GenerateThumbnailForURL;
        table->CancelThumbnailGeneration = CancelThumbnailGeneration;
        table->GeneratePreviewForURL = GeneratePreviewForURL;
        table->CancelPreviewGeneration = CancelPreviewGeneration;
        // This reference belongs to whoever receives *out. Asking again writes the same callbacks
        // and adds one more reference.
        table->AddRef(instance);
        *out = instance;
        result = TLQL_S_OK;
    } else {
        *out = nullptr;
    }
    TLUUIDRelease(interfaceID);
    return result;
}

uint32_t QuickLookGeneratorPluginAddRef(void* thisInstance) {
    auto* instance = static_cast<QuickLookGeneratorPluginType*>(thisInstance);
    return ++instance->refCount;
}

uint32_t QuickLookGeneratorPluginRelease(void* thisInstance) {
    auto* instance = static_cast<QuickLookGeneratorPluginType*>(thisInstance);
    if (--instance->refCount == 0) {
        DeallocQuickLookGeneratorPluginType(instance);
        // The count can no longer be read here, as the instance has been freed.
        return 0;
    }
    return instance->refCount;
}

}  // extern "C"
