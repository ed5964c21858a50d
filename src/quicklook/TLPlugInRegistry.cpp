/*
 * Counts live instances for each factory UUID in one process-wide list guarded by a mutex.
 * Factories are matched by their bytes, so different UUID objects with the same value share a
 * count. An entry exists only while its count is above zero.
 */
#include <cstring>
#include <mutex>
#include <vector>

#include "quicklook/TLQuickLookServices.h"

namespace {

struct Entry {
    TLUUIDBytes factory;
    uint32_t instances;
};

struct Registry {
    std::mutex lock;
    std::vector<Entry> entries;

    // Call with the lock held; the pointer is good only until entries changes.
    Entry* find(const TLUUIDBytes& id) {
        for (Entry& e : entries) {
            if (std::memcmp(e.factory.bytes, id.bytes, sizeof id.bytes) == 0) return &e;
        }
        return nullptr;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

extern "C" {

void TLPlugInAddInstanceForFactory(TLUUIDRef factoryID) {
    if (factoryID == nullptr) return;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    TLUUIDBytes id = TLUUIDGetUUIDBytes(factoryID);
    if (Entry* e = r.find(id)) {
        ++e->instances;
    } else {
        r.entries.push_back({id, 1});
    }
}

void TLPlugInRemoveInstanceForFactory(TLUUIDRef factoryID) {
    if (factoryID == nullptr) return;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    Entry* e = r.find(TLUUIDGetUUIDBytes(factoryID));
    // Removing an unknown factory is ignored, so a count cannot wrap below zero.
    if (e == nullptr) return;
    // Subtracting the start of the array turns the pointer into the index that erase needs.
    if (--e->instances == 0) r.entries.erase(r.entries.begin() + (e - r.entries.data()));
}

uint32_t TLPlugInGetInstanceCountForFactory(TLUUIDRef factoryID) {
    if (factoryID == nullptr) return 0;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    Entry* e = r.find(TLUUIDGetUUIDBytes(factoryID));
    return e ? e->instances : 0;
}

}  // extern "C"
