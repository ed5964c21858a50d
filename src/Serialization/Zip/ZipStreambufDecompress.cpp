/*
 * Gives out the uncompressed bytes of one entry and checks them against its local header. The
 * constructor reads the header and picks inflate or plain copying. Small reads go through
 * underflow and m_out, large ones go from xsgetn into the caller's memory, and both use process,
 * which limits the output, updates the CRC and calls finish at the end of the data. Nothing else
 * may move the archive stream between reads, because each one goes on from its current position.
 */
#include "Serialization/Zip/ZipStreambufDecompress.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <limits>

namespace Partio
{

ZipStreambufDecompress::ZipStreambufDecompress(std::istream& stream, std::ios* owner)
    : m_istream(stream), m_owner(owner)
{
    // An empty get area sends the first read to underflow; starting at kPutBack leaves room for
    // put-back characters in front.
    setg(m_out + kPutBack, m_out + kPutBack, m_out + kPutBack);
    if (!m_header.Read(m_istream, false)) {
        fail(nullptr);
        return;
    }
    if (m_header.compression_type == 8) {
        m_strm.zalloc = Z_NULL;
        m_strm.zfree = Z_NULL;
        m_strm.opaque = Z_NULL;
        m_strm.next_in = Z_NULL;
        m_strm.avail_in = 0;
        if (inflateInit2(&m_strm, -15) != Z_OK) {
            fail("gzip: inflateInit2 did not return Z_OK");
            return;
        }
        // Set only after inflateInit2 succeeded, because the destructor uses it to decide on
        // inflateEnd.
        m_compressed = true;
    } else if (m_header.compression_type == 0) {
        // processStored counts by the uncompressed size alone, so the two must agree.
        if (m_header.compressed_size != m_header.uncompressed_size) {
            fail("ZIP: stored entry with differing sizes");
            return;
        }
        m_compressed = false;
    } else {
        fail("ZIP: got unrecognized compressed data (Supported deflate/uncompressed)");
        return;
    }
    m_valid = true;
}

ZipStreambufDecompress::~ZipStreambufDecompress()
{
    if (m_compressed) {
        inflateEnd(&m_strm);
    }
}

// Ends reading for good: with m_valid false, underflow and xsgetn no longer call process. Callers
// pass null when a message has already been printed.
void ZipStreambufDecompress::fail(const char* message)
{
    if (message != nullptr) {
        std::cerr << message << std::endl;
    }
    m_valid = false;
    if (m_owner != nullptr) {
        m_owner->setstate(std::ios::badbit);
    }
}

ZipStreambufDecompress::int_type ZipStreambufDecompress::underflow()
{
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (!m_valid || m_ended) {
        return traits_type::eof();
    }
    // Up to four characters already read move in front of the new data. After a full buffer,
    // m_out[508] to m_out[511] go to m_out[0] to m_out[3], and new data starts at m_out[4].
    const auto putBack = std::min<std::ptrdiff_t>(gptr() - eback(), kPutBack);
    std::memmove(m_out + kPutBack - putBack, gptr() - putBack, static_cast<std::size_t>(putBack));
    const std::streamsize count = process(m_out + kPutBack, kBufferSize - kPutBack);
    if (count <= 0) {
        setg(m_out + kPutBack - putBack, m_out + kPutBack, m_out + kPutBack);
        return traits_type::eof();
    }
    setg(m_out + kPutBack - putBack, m_out + kPutBack, m_out + kPutBack + count);
    return traits_type::to_int_type(*gptr());
}

// Copies what is buffered first, then picks a path by the amount still wanted. A result below n
// means that the data ended or failed.
std::streamsize ZipStreambufDecompress::xsgetn(char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n) {
        const std::streamsize buffered = egptr() - gptr();
        if (buffered > 0) {
            const std::streamsize take = std::min(buffered, n - done);
            std::memcpy(s + done, gptr(), static_cast<std::size_t>(take));
            gbump(static_cast<int>(take));
            done += take;
            continue;
        }
        // Less than 508 bytes go through m_out. A read of 600 with 100 buffered copies those, then
        // gets the other 500 this way. underflow consumes nothing, so the next turn of the loop
        // does the copying.
        if (n - done < kBufferSize - kPutBack) {
            if (traits_type::eq_int_type(underflow(), traits_type::eof())) {
                break;
            }
            continue;
        }
        if (!m_valid || m_ended) {
            break;
        }
        const std::streamsize count = process(s + done, n - done);
        if (count <= 0) {
            break;
        }
        done += count;
        // Keep the last bytes delivered for put-back.
        const auto keep = static_cast<std::ptrdiff_t>(std::min<std::streamsize>(done, kPutBack));
        // If only 2 bytes were delivered, they go to m_out[2] and m_out[3], right before the now
        // empty get area.
        std::memcpy(m_out + kPutBack - keep, s + done - keep, static_cast<std::size_t>(keep));
        setg(m_out + kPutBack - keep, m_out + kPutBack, m_out + kPutBack);
    }
    return done;
}

std::streamsize ZipStreambufDecompress::process(char* out, std::streamsize capacity)
{
    // One byte past the recorded size is enough to tell that there is more.
    const std::uint64_t recorded = m_header.uncompressed_size;
    // With 1000 recorded and 900 produced, 101 bytes are allowed. The inner min keeps the unsigned
    // subtraction from wrapping.
    const std::uint64_t allowed = recorded - std::min(m_produced, recorded) + 1;
    capacity = static_cast<std::streamsize>(std::min(static_cast<std::uint64_t>(capacity), allowed));
    const std::streamsize count = m_compressed ? processDeflated(out, capacity) : processStored(out, capacity);
    if (count < 0) {
        return -1;
    }
    m_produced += static_cast<std::uint64_t>(count);
    if (m_produced > m_header.uncompressed_size) {
        fail("ZIP: entry holds more data than its recorded size");
        return -1;
    }
    m_crc = static_cast<std::uint32_t>(
        crc32_z(m_crc, reinterpret_cast<const Bytef*>(out), static_cast<z_size_t>(count)));
    // An empty entry gets here with count 0 and is checked too. If finish fails, the last piece is
    // not reported to the caller. A read of exactly the recorded size can stop before inflate sees
    // the end of its stream; these checks then wait for the next read.
    if (m_ended && !finish()) {
        return -1;
    }
    return count;
}

std::streamsize ZipStreambufDecompress::processDeflated(char* out, std::streamsize capacity)
{
    // avail_out is a uInt and cannot hold every capacity, so large requests are split into rounds.
    constexpr std::streamsize kChunk = std::numeric_limits<uInt>::max() / 2;
    std::streamsize produced = 0;
    while (produced < capacity) {
        const std::streamsize round = std::min(capacity - produced, kChunk);
        m_strm.next_out = reinterpret_cast<Bytef*>(out + produced);
        m_strm.avail_out = static_cast<uInt>(round);
        while (m_strm.avail_out > 0) {
            if (m_strm.avail_in == 0) {
                // Input never goes past the recorded compressed size, so the next entry's bytes
                // are not taken: 100000 bytes are read as 65536 and then 34464.
                const std::uint64_t remaining = m_header.compressed_size - m_compressedRead;
                const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(kInputSize, remaining));
                if (want > 0) {
                    m_istream.read(m_in, want);
                    const std::streamsize got = m_istream.gcount();
                    m_compressedRead += static_cast<std::uint64_t>(got);
                    m_strm.next_in = reinterpret_cast<Bytef*>(m_in);
                    m_strm.avail_in = static_cast<uInt>(got);
                }
            }
            // Also called without new input, as inflate may still hold output. If it can do
            // nothing more it returns Z_BUF_ERROR, which the default case handles.
            const int ret = inflate(&m_strm, Z_NO_FLUSH);
            switch (ret) {
            case Z_OK:
                break;
            case Z_STREAM_END:
                m_ended = true;
                // Counts the earlier rounds plus the filled part of this one: a round of 508 with
                // 200 left over adds 308.
                return produced + round - static_cast<std::streamsize>(m_strm.avail_out);
            case Z_MEM_ERROR:
            case Z_DATA_ERROR:
            case Z_NEED_DICT:
                std::cerr << "gzip error " << (m_strm.msg != nullptr ? m_strm.msg : "") << std::endl;
                fail(nullptr);
                return -1;
            case Z_STREAM_ERROR:
                fail("libz error Z_STREAM_ERROR");
                return -1;
            default:
                // No progress: the compressed data (or the file) ended before
                // the deflate stream did.
                fail("ZIP: entry data is truncated");
                return -1;
            }
        }
        produced += round;
    }
    return produced;
}

std::streamsize ZipStreambufDecompress::processStored(char* out, std::streamsize capacity)
{
    // Cannot wrap, because process fails once m_produced passes the recorded size. The min below
    // also takes away the one extra byte that process allows.
    const std::uint64_t remaining = m_header.uncompressed_size - m_produced;
    const auto want =
        static_cast<std::streamsize>(std::min(static_cast<std::uint64_t>(capacity), remaining));
    if (want > 0) {
        m_istream.read(out, want);
        if (m_istream.gcount() != want) {
            fail("ZIP: entry data is truncated");
            return -1;
        }
    }
    // True as well for an empty entry, where both are 0; a smaller capacity leaves the entry open
    // for the next call.
    if (remaining == static_cast<std::uint64_t>(want)) {
        m_ended = true;
    }
    return want;
}

bool ZipStreambufDecompress::finish()
{
    // Bytes read but not used by inflate do not count. If 100 were read and 3 are left over, 97
    // does not match a recorded 100.
    if (m_compressed && m_compressedRead - m_strm.avail_in != m_header.compressed_size) {
        fail("ZIP: entry size does not match its header");
        return false;
    }
    // Catches a deflate stream that ends too early; process has already refused one that is too
    // long.
    if (m_produced != m_header.uncompressed_size) {
        fail("ZIP: entry size does not match its header");
        return false;
    }
    if (m_crc != m_header.crc) {
        fail("ZIP: entry CRC-32 does not match its header");
        return false;
    }
    return true;
}

} // namespace Partio
