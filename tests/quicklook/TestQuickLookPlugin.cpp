// The generator module as its host uses it: loaded with dlopen and driven
// through its exported functions and its interface table.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "QuickLookTestDocuments.h"
#include "quicklook/QuickLookGeneratorPlugin.h"
#include "quicklook/TLQuickLookServices.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The second test is
// nested because a preprocessor without __has_feature could not parse the call in the same
// condition.
#define TAVREL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVREL_LEAK_CHECK 1
#endif
#endif
#if defined(TAVREL_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace docs = QuickLookTestDocuments;
namespace fs = std::filesystem;

namespace {

// The pointer types come from the header's declarations, since dlsym returns an untyped address
// and could not reveal a mismatch. All the pointers stay null when the module fails to load.
struct Module {
    void* handle = nullptr;
    decltype(&QuickLookGeneratorPluginFactory) factory = nullptr;
    decltype(&AllocQuickLookGeneratorPluginType) alloc = nullptr;
    decltype(&DeallocQuickLookGeneratorPluginType) dealloc = nullptr;
    decltype(&QuickLookGeneratorQueryInterface) queryInterface = nullptr;
    decltype(&QuickLookGeneratorPluginAddRef) addRef = nullptr;
    decltype(&QuickLookGeneratorPluginRelease) release = nullptr;
    decltype(&GenerateThumbnailForURL) thumbnail = nullptr;
    decltype(&CancelThumbnailGeneration) cancelThumbnail = nullptr;
    decltype(&GeneratePreviewForURL) preview = nullptr;
    decltype(&CancelPreviewGeneration) cancelPreview = nullptr;
};

// Hands the address back through out because ASSERT_NE needs a function that returns void. A
// failed assertion leaves just this call, so module() goes on to look up the remaining names and
// reports each missing one.
template <typename F>
void lookUp(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    ASSERT_NE(out, nullptr) << name;
}

// Loads the module on first use and keeps it loaded for the rest of the process, so the tests
// share one copy and its state. The lambda returns a value, which rules out ASSERT and explains
// the EXPECT followed by an early return.
const Module& module() {
    static Module m = [] {
        Module loaded;
        // RTLD_NOW resolves the module's undefined functions at once, so a missing one fails here
        // and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the global scope;
        // the tests reach them through the handle.
        loaded.handle = dlopen(TAVREL_QUICKLOOK_MODULE, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(loaded.handle, nullptr) << dlerror();
        if (loaded.handle == nullptr) return loaded;
        lookUp(loaded.handle, "QuickLookGeneratorPluginFactory", loaded.factory);
        lookUp(loaded.handle, "AllocQuickLookGeneratorPluginType", loaded.alloc);
        lookUp(loaded.handle, "DeallocQuickLookGeneratorPluginType", loaded.dealloc);
        lookUp(loaded.handle, "QuickLookGeneratorQueryInterface", loaded.queryInterface);
        lookUp(loaded.handle, "QuickLookGeneratorPluginAddRef", loaded.addRef);
        lookUp(loaded.handle, "QuickLookGeneratorPluginRelease", loaded.release);
        lookUp(loaded.handle, "GenerateThumbnailForURL", loaded.thumbnail);
        lookUp(loaded.handle, "CancelThumbnailGeneration", loaded.cancelThumbnail);
        lookUp(loaded.handle, "GeneratePreviewForURL", loaded.preview);
        lookUp(loaded.handle, "CancelPreviewGeneration", loaded.cancelPreview);
        return loaded;
    }();
    return m;
}

// Gives the constant UUID object for the factory, so callers compare and count with it but never
// release it.
TLUUIDRef factoryID() {
    static TLUUIDRef id = [] {
        TLUUIDRef made = TLUUIDCreateFromString(TAVREL_QUICKLOOK_FACTORY_ID);
        // The bytes are taken by value, so the parsed UUID can be released as soon as the constant
        // exists.
        TLUUIDRef constant = TLUUIDGetConstantUUIDWithBytes(TLUUIDGetUUIDBytes(made));
        TLUUIDRelease(made);
        return constant;
    }();
    return id;
}

// Reads the registry from the test's side. The module has to count its instances in this same
// registry, otherwise the expected counts of 1 and 2 would read 0.
uint32_t registered() { return TLPlugInGetInstanceCountForFactory(factoryID()); }

// An instance begins with a pointer to its function table, so its address can be read as a pointer
// to that pointer. This holds only while the table pointer stays the first member.
QuickLookGeneratorInterface* tableOf(void* instance) { return *static_cast<QuickLookGeneratorInterface**>(instance); }

// Reads the field directly, so looking at the count does not change it as an AddRef and Release
// pair would.
uint32_t countOf(void* instance) { return static_cast<QuickLookGeneratorPluginType*>(instance)->refCount; }

// Brackets each test with a count of 0, so an instance left alive is reported by the test that
// leaked it. A failed assertion in SetUp also skips the test body, which keeps the null function
// pointers of an unloaded module from being called.
class QuickLookPlugin : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(module().handle, nullptr);
        ASSERT_EQ(registered(), 0u);
    }
    void TearDown() override { EXPECT_EQ(registered(), 0u); }
};

TEST_F(QuickLookPlugin, FactoryMakesInstancesOnlyOfTheGeneratorType) {
    TLUUIDRef other = TLUUIDCreateFromString("00000000-1111-2222-3333-444444444444");
    // Every refused type, null included, must also leave the registry untouched, which shows that
    // nothing was allocated and forgotten.
    for (TLUUIDRef type : {TLIUnknownInterfaceID(), TLQLGeneratorCallbacksInterfaceID(), factoryID(), other,
                           static_cast<TLUUIDRef>(nullptr)}) {
        EXPECT_EQ(module().factory(nullptr, type), nullptr);
        EXPECT_EQ(registered(), 0u);
    }
    TLUUIDRelease(other);

    // A newly parsed, lower-case UUID is a different object from the library's constant, so the
    // factory has to compare by value. It is released before the instance is used, so the instance
    // must not depend on it.
    TLUUIDRef type = TLUUIDCreateFromString("5e2d9680-5022-40fa-b806-43349622e5b9");
    void* instance = module().factory(nullptr, type);
    TLUUIDRelease(type);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(registered(), 1u);
    EXPECT_EQ(countOf(instance), 1u);
    EXPECT_TRUE(TLUUIDEqual(static_cast<QuickLookGeneratorPluginType*>(instance)->factoryID, factoryID()));
    QuickLookGeneratorInterface* table = tableOf(instance);
    // The four generator slots stay null until QueryInterface has been asked for the callbacks
    // interface; a host that skips that step has nothing to call.
    EXPECT_EQ(table->reserved, nullptr);
    EXPECT_EQ(table->GenerateThumbnailForURL, nullptr);
    EXPECT_EQ(table->CancelThumbnailGeneration, nullptr);
    EXPECT_EQ(table->GeneratePreviewForURL, nullptr);
    EXPECT_EQ(table->CancelPreviewGeneration, nullptr);
    // The last reference goes here, so neither instance nor table is touched afterwards.
    EXPECT_EQ(table->Release(instance), 0u);
}

TEST_F(QuickLookPlugin, QueryInterfaceAnswersOnlyTheCallbacksInterface) {
    void* instance = module().factory(nullptr, TLQLGeneratorTypeID());
    ASSERT_NE(instance, nullptr);
    QuickLookGeneratorInterface* table = tableOf(instance);

    // Differs from the callbacks interface's identifier in the last digit alone, 2E against 2D, so
    // a comparison that stops early would accept it.
    TLUUIDRef other = TLUUIDCreateFromString("865AF5E0-6D30-4345-951B-D37105754F2E");
    for (TLUUIDRef iid : {TLIUnknownInterfaceID(), TLQLGeneratorTypeID(), other}) {
        // Starts as a non-null address, so finding null afterwards proves that the refusal itself
        // cleared it.
        void* out = &out;
        EXPECT_EQ(table->QueryInterface(instance, TLUUIDGetUUIDBytes(iid), &out), TLQL_E_NOINTERFACE);
        EXPECT_EQ(TLQL_E_NOINTERFACE, static_cast<int32_t>(0x80000004));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(countOf(instance), 1u);
    }
    TLUUIDRelease(other);

    void* out = nullptr;
    EXPECT_EQ(table->QueryInterface(instance, TLUUIDGetUUIDBytes(TLQLGeneratorCallbacksInterfaceID()), &out),
              TLQL_S_OK);
    // The answer is the same object with one more reference, not a second object. The count of 2
    // is why two calls to Release follow.
    EXPECT_EQ(out, instance);
    EXPECT_EQ(countOf(instance), 2u);
    // Once the query has succeeded, the slots must lead to the very functions that the module
    // exports by name.
    EXPECT_EQ(table->GenerateThumbnailForURL, module().thumbnail);
    EXPECT_EQ(table->CancelThumbnailGeneration, module().cancelThumbnail);
    EXPECT_EQ(table->GeneratePreviewForURL, module().preview);
    EXPECT_EQ(table->CancelPreviewGeneration, module().cancelPreview);
    EXPECT_EQ(table->QueryInterface, module().queryInterface);

    EXPECT_EQ(table->Release(instance), 1u);
    EXPECT_EQ(registered(), 1u);
    EXPECT_EQ(table->Release(instance), 0u);
}

TEST_F(QuickLookPlugin, SecondReleaseAfterAnAddRefDestroysTheInstance) {
    void* instance = module().factory(nullptr, TLQLGeneratorTypeID());
    ASSERT_NE(instance, nullptr);
    // Uses the exported functions where the other tests go through the table. The count runs 1, 2,
    // 1, 0, and the instance must stay registered until it reaches 0.
    EXPECT_EQ(module().addRef(instance), 2u);
    EXPECT_EQ(module().release(instance), 1u);
    EXPECT_EQ(registered(), 1u);
    EXPECT_EQ(module().release(instance), 0u);
}

TEST_F(QuickLookPlugin, InstancesOfAnyFactoryOrNoneAreRegisteredAndRemoved) {
    // A null factory ID is allowed and gives an instance that belongs to no factory. It is
    // destroyed directly with its count still at 1, because dealloc does not wait for the count to
    // reach 0.
    QuickLookGeneratorPluginType* bare = module().alloc(nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->refCount, 1u);
    module().dealloc(bare);

    TLUUIDRef id = TLUUIDCreateFromString(TAVREL_QUICKLOOK_FACTORY_ID);
    QuickLookGeneratorPluginType* a = module().alloc(id);
    QuickLookGeneratorPluginType* b = module().alloc(id);
    TLUUIDRelease(id);  // each instance holds its own reference
    EXPECT_EQ(registered(), 2u);
    module().dealloc(a);
    EXPECT_EQ(registered(), 1u);
    module().dealloc(b);
}

// One generation as the host runs it, on a fresh instance.
struct Generated {
    // Starts at -1, so a call that never stored its result cannot pass for the 0 that means
    // success.
    int32_t result = -1;
    bool flushed = false;
    // Its pixels pointer refers to the vector below. Moving a Generated keeps the vector's buffer
    // and so the pointer; a copy would still point into the original's buffer.
    TLBitmap bitmap{};
    std::vector<uint8_t> pixels;
};

// Takes the host's path: make an instance, query it for the callbacks, run one request, copy out
// what was flushed and release everything. The url is only borrowed, and maxSize is used for both
// sides.
Generated generate(bool preview, TLURLRef url, double maxSize = 256) {
    Generated g;
    void* instance = module().factory(nullptr, TLQLGeneratorTypeID());
    void* generator = nullptr;
    tableOf(instance)->QueryInterface(instance, TLUUIDGetUUIDBytes(TLQLGeneratorCallbacksInterfaceID()), &generator);
    // Drops the factory's reference. The one added by the query keeps the object alive, so the
    // count is 1 here and the final Release must return 0.
    tableOf(instance)->Release(instance);
    QuickLookGeneratorInterface* table = tableOf(generator);
    TLQLSize maximum{maxSize, maxSize};
    // Copies bytesPerRow times height bytes while the request still exists and points the bitmap
    // at the copy, so the result can be read after the request is released. The cast makes the
    // multiplication run in std::size_t.
    auto keep = [&g](const TLBitmap& b) {
        g.pixels.assign(b.pixels, b.pixels + static_cast<std::size_t>(b.bytesPerRow) * b.height);
        g.bitmap = b;
        g.bitmap.pixels = g.pixels.data();
    };
    if (preview) {
        TLPreviewRequestRef request = TLPreviewRequestCreate(maximum);
        g.result = table->GeneratePreviewForURL(generator, request, url, "application/x-tavrel-document", nullptr);
        TLBitmap b{};
        // False means that the generator flushed nothing; the bitmap then stays zeroed and its
        // pixels must not be read.
        g.flushed = TLPreviewRequestGetFlushedBitmap(request, &b);
        if (g.flushed) keep(b);
        TLPreviewRequestRelease(request);
    } else {
        TLThumbnailRequestRef request = TLThumbnailRequestCreate(maximum);
        g.result = table->GenerateThumbnailForURL(generator, request, url, "application/x-tavrel-document",
                                                  nullptr, maximum);
        TLBitmap b{};
        g.flushed = TLThumbnailRequestGetFlushedBitmap(request, &b);
        if (g.flushed) keep(b);
        TLThumbnailRequestRelease(request);
    }
    EXPECT_EQ(table->Release(generator), 0u);
    return g;
}

// Owns the URL for the length of the call and, unlike the tests that pass a URI, uses the path as
// it stands with no percent-decoding.
Generated generateForPath(bool preview, const fs::path& path, double maxSize = 256) {
    TLURLRef url = TLURLCreateWithFileSystemPath(path.c_str());
    Generated g = generate(preview, url, maxSize);
    TLURLRelease(url);
    return g;
}

std::vector<int> rgbaAt(const Generated& g, int x, int y) {
    // Steps by bytesPerRow, which may exceed width * 4, and then by 4 bytes a pixel. With rows of
    // 1024 bytes, (215, 40) lies at 40 * 1024 + 215 * 4 = 41820.
    const uint8_t* p = g.bitmap.pixels + y * g.bitmap.bytesPerRow + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

struct BadDocument {
    const char* name;
    std::function<std::string(const fs::path& dir)> make;  // gives the URI or path to ask for
};

// A document without a usable picture is not an error to the host: the result is still 0, and the
// absence of a flushed bitmap is the only sign.
TEST_F(QuickLookPlugin, BadDocumentsGiveNothingAndStillSucceed) {
    const fs::path dir = docs::freshDirectory("ql-bad");
    const std::string png = docs::quadPNG(150, 150);
    const std::string metadata = R"({"Version":7})";
    const BadDocument cases[] = {
        {"missing file", [](const fs::path& d) { return (d / "absent.tvd").string(); }},
        {"non-file URI", [](const fs::path&) { return std::string("sftp://host/home/u/plan.tvd"); }},
        {"file URI of another host", [](const fs::path& d) { return "file://elsewhere" + (d / "x.tvd").string(); }},
        {"directory", [](const fs::path& d) { return d.string(); }},
        {"empty file",
         [](const fs::path& d) {
             docs::writeFile(d / "empty.tvd", "");
             return (d / "empty.tvd").string();
         }},
        {"text",
         [](const fs::path& d) {
             docs::writeFile(d / "text.tvd", "just some words\nand a line\n");
             return (d / "text.tvd").string();
         }},
        {"ZIP without preview",
         [&](const fs::path& d) {
             docs::writeArchive(d / "nopreview.tvd", {{"metadata", metadata}});
             return (d / "nopreview.tvd").string();
         }},
        {"preview not Base64",
         [&](const fs::path& d) {
             // Valid metadata goes in as well, so the preview entry is the one thing wrong with
             // the archive.
             docs::writeArchive(d / "notbase64.tvd", {{"metadata", metadata}, {"preview", "%%%%%%%%"}});
             return (d / "notbase64.tvd").string();
         }},
        {"empty preview",
         [&](const fs::path& d) {
             docs::writeArchive(d / "emptypreview.tvd", {{"metadata", metadata}, {"preview", ""}});
             return (d / "emptypreview.tvd").string();
         }},
        {"Base64 of a non-PNG",
         [&](const fs::path& d) {
             docs::writeDocument(d / "notpng.tvd", "GIF89a this is not a PNG at all");
             return (d / "notpng.tvd").string();
         }},
        {"truncated PNG",
         [&](const fs::path& d) {
             // The first half of a good PNG still starts with the right signature, so it takes
             // actual decoding to notice the damage.
             docs::writeDocument(d / "truncated.tvd", png.substr(0, png.size() / 2));
             return (d / "truncated.tvd").string();
         }},
        {"absurd point size",
         [&](const fs::path& d) {
             docs::writeDocument(d / "huge.tvd", docs::quadPNG(12000, 12000, 200));
             return (d / "huge.tvd").string();
         }},
        {"absurd width only",
         [&](const fs::path& d) {
             // The height is ordinary and only the width passes 10000 points, so a limit checked
             // on one side or on the area alone could miss it.
             docs::writeDocument(d / "wide.tvd", docs::quadPNG(10100, 150, 200));
             return (d / "wide.tvd").string();
         }},
    };
    for (const BadDocument& c : cases) {
        const std::string where = c.make(dir);
        for (bool preview : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (preview ? " (preview)" : " (thumbnail)"));
            // Cases that return a URI are told from those that return a path by "://". Each
            // document is made once and then asked for as a thumbnail and as a preview.
            TLURLRef url = where.find("://") != std::string::npos ? TLURLCreateWithString(where.c_str())
                                                                  : TLURLCreateWithFileSystemPath(where.c_str());
            Generated g = generate(preview, url);
            TLURLRelease(url);
            EXPECT_EQ(g.result, 0);
            EXPECT_FALSE(g.flushed);
        }
    }
    fs::remove_all(dir);
}

TEST_F(QuickLookPlugin, GoodDocumentGivesThePictureWithItsStoredColours) {
    // The spaces and the accented letter force percent-encoding in the URI, so the file is found
    // only if the module decodes it correctly.
    const fs::path dir = docs::freshDirectory("ql good é");
    const fs::path path = dir / "my plan.tvd";
    docs::writeDocument(path, docs::quadPNG(150, 150));
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "thumbnail");
        TLURLRef url = TLURLCreateWithString(docs::fileURI(path).c_str());
        Generated g = generate(preview, url);
        TLURLRelease(url);
        EXPECT_EQ(g.result, 0);
        // Has to stop the test here, because the pixel checks below would read through a null
        // pointer if nothing had been flushed.
        ASSERT_TRUE(g.flushed);
        ASSERT_EQ(g.bitmap.width, 256);
        ASSERT_EQ(g.bitmap.height, 256);
        // The picture's quarters meet at 128, and enlarging 2 x 2 pixels may blend colours there.
        // The samples at 40 and 215 lie well inside each quarter, where the stored colour has to
        // be exact.
        EXPECT_EQ(rgbaAt(g, 40, 40), (std::vector<int>{255, 0, 0, 255}));
        EXPECT_EQ(rgbaAt(g, 215, 40), (std::vector<int>{0, 255, 0, 255}));
        EXPECT_EQ(rgbaAt(g, 40, 215), (std::vector<int>{0, 0, 255, 255}));
        EXPECT_EQ(rgbaAt(g, 215, 215), (std::vector<int>{255, 255, 255, 255}));
    }
    fs::remove_all(dir);
}

TEST_F(QuickLookPlugin, PictureKeepsItsShapeWithinTheRequestedSize) {
    struct Case {
        float width, height;
        double maximum;
        int pixelWidth, pixelHeight;
    };
    const fs::path dir = docs::freshDirectory("ql-shape");
    // The tighter side sets the scale for both. 300 x 150 in 128 is scaled by 128 / 300 to 128 x
    // 64, while 75 x 150 in 512 is scaled by 512 / 150 to 256 x 512, so small pictures are
    // enlarged too.
    for (const Case& c : {Case{300, 150, 128, 128, 64}, Case{150, 150, 32, 32, 32}, Case{75, 150, 512, 256, 512}}) {
        docs::writeDocument(dir / "shape.tvd", docs::quadPNG(c.width, c.height, 64));
        Generated g = generateForPath(false, dir / "shape.tvd", c.maximum);
        ASSERT_TRUE(g.flushed);
        EXPECT_EQ(g.bitmap.width, c.pixelWidth);
        EXPECT_EQ(g.bitmap.height, c.pixelHeight);
    }
    fs::remove_all(dir);
}

TEST_F(QuickLookPlugin, ManyThumbnailsInOneProcessLeaveNothingBehind) {
    const fs::path dir = docs::freshDirectory("ql-many");
    docs::writeDocument(dir / "good.tvd", docs::quadPNG(150, 150));
    docs::writeDocument(dir / "bad.tvd", "not a picture");
    // Each round makes one good picture, by turns thumbnail and preview, and one failure, so the
    // clean-up on the failing path is exercised as often as the other.
    for (int i = 0; i < 150; ++i) {
        ASSERT_TRUE(generateForPath(i % 2 == 1, dir / "good.tvd", 64).flushed);
        ASSERT_FALSE(generateForPath(false, dir / "bad.tvd").flushed);
    }
    EXPECT_EQ(registered(), 0u);
#if defined(TAVREL_LEAK_CHECK)
    // This call reports the leaks found so far and returns non-zero without ending the process, so
    // a leak fails this test by name and not the whole run at exit.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    fs::remove_all(dir);
}

}  // namespace
