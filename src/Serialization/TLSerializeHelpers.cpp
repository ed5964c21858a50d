/*
 * Writes and reads the two-entry document archive. Saving passes an opened atomic file to the ZIP
 * writer, adds the JSON text, then the Base64 picture, and reports success only after the archive
 * closes. Reading goes through readEntry, which enforces a size cap and yields complete data or
 * nothing; the overloads then cut out a token or parse the text into a tree or read-only document.
 * Exceptions derived from std::exception end here as a logged line and a failure result.
 */
#include "Serialization/TLSerializeHelpers.h"

#include "Serialization/TLAtomicFileWriter.h"
#include "Serialization/TLJsonParser.h"

#include "Serialization/Zip/ZipFileReader.h"
#include "Serialization/Zip/ZipFileWriter.h"
#include "Serialization/base64.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>

namespace
{

constexpr const char* kMetadata = "metadata";
constexpr const char* kPreview = "preview";

// Any name other than "preview" gets the metadata cap, so a new entry kind is held to that larger
// limit unless it is added here.
std::size_t capFor(const std::string& entry)
{
    return entry == kPreview ? TLSerializeHelpers::kMaxPreviewSize : TLSerializeHelpers::kMaxMetadataSize;
}

// The whole entry, at most cap bytes. False when the archive cannot be
// opened, the entry is missing or damaged, or it is larger than the cap.
bool readEntry(const std::string& path, const std::string& entry, std::string& data)
{
    try {
        Partio::ZipFileReader reader(path);
        std::unique_ptr<Partio::ZIP_FILE_ISTREAM> stream = reader.Get_File(entry);
        if (!stream) {
            std::cerr << "ZIP: no entry \"" << entry << "\" in " << path << std::endl;
            return false;
        }
        const std::size_t cap = capFor(entry);
        // The stream never gives more than its header records, so a larger
        // record is refused before anything is inflated. The buffer is
        // reserved at the recorded size but filled only as data comes, so a
        // small entry that records a large size costs no memory.
        const std::uint64_t recorded = stream->good() ? stream->recordedSize() : 0;
        if (recorded > cap) {
            std::cerr << "ZIP: entry \"" << entry << "\" is larger than " << cap << " bytes" << std::endl;
            return false;
        }
        std::string result;
        result.reserve(static_cast<std::size_t>(recorded));
        char chunk[64 * 1024];
        // The last read usually comes up short and sets eofbit and failbit, yet gcount still tells
        // how much arrived, so the append must follow every read. An entry of 70000 bytes arrives
        // as 65536 and then 4464, after which the loop ends.
        while (*stream) {
            stream->read(chunk, sizeof chunk);
            result.append(chunk, static_cast<std::size_t>(stream->gcount()));
        }
        // Both tests are needed: a stream that was bad from the start skips the loop with recorded
        // at 0, which equals the empty result's size, so only bad() catches it. Data that stops
        // early is caught by the size.
        if (stream->bad() || result.size() != recorded) {
            std::cerr << "ZIP: entry \"" << entry << "\" could not be read" << std::endl;
            return false;
        }
        // The caller's string is assigned only here, so every earlier failure leaves it as it was.
        data = std::move(result);
        return true;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
}

// The entry's text parsed into a tree or a read-only document.
template <typename Output>
bool parseEntry(const std::string& path, const std::string& entry, Output& output)
{
    std::string data;
    if (!readEntry(path, entry, data)) {
        return false;
    }
    try {
        std::string error;
        if (!TLJsonParser::parse(data, output, error)) {
            std::cerr << "JSON: entry \"" << entry << "\" is not JSON: " << error << std::endl;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
}

// A fixed set of characters, so the split does not depend on the locale.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// For " ab cd" begin stops at 1 and end at 3, giving "ab". Empty or all-blank text leaves both at
// the size, and substr then returns an empty string.
std::string firstToken(const std::string& text)
{
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) {
        ++begin;
    }
    std::size_t end = begin;
    while (end < text.size() && !isBlank(text[end])) {
        ++end;
    }
    return text.substr(begin, end - begin);
}

} // namespace

bool TLSerializeHelpers::compress(const std::string& json, const std::string& png, const std::string& path)
{
    return compress(json, png, path, TLFileOperations::system()) == TLSaveResult::Saved;
}

TLSaveResult TLSerializeHelpers::compress(const std::string& json, const std::string& png, const std::string& path,
                                          TLFileOperations& operations)
{
    // The encoder call below narrows the length to 32 bits; a larger picture would be cut
    // silently, so it is refused before any file is opened.
    if (png.size() > std::numeric_limits<std::uint32_t>::max()) {
        std::cerr << "ZIP: preview picture too large" << std::endl;
        return TLSaveResult::DataError;
    }
    try {
        auto file = std::make_unique<TLAtomicFileWriter>(path, operations);
        if (!file->open()) {
            // The reason has to be read while this function still owns the file; after the move
            // below the pointer is null.
            return file->failure() == TLAtomicFileWriter::Failure::Temporary ? TLSaveResult::NoTemporaryFile
                                                                              : TLSaveResult::DataError;
        }
        Partio::ZipFileWriter writer(std::move(file));
        {
            // The inner scope destroys this entry's stream before the next entry is added to the
            // same archive.
            std::unique_ptr<std::ostream> stream = writer.Add_File(kMetadata, true);
            stream->write(json.data(), static_cast<std::streamsize>(json.size()));
        }
        {
            // An empty picture encodes to empty text, and the entry is still added.
            const std::string text = base64_encode(reinterpret_cast<const unsigned char*>(png.data()),
                                                   static_cast<std::uint32_t>(png.size()));
            std::unique_ptr<std::ostream> stream = writer.Add_File(kPreview, true);
            stream->write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        // Runs after both entry streams are gone; Saved depends on its result.
        if (!writer.Close()) {
            std::cerr << "ZIP: could not write " << path << std::endl;
            return TLSaveResult::DataError;
        }
        return TLSaveResult::Saved;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return TLSaveResult::DataError;
    }
}

bool TLSerializeHelpers::decompressFile(const std::string& path, std::string& output, const std::string& entry)
{
    std::string data;
    if (!readEntry(path, entry, data)) {
        return false;
    }
    try {
        const std::string token = firstToken(data);
        // Outside "preview" the token is returned as it stands, so JSON text with blanks is cut:
        // {"a": 1} gives {"a":. The parsing overloads take the whole entry.
        output = entry == kPreview ? base64_decode(token) : token;
        return true;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
}

bool TLSerializeHelpers::decompressFile(const std::string& path, nlohmann::json& output, const std::string& entry)
{
    // The type of output selects the parser's target, here the modifiable tree.
    return parseEntry(path, entry, output);
}

bool TLSerializeHelpers::decompressFile(const std::string& path, TLJsonDocument& output, const std::string& entry)
{
    return parseEntry(path, entry, output);
}
