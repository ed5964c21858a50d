/*
 * Deflates what is written to it and appends the result to the archive stream. Characters gather
 * in m_in until overflow, sync or the destructor calls process, which compresses them through
 * m_out and updates both sizes and the CRC. The destructor needs the header and the archive stream
 * still alive, because it goes back to fill in the local header. After an error fail turns the
 * object off for good.
 */
#include "Serialization/Zip/ZipStreambufCompress.h"

#include "Serialization/Zip/ZipFileHeader.h"

#include <iostream>
#include <limits>

namespace Partio
{

namespace
{
constexpr std::uint64_t kMaxSize = std::numeric_limits<std::uint32_t>::max();
}

ZipStreambufCompress::ZipStreambufCompress(ZipFileHeader* header, std::ostream& stream)
    : m_ostream(stream), m_header(header)
{
    m_strm.zalloc = Z_NULL;
    m_strm.zfree = Z_NULL;
    m_strm.opaque = Z_NULL;
    // Negative window bits select raw deflate without the zlib header and trailer; the CRC goes in
    // the entry header instead.
    if (deflateInit2(&m_strm, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::cerr << "libz: failed to deflateInit" << std::endl;
        m_ostream.setstate(std::ios::badbit);
        return;
    }
    m_valid = true;
    setp(m_in, m_in + kPutAreaSize);
    const std::streamoff position = m_ostream.tellp();
    if (position < 0 || static_cast<std::uint64_t>(position) > kMaxSize) {
        fail();
        return;
    }
    m_header->header_offset = static_cast<std::uint32_t>(position);
    // Sizes and CRC are not known yet; this write takes up the room that the destructor fills in
    // later.
    m_header->Write(m_ostream, false);
    if (!m_ostream) {
        fail();
    }
}

ZipStreambufCompress::~ZipStreambufCompress()
{
    if (m_valid) {
        process(true);
    }
    // zlib leaves the state null when initialisation failed. After a later failure it is still set
    // and must be released.
    if (m_strm.state != Z_NULL) {
        deflateEnd(&m_strm);
    }
    if (!m_valid) {
        // The archive stream is already marked bad; leave its header alone.
        return;
    }
    const std::streamoff end = m_ostream.tellp();
    // The casts lose nothing, since process fails as soon as either total passes 32 bits.
    m_header->uncompressed_size = static_cast<std::uint32_t>(m_uncompressedSize);
    m_header->compressed_size = static_cast<std::uint32_t>(m_compressedSize);
    m_header->crc = m_crc;
    if (end < 0) {
        m_ostream.setstate(std::ios::badbit);
        return;
    }
    // The second header has the same length as the first as long as the name is unchanged: 35
    // bytes for a 5-character name. It therefore covers no entry data, and the last seek lets the
    // next entry follow this one.
    m_ostream.seekp(m_header->header_offset, std::ios::beg);
    m_header->Write(m_ostream, false);
    m_ostream.seekp(end, std::ios::beg);
}

void ZipStreambufCompress::fail()
{
    m_valid = false;
    m_ostream.setstate(std::ios::badbit);
    // Without a put area the next character goes to overflow, which returns end-of-file.
    setp(nullptr, nullptr);
}

ZipStreambufCompress::int_type ZipStreambufCompress::overflow(int_type c)
{
    if (!m_valid) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        // The put area leaves room past its end for this one character.
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    if (!process(false)) {
        return traits_type::eof();
    }
    return traits_type::not_eof(c);
}

int ZipStreambufCompress::sync()
{
    if (!m_valid) {
        return -1;
    }
    // Z_NO_FLUSH lets zlib hold back output, so after a sync the entry cannot yet be read in full.
    return process(false) ? 0 : -1;
}

bool ZipStreambufCompress::process(bool flush)
{
    if (!m_valid) {
        return false;
    }
    const auto consumed = static_cast<uInt>(pptr() - pbase());
    m_strm.next_in = reinterpret_cast<Bytef*>(pbase());
    m_strm.avail_in = consumed;
    const int mode = flush ? Z_FINISH : Z_NO_FLUSH;
    int ret = Z_OK;
    while (true) {
        if (!flush && m_strm.avail_in == 0) {
            break;
        }
        m_strm.next_out = reinterpret_cast<Bytef*>(m_out);
        m_strm.avail_out = kBufferSize;
        ret = deflate(&m_strm, mode);
        // Finishing with neither output nor an end would repeat forever, so it counts as an error.
        if (ret == Z_STREAM_ERROR || (ret == Z_BUF_ERROR && m_strm.avail_out == kBufferSize && flush)) {
            std::cerr << "gzip: gzip error " << (m_strm.msg != nullptr ? m_strm.msg : "") << std::endl;
            fail();
            return false;
        }
        const auto produced = static_cast<std::streamsize>(kBufferSize - m_strm.avail_out);
        if (produced > 0) {
            m_ostream.write(m_out, produced);
            m_compressedSize += static_cast<std::uint64_t>(produced);
        }
        // Finishing goes on until zlib reports the end: 1300 waiting bytes leave in rounds of 512,
        // 512 and 276.
        if (flush ? ret == Z_STREAM_END : (m_strm.avail_out != 0 && m_strm.avail_in == 0)) {
            break;
        }
    }
    m_uncompressedSize += consumed;
    // The CRC covers the uncompressed input, so it must be taken before setp empties the put area.
    m_crc = static_cast<std::uint32_t>(crc32(m_crc, reinterpret_cast<const Bytef*>(pbase()), consumed));
    if (m_uncompressedSize > kMaxSize || m_compressedSize > kMaxSize) {
        std::cerr << "ZIP: entry too large" << std::endl;
        fail();
        return false;
    }
    if (!m_ostream) {
        fail();
        return false;
    }
    setp(m_in, m_in + kPutAreaSize);
    return true;
}

} // namespace Partio
