#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Documents on disk for the generator's tests, written through the
// container's own code.
namespace QuickLookTestDocuments {

// A side x side picture in four quarters: red and green on top, blue and
// white below.
std::vector<std::uint8_t> quadPixels(int side);

// PNG bytes of the quad declaring width x height points.
std::string quadPNG(float width, float height, int side = 2);

// A document whose "preview" holds png.
void writeDocument(const std::filesystem::path& path, const std::string& png);

// An archive with exactly the given entries, written as they stand.
void writeArchive(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries);

void writeFile(const std::filesystem::path& path, const std::string& bytes);

// "file://" URI of an absolute path, every byte outside the unreserved set
// percent-encoded.
std::string fileURI(const std::filesystem::path& path);

// A fresh empty directory under the system's temporary folder.
std::filesystem::path freshDirectory(const std::string& name);

}  // namespace QuickLookTestDocuments
