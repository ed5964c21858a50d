/*
 * Attaches an input stream to its own decompressing buffer.
 */
#include "Serialization/Zip/ZIP_FILE_ISTREAM.h"

namespace Partio
{

ZIP_FILE_ISTREAM::ZIP_FILE_ISTREAM(std::istream& stream)
    : std::istream(nullptr), m_buf(stream, this)
{
    // The base starts with a null buffer because m_buf is constructed after it; init also clears
    // the resulting badbit.
    init(&m_buf);
    if (!m_buf.valid()) {
        setstate(std::ios::badbit);
    }
}

ZIP_FILE_ISTREAM::~ZIP_FILE_ISTREAM() = default;

} // namespace Partio
