/*
 * Implements UUID objects of two kinds: counted ones, which the caller releases, and constants,
 * shared per value and unaffected by retain and release. Parsing text produces a counted object,
 * while the well-known identifiers come from the constant table. Equality looks at the bytes, so
 * objects of both kinds can be compared with each other.
 */
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "quicklook/TLQuickLookServices.h"

struct TLUUID {
    TLUUIDBytes value;
    std::atomic<uint32_t> refCount;
    bool constant;
};

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool sameBytes(const TLUUIDBytes& a, const TLUUIDBytes& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Constants live until the process ends; the list keeps them reachable.
struct ConstantTable {
    std::mutex lock;
    // Each object is allocated separately, so pointers handed out stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<TLUUID>> entries;
};

ConstantTable& constants() {
    static ConstantTable table;
    return table;
}

// The list may hold at most 16 values, as nothing checks the index; a shorter list leaves the
// remaining bytes zero.
TLUUIDBytes bytesOf(std::initializer_list<uint8_t> list) {
    TLUUIDBytes b{};
    std::size_t i = 0;
    for (uint8_t v : list) b.bytes[i++] = v;
    return b;
}

}  // namespace

extern "C" {

TLUUIDRef TLUUIDCreateFromString(const char* text) {
    if (text == nullptr) return nullptr;
    // 8-4-4-4-12 hex digits.
    static constexpr int groups[] = {8, 4, 4, 4, 12};
    // Must start as zero, because the digits are ORed in.
    TLUUIDBytes value{};
    int nibble = 0;
    const char* p = text;
    for (std::size_t g = 0; g < std::size(groups); ++g) {
        if (g > 0 && *p++ != '-') return nullptr;
        for (int i = 0; i < groups[g]; ++i) {
            // A text that ends early is caught here or at the dash check, since its terminator is
            // neither a digit nor a dash. Nothing past the terminator is read.
            int v = hexValue(*p++);
            if (v < 0) return nullptr;
            // The even digit fills the high half and the odd one the low half: "5E" gives 0x50,
            // then 0x50 | 0x0E = 0x5E.
            value.bytes[nibble / 2] = static_cast<uint8_t>(value.bytes[nibble / 2] | (nibble % 2 ? v : v << 4));
            ++nibble;
        }
    }
    // Refuses trailing characters after the 32nd digit.
    if (*p != '\0') return nullptr;
    return TLUUIDCreateFromUUIDBytes(value);
}

// Makes a new object on every call, even when a constant of the same value exists.
TLUUIDRef TLUUIDCreateFromUUIDBytes(TLUUIDBytes bytes) { return new TLUUID{bytes, {1}, false}; }

TLUUIDRef TLUUIDGetConstantUUIDWithBytes(TLUUIDBytes bytes) {
    ConstantTable& table = constants();
    // Search and insertion share one lock, so two threads asking for a new value get the same
    // object.
    std::lock_guard guard(table.lock);
    for (auto& entry : table.entries) {
        if (sameBytes(entry->value, bytes)) return entry.get();
    }
    table.entries.push_back(std::unique_ptr<TLUUID>(new TLUUID{bytes, {1}, true}));
    return table.entries.back().get();
}

// Null reads as all zero bytes, so callers that must tell the two apart check for null first.
TLUUIDBytes TLUUIDGetUUIDBytes(TLUUIDRef uuid) { return uuid ? uuid->value : TLUUIDBytes{}; }

bool TLUUIDEqual(TLUUIDRef a, TLUUIDRef b) {
    // Also makes two nulls equal; a null and an object never are.
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    return sameBytes(a->value, b->value);
}

TLUUIDRef TLUUIDRetain(TLUUIDRef uuid) {
    if (uuid && !uuid->constant) uuid->refCount.fetch_add(1);
    return uuid;
}

void TLUUIDRelease(TLUUIDRef uuid) {
    // Constants belong to the table, so a caller may release any UUID without knowing its kind.
    if (uuid == nullptr || uuid->constant) return;
    if (uuid->refCount.fetch_sub(1) == 1) delete uuid;
}

TLUUIDRef TLQLGeneratorTypeID(void) {
    // The static keeps the pointer after the first call, so later calls skip the table's lock and
    // search. The other two identifiers work the same way.
    static TLUUIDRef id = TLUUIDGetConstantUUIDWithBytes(bytesOf(
        {0x5E, 0x2D, 0x96, 0x80, 0x50, 0x22, 0x40, 0xFA, 0xB8, 0x06, 0x43, 0x34, 0x96, 0x22, 0xE5, 0xB9}));
    return id;
}

TLUUIDRef TLQLGeneratorCallbacksInterfaceID(void) {
    static TLUUIDRef id = TLUUIDGetConstantUUIDWithBytes(bytesOf(
        {0x86, 0x5A, 0xF5, 0xE0, 0x6D, 0x30, 0x43, 0x45, 0x95, 0x1B, 0xD3, 0x71, 0x05, 0x75, 0x4F, 0x2D}));
    return id;
}

TLUUIDRef TLIUnknownInterfaceID(void) {
    static TLUUIDRef id = TLUUIDGetConstantUUIDWithBytes(bytesOf(
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}));
    return id;
}

}  // extern "C"
