/*
 * Produces the inputs for thumbnail tests: a four-colour picture, documents and archives built
 * around given content, raw files, file URIs and a scratch directory. quadPixels feeds quadPNG,
 * whose result can be passed to writeDocument as the preview. Failures to encode the picture or
 * write a document or archive are thrown as runtime_error.
 */
#include "QuickLookTestDocuments.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeHelpers.h"
#include "Serialization/Zip/ZipFileWriter.h"

namespace QuickLookTestDocuments {

std::vector<std::uint8_t> quadPixels(int side) {
    static const std::uint8_t quarters[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The integer division must happen before the doubling, as it picks the half: with
            // side 4, x = 3 and y = 0 give index 1, green, while x = 1 and y = 3 give 2, blue.
            const std::uint8_t* q = quarters[(y * 2 / side) * 2 + x * 2 / side];
            pixels.insert(pixels.end(), q, q + 4);
        }
    }
    return pixels;
}

// side is the pixel count, while width and height are the size stated for the picture, so the two
// can differ.
std::string quadPNG(float width, float height, int side) {
    auto image = TLImage::imageWithPixels(side, side, quadPixels(side), width, height);
    std::string png;
    if (!image || !image->saveToBuffer(png, width, height)) throw std::runtime_error("cannot encode the test picture");
    return png;
}

const char* kMetadata = R"({"Version":7})";

void writeDocument(const std::filesystem::path& path, const std::string& png) {
    if (!TLSerializeHelpers::compress(kMetadata, png, path.string()))
        throw std::runtime_error("cannot write " + path.string());
}

void writeArchive(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    Partio::ZipFileWriter writer(path.string());
    for (const auto& [name, content] : entries) {
        auto stream = writer.Add_File(name);
        *stream << content;
    }
    if (!writer.Close()) throw std::runtime_error("cannot write " + path.string());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string fileURI(const std::filesystem::path& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    // Taking bytes as unsigned keeps isalnum and the table index in range for non-ASCII names;
    // byte 0xC3 becomes "%C3".
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// The process id keeps simultaneous runs apart. Calling this again with the same name in one
// process empties the earlier directory.
std::filesystem::path freshDirectory(const std::string& name) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tavrel-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace QuickLookTestDocuments
