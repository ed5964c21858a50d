#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Partio
{

// One archive entry's header, as written in its local header and in the
// central directory. All numbers are little-endian on disk.
struct ZipFileHeader
{
    static constexpr std::uint32_t kLocalSignature = 0x04034B50;
    static constexpr std::uint32_t kCentralSignature = 0x02014B50;
    static constexpr std::uint32_t kEndSignature = 0x06054B50;
    static constexpr std::uint32_t kLocalHeaderSize = 30;   // without the name
    static constexpr std::uint32_t kCentralHeaderSize = 46; // without the name
    static constexpr std::uint32_t kEndRecordSize = 22;

    std::uint16_t version = 20;
    std::uint16_t flags = 0;
    std::uint16_t compression_type = 8;
    std::uint16_t stamp_date = 0;
    std::uint16_t stamp_time = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t uncompressed_size = 0;
    std::string filename;
    std::uint32_t header_offset = 0;

    // Reads a central (global) or local header at the stream's position;
    // false when the signature is wrong or the stream ends early.
    bool Read(std::istream& istream, bool global);
    // Writes a central (global) or local header at the stream's position.
    void Write(std::ostream& ostream, bool global) const;
};

} // namespace Partio
