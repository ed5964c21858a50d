/*
 * Builds a whole archive in a string stream and hands it to the replacement file in one piece.
 * Add_File keeps a header for each entry while the entry's stream fills it in; Close then writes
 * these headers as the central directory and adds the end record. Errors travel in the string
 * stream's state, which Close checks before anything reaches the file.
 */
#include "Serialization/Zip/ZipFileWriter.h"

#include "Serialization/TLAtomicFileWriter.h"

#include "Serialization/Zip/ZIP_FILE_OSTREAM.h"
#include "Serialization/Zip/ZipByteOrder.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace Partio
{

ZipFileWriter::ZipFileWriter(const std::string& filename)
    : ZipFileWriter(std::make_unique<TLAtomicFileWriter>(filename))
{
}

ZipFileWriter::ZipFileWriter(std::unique_ptr<TLAtomicFileWriter> replace)
    : file(std::move(replace)), ostream(std::ios::out | std::ios::binary)
{
    // When this throws, the destructor does not run, so Close is not reached with a null or
    // unopened file.
    if (!file || !file->open()) {
        throw std::runtime_error("ZIP: Invalid file handle");
    }
}

ZipFileWriter::~ZipFileWriter()
{
    if (!closed) {
        Close();
    }
}

std::unique_ptr<std::ostream> ZipFileWriter::Add_File(const std::string& filename, const bool /*binary*/)
{
    auto header = std::make_unique<ZipFileHeader>();
    header->filename = filename;
    // The caller still gets a stream, not null; the bad state is what reports the error.
    if (closed || filename.size() > std::numeric_limits<std::uint16_t>::max()) {
        ostream.setstate(std::ios::badbit);
    }
    // The header is on the heap, so this pointer stays good after the move and when the vector
    // grows.
    auto stream = std::make_unique<ZIP_FILE_OSTREAM>(header.get(), ostream);
    files.push_back(std::move(header));
    return stream;
}

bool ZipFileWriter::Close()
{
    if (closed) {
        return succeeded;
    }
    // Set before the work, so a later call, also the destructor's, returns the stored result and
    // writes nothing.
    closed = true;
    constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();
    bool ok = static_cast<bool>(ostream) && files.size() <= std::numeric_limits<std::uint16_t>::max();
    const std::streamoff start = ostream.tellp();
    for (const auto& header : files) {
        header->Write(ostream, true);
    }
    const std::streamoff end = ostream.tellp();
    // The end record has 32 bits each for the directory's offset and size. Two entries with
    // 4-character names, starting at 1000, end at 1100: size 2 * (46 + 4) = 100, offset 1000.
    ok = ok && start >= 0 && end >= start && static_cast<std::uint64_t>(start) <= kMaxOffset &&
         static_cast<std::uint64_t>(end - start) <= kMaxOffset;
    const auto count = static_cast<std::uint16_t>(files.size());
    writeLE32(ostream, ZipFileHeader::kEndSignature);
    writeLE16(ostream, 0); // number of this disk
    writeLE16(ostream, 0); // disk where the central directory starts
    writeLE16(ostream, count);
    writeLE16(ostream, count);
    writeLE32(ostream, static_cast<std::uint32_t>(end - start));
    writeLE32(ostream, static_cast<std::uint32_t>(start));
    writeLE16(ostream, 0); // comment length
    ok = ok && static_cast<bool>(ostream);
    ok = ok && file->write(ostream.view()) && file->commit();
    if (!ok) {
        file->discard();
    }
    // The archive may be large; it is not needed any more.
    ostream.str(std::string());
    succeeded = ok;
    return ok;
}

} // namespace Partio
