#pragma once

#include "Serialization/Zip/ZipStreambufDecompress.h"

#include <cstdint>
#include <istream>

namespace Partio
{

// An input stream over one entry of an archive, created with the archive
// stream at the entry's local header. A damaged entry sets badbit.
class ZIP_FILE_ISTREAM : public std::istream
{
public:
    explicit ZIP_FILE_ISTREAM(std::istream& stream);
    ~ZIP_FILE_ISTREAM() override;

    ZIP_FILE_ISTREAM(const ZIP_FILE_ISTREAM&) = delete;
    ZIP_FILE_ISTREAM& operator=(const ZIP_FILE_ISTREAM&) = delete;

    // The uncompressed size in the entry's header: the stream fails rather
    // than give more.
    std::uint64_t recordedSize() const { return m_buf.header().uncompressed_size; }

private:
    ZipStreambufDecompress m_buf;
};

} // namespace Partio
