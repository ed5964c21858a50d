#include "Serialization/Zip/ZipFileReader.h"

#include "Serialization/Zip/ZIP_FILE_ISTREAM.h"
#include "Serialization/Zip/ZipByteOrder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace Partio
{

namespace
{
// The end record plus the largest comment.
constexpr std::streamoff kMaxEndWindow = 65557;

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace

ZipFileReader::ZipFileReader(const std::string& filename)
{
    // Opening a FIFO or a device would block or never end; only regular
    // files are archives.
    std::error_code error;
    if (!std::filesystem::is_regular_file(filename, error)) {
        throw std::runtime_error("ZIP: Invalid file handle");
    }
    istream.open(filename, std::ios::in | std::ios::binary);
    if (!istream) {
        throw std::runtime_error("ZIP: Invalid file handle");
    }
    Find_And_Read_Central_Header();
}

ZipFileReader::~ZipFileReader() = default;

bool ZipFileReader::Find_And_Read_Central_Header()
{
    istream.clear();
    istream.seekg(0, std::ios::end);
    const std::streamoff length = istream.tellg();
    const std::streamoff window = std::min(std::max<std::streamoff>(length, 0), kMaxEndWindow);
    if (window <= 0) {
        std::cerr << "ZIP: Invalid read buffer size" << std::endl;
        return false;
    }
    std::vector<unsigned char> buffer(static_cast<std::size_t>(window));
    istream.seekg(length - window, std::ios::beg);
    istream.read(reinterpret_cast<char*>(buffer.data()), window);
    if (istream.gcount() != window) {
        std::cerr << "ZIP: Failed to find zip header" << std::endl;
        return false;
    }
    // Searched from the end: the same four bytes may occur inside entry data
    // or an archive comment. The real record fits with its comment and
    // directly follows the directory it describes.
    std::streamoff found = -1;
    for (std::streamoff pos = window - ZipFileHeader::kEndRecordSize; pos >= 0; --pos) {
        const unsigned char* p = buffer.data() + pos;
        if (p[0] != 'P' || p[1] != 'K' || p[2] != 5 || p[3] != 6 ||
            pos + ZipFileHeader::kEndRecordSize + le16(p + 20) > window) {
            continue;
        }
        const std::streamoff directoryEnd = static_cast<std::streamoff>(le32(p + 16)) + le32(p + 12);
        if (directoryEnd == length - window + pos) {
            found = pos;
            break;
        }
    }
    if (found < 0) {
        std::cerr << "ZIP: Failed to find zip header" << std::endl;
        return false;
    }
    istream.seekg(length - window + found, std::ios::beg);
    readLE32(istream); // signature
    const std::uint16_t disk = readLE16(istream);
    const std::uint16_t directoryDisk = readLE16(istream);
    if (disk != 0 || directoryDisk != 0) {
        std::cerr << "ZIP: multiple disk zip files are not supported" << std::endl;
        return false;
    }
    const std::uint16_t entries = readLE16(istream);
    const std::uint16_t totalEntries = readLE16(istream);
    if (entries != totalEntries) {
        std::cerr << "ZIP: multi disk zip files are not supported" << std::endl;
        return false;
    }
    readLE32(istream); // directory size
    const std::uint32_t directoryOffset = readLE32(istream);
    istream.seekg(directoryOffset, std::ios::beg);
    // A header that is not one means the rest of the directory cannot be
    // found either; the entries read so far stay usable.
    for (std::uint16_t i = 0; i < entries; ++i) {
        auto header = std::make_unique<ZipFileHeader>();
        if (!header->Read(istream, true)) {
            break;
        }
        std::string name = header->filename;
        filename_to_header[name] = std::move(header);
    }
    istream.clear();
    return true;
}

std::unique_ptr<ZIP_FILE_ISTREAM> ZipFileReader::Get_File(const std::string& filename, const bool /*binary*/)
{
    const auto it = filename_to_header.find(filename);
    if (it == filename_to_header.end()) {
        return nullptr;
    }
    istream.clear();
    istream.seekg(it->second->header_offset, std::ios::beg);
    return std::make_unique<ZIP_FILE_ISTREAM>(istream);
}

} // namespace Partio
