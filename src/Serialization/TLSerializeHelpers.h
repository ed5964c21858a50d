#pragma once

#include "Serialization/TLFileOperations.h"
#include "Serialization/TLJsonDocument.h"
#include "Serialization/TLSaveResult.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>

// The document container: a ZIP archive with the entries "metadata" (the
// document's JSON text) and "preview" (Base64 of the PNG picture). No
// operation throws; every failure is a false result with a line on the
// error stream.
class TLSerializeHelpers
{
public:
    // Largest uncompressed entries accepted when reading.
    // A plan of a million items is about 280 MB of text; the cap still
    // stops an entry that would inflate without end.
    static constexpr std::size_t kMaxMetadataSize = std::size_t{1} << 30;
    static constexpr std::size_t kMaxPreviewSize = std::size_t{64} << 20;

    virtual ~TLSerializeHelpers() = default;

    // Writes "metadata" then "preview" into a new archive at path; true only
    // when the whole archive was written and flushed.
    static bool compress(const std::string& json, const std::string& png, const std::string& path);
    // The same, telling a temporary file that could not be made from a
    // failed write; the file at path is replaced only on Saved.
    static TLSaveResult compress(const std::string& json, const std::string& png, const std::string& path,
                                 TLFileOperations& operations);

    // The entry's first whitespace-delimited token, Base64-decoded when the
    // entry is "preview".
    static bool decompressFile(const std::string& path, std::string& output, const std::string& entry);

    // The whole entry parsed as one JSON value; output is untouched on failure.
    static bool decompressFile(const std::string& path, nlohmann::json& output, const std::string& entry);
    // The same into the compact read-only form.
    static bool decompressFile(const std::string& path, TLJsonDocument& output, const std::string& entry);
};
