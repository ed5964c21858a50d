/*
 * Moves one archive entry's header between a stream and the struct's fields. The order of the
 * calls is the on-disk layout, so a step moved or dropped shifts every field after it. The flag
 * picks the local or the longer central form, which share the middle fields. After a successful
 * Read the stream stands just past the name, extra field and comment, where a caller finds the
 * entry's data or the next central header.
 */
#include "Serialization/Zip/ZipFileHeader.h"

#include "Serialization/Zip/ZipByteOrder.h"

#include <iostream>

namespace Partio
{

bool ZipFileHeader::Read(std::istream& istream, bool global)
{
    const std::uint32_t signature = readLE32(istream);
    if (!istream || signature != (global ? kCentralSignature : kLocalSignature)) {
        std::cerr << (global ? "Did not find global header signature" : "Did not find local header signature")
                  << std::endl;
        return false;
    }
    if (global) {
        readLE16(istream); // version made by
    }
    // Version and flags are read only to move past them; the members keep the values they had
    // before the call.
    readLE16(istream); // version needed
    readLE16(istream); // flags
    compression_type = readLE16(istream);
    stamp_date = readLE16(istream);
    stamp_time = readLE16(istream);
    crc = readLE32(istream);
    compressed_size = readLE32(istream);
    uncompressed_size = readLE32(istream);
    const std::uint16_t filename_length = readLE16(istream);
    const std::uint16_t extra_length = readLE16(istream);
    std::uint16_t comment_length = 0;
    if (global) {
        comment_length = readLE16(istream);
        readLE16(istream); // disk number start
        readLE16(istream); // internal attributes
        readLE32(istream); // external attributes
        header_offset = readLE32(istream);
    }
    // The length has 16 bits, so at most 65535 bytes are allocated before the stream state is
    // checked.
    std::string name(filename_length, '\0');
    if (filename_length > 0) {
        istream.read(name.data(), filename_length);
    }
    if (!istream) {
        return false;
    }
    // The name ends at its first null character; without one, find gives npos and substr keeps all
    // of it.
    filename = name.substr(0, name.find('\0'));
    // comment_length stays 0 for a local header, so only the extra field is skipped there.
    istream.seekg(static_cast<std::streamoff>(extra_length) + comment_length, std::ios::cur);
    return static_cast<bool>(istream);
}

void ZipFileHeader::Write(std::ostream& ostream, bool global) const
{
    if (global) {
        writeLE32(ostream, kCentralSignature);
        writeLE16(ostream, 0); // version made by
    } else {
        writeLE32(ostream, kLocalSignature);
    }
    writeLE16(ostream, version);
    writeLE16(ostream, flags);
    writeLE16(ostream, compression_type);
    writeLE16(ostream, stamp_date);
    writeLE16(ostream, stamp_time);
    writeLE32(ostream, crc);
    writeLE32(ostream, compressed_size);
    writeLE32(ostream, uncompressed_size);
    // The field holds 16 bits; ZipFileWriter::Add_File marks the archive stream bad for a longer
    // name, which makes Close fail.
    writeLE16(ostream, static_cast<std::uint16_t>(filename.size()));
    writeLE16(ostream, 0); // extra field length
    if (global) {
        writeLE16(ostream, 0); // file comment length
        writeLE16(ostream, 0); // disk number start
        writeLE16(ostream, 0); // internal attributes
        writeLE32(ostream, 0); // external attributes
        writeLE32(ostream, header_offset);
    }
    ostream.write(filename.data(), static_cast<std::streamsize>(filename.size()));
}

} // namespace Partio
