/*
 * Writes manifests to disk, loads them with TLGeneratorManifest and checks what comes back. One
 * test reads every answer of a good manifest, and the other runs a table of texts that load has to
 * refuse. Both use a directory of their own and remove it as their last step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "QuickLookTestDocuments.h"
#include "quicklook/TLGeneratorManifest.h"

namespace docs = QuickLookTestDocuments;
namespace fs = std::filesystem;

namespace {

// The factory's key is in lower case while the types list spells the same UUID in upper case, so
// the two have to be matched by value. "Other" is listed under no type, so getting it back would
// mean the types list was ignored.
const char* kGood = R"({
  "module": "Gen.so",
  "factories": {"9aac3106-fcc0-4dbb-a9dd-f0efd290b2e8": "MakeIt", "11111111-2222-3333-4444-555555555555": "Other"},
  "types": {"5E2D9680-5022-40FA-B806-43349622E5B9": ["9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8"]},
  "documentTypes": [{"mimeType": "application/x-a", "extensions": ["tvd", "TvdTemplate"]}],
  "concurrent": false
})";

TEST(GeneratorManifest, FindsTheFactoryOfTheGeneratorTypeAndTheModuleBesideIt) {
    const fs::path dir = docs::freshDirectory("ql-manifest");
    docs::writeFile(dir / "m.json", kGood);
    auto manifest = TLGeneratorManifest::load((dir / "m.json").string());
    ASSERT_TRUE(manifest);
    // The manifest gives a bare file name, which is resolved against the manifest's own directory
    // and not the working directory.
    EXPECT_EQ(manifest->modulePath(), (dir / "Gen.so").string());
    EXPECT_EQ(manifest->factoryFunction(), "MakeIt");
    EXPECT_FALSE(manifest->concurrent());
    // Extensions match without regard to case on either side: "TVD" finds "tvd", and "tvdtemplate"
    // finds "TvdTemplate".
    EXPECT_EQ(manifest->mimeTypeForPath("/a/b/plan.TVD"), "application/x-a");
    EXPECT_EQ(manifest->mimeTypeForPath("/a/b/plan.tvdtemplate"), "application/x-a");
    // The dot belongs to a directory name here, so the file itself has no extension.
    EXPECT_EQ(manifest->mimeTypeForPath("/a/b.tvd/plan"), "");
    EXPECT_EQ(manifest->mimeTypeForPath(""), "");
    fs::remove_all(dir);
}

TEST(GeneratorManifest, RefusesManifestsThatNameNoUsableFactoryOrModule) {
    // The last five cases each spoil one thing: no module, a module outside the manifest's
    // directory, no entry for the generator type, a listed factory that is not defined, and a
    // function name that is a number.
    const char* cases[] = {
        "",
        "not json",
        "[]",
        R"({"factories": {"9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8": "F"},
            "types": {"5E2D9680-5022-40FA-B806-43349622E5B9": ["9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8"]}})",
        R"({"module": "../elsewhere/Gen.so", "factories": {"9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8": "F"},
            "types": {"5E2D9680-5022-40FA-B806-43349622E5B9": ["9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8"]}})",
        R"({"module": "Gen.so", "factories": {"9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8": "F"},
            "types": {"00000000-5022-40FA-B806-43349622E5B9": ["9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8"]}})",
        R"({"module": "Gen.so", "factories": {"11111111-FCC0-4DBB-A9DD-F0EFD290B2E8": "F"},
            "types": {"5E2D9680-5022-40FA-B806-43349622E5B9": ["9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8"]}})",
        R"({"module": "Gen.so", "factories": {"9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8": 7},
            "types": {"5E2D9680-5022-40FA-B806-43349622E5B9": ["9AAC3106-FCC0-4DBB-A9DD-F0EFD290B2E8"]}})",
    };
    const fs::path dir = docs::freshDirectory("ql-manifest-bad");
    for (const char* text : cases) {
        docs::writeFile(dir / "m.json", text);
        EXPECT_FALSE(TLGeneratorManifest::load((dir / "m.json").string())) << text;
    }
    EXPECT_FALSE(TLGeneratorManifest::load((dir / "absent.json").string()));
    fs::remove_all(dir);
}

}  // namespace
