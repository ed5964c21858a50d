/*
 * Attaches an output stream to its own compressing buffer.
 */
#include "Serialization/Zip/ZIP_FILE_OSTREAM.h"

namespace Partio
{

ZIP_FILE_OSTREAM::ZIP_FILE_OSTREAM(ZipFileHeader* header, std::ostream& stream)
    : std::ostream(nullptr), m_buf(header, stream)
{
    init(&m_buf);
    // Must follow init, which resets the stream state and would erase a badbit set earlier.
    if (!m_buf.valid()) {
        setstate(std::ios::badbit);
    }
}

ZIP_FILE_OSTREAM::~ZIP_FILE_OSTREAM() = default;

} // namespace Partio
