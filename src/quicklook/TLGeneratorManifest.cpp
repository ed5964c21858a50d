/*
 * Reads a JSON manifest into the module path, factory function and document types of a generator.
 * Loading fails as a whole without a usable module name or factory, while faulty document types
 * and extensions are skipped one by one. Lookups by path then use the extensions, which were
 * lowercased on loading.
 */
#include "quicklook/TLGeneratorManifest.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "quicklook/TLQuickLookServices.h"

namespace {

// Compares parsed values, so letter case does not matter, and malformed text equals nothing.
bool sameUUID(const std::string& text, TLUUIDRef id) {
    TLUUIDRef parsed = TLUUIDCreateFromString(text.c_str());
    bool same = parsed && TLUUIDEqual(parsed, id);
    TLUUIDRelease(parsed);
    return same;
}

std::string lower(std::string s) {
    // The unsigned char parameter matters because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::optional<TLGeneratorManifest> TLGeneratorManifest::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // With exceptions turned off, a syntax error gives a discarded value, which the object check
    // below rejects.
    nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (!root.is_object()) return std::nullopt;

    TLGeneratorManifest manifest;
    auto module = root.find("module");
    // A bare file name: the module is always the one beside the manifest.
    if (module == root.end() || !module->is_string()) return std::nullopt;
    std::string moduleName = module->get<std::string>();
    if (moduleName.empty() || moduleName.find('/') != std::string::npos || moduleName == "." || moduleName == "..")
        return std::nullopt;
    // The directory keeps its slash: "/g/manifest.json" with module "gen.so" gives "/g/gen.so".
    // Without a slash the module name stands alone.
    std::size_t slash = path.rfind('/');
    manifest.m_modulePath = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + moduleName;

    auto factories = root.find("factories");
    auto types = root.find("types");
    if (factories == root.end() || !factories->is_object() || types == root.end() || !types->is_object())
        return std::nullopt;
    // Goes from the generator type to its factory IDs and from each ID to a function name. The
    // first non-empty name in the order of the ID array wins; IDs that are malformed or have no
    // string entry under factories are passed over.
    for (auto& [typeID, factoryIDs] : types->items()) {
        if (!sameUUID(typeID, TLQLGeneratorTypeID()) || !factoryIDs.is_array()) continue;
        for (const auto& factoryID : factoryIDs) {
            if (!factoryID.is_string()) continue;
            TLUUIDRef wanted = TLUUIDCreateFromString(factoryID.get<std::string>().c_str());
            for (auto& [id, function] : factories->items()) {
                if (wanted && sameUUID(id, wanted) && function.is_string() && manifest.m_factoryFunction.empty())
                    manifest.m_factoryFunction = function.get<std::string>();
            }
            TLUUIDRelease(wanted);
        }
    }
    if (manifest.m_factoryFunction.empty()) return std::nullopt;

    if (auto docs = root.find("documentTypes"); docs != root.end() && docs->is_array()) {
        for (const auto& doc : *docs) {
            if (!doc.is_object() || !doc.contains("mimeType") || !doc["mimeType"].is_string()) continue;
            DocumentType type{doc["mimeType"].get<std::string>(), {}};
            if (doc.contains("extensions") && doc["extensions"].is_array()) {
                for (const auto& ext : doc["extensions"])
                    if (ext.is_string()) type.extensions.push_back(lower(ext.get<std::string>()));
            }
            // A type without extensions is still listed, though mimeTypeForPath can never choose
            // it.
            manifest.m_documentTypes.push_back(std::move(type));
        }
    }
    if (auto concurrent = root.find("concurrent"); concurrent != root.end() && concurrent->is_boolean())
        manifest.m_concurrent = concurrent->get<bool>();
    return manifest;
}

// The first claiming type in manifest order wins. Only the text after the last dot counts, so
// "a.tar.GZ" looks up "gz" and manifest entries must be written without a dot.
std::string TLGeneratorManifest::mimeTypeForPath(const std::string& path) const {
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "/a.b/c" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = lower(path.substr(dot + 1));
    for (const DocumentType& type : m_documentTypes) {
        if (std::find(type.extensions.begin(), type.extensions.end(), extension) != type.extensions.end())
            return type.mimeType;
    }
    return {};
}
