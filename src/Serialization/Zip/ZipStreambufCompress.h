#pragma once

#include <zlib.h>

#include <cstdint>
#include <ostream>
#include <streambuf>

namespace Partio
{

struct ZipFileHeader;

// Deflates one entry into the archive stream as it is written. Creating it
// writes a provisional local header; destroying it finishes the deflate
// stream and rewrites the local header with the final CRC and sizes.
// Any failure (deflate, a write, a size above 32 bits) marks the archive
// stream bad, so the writer's close reports it.
class ZipStreambufCompress : public std::streambuf
{
public:
    static constexpr int kBufferSize = 512;
    static constexpr int kPutAreaSize = 508;

    ZipStreambufCompress(ZipFileHeader* header, std::ostream& stream);
    ~ZipStreambufCompress() override;

    ZipStreambufCompress(const ZipStreambufCompress&) = delete;
    ZipStreambufCompress& operator=(const ZipStreambufCompress&) = delete;

    bool valid() const { return m_valid; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool process(bool flush);
    void fail();

    std::ostream& m_ostream;
    ZipFileHeader* m_header;
    z_stream m_strm{};
    char m_in[kBufferSize];
    char m_out[kBufferSize];
    bool m_valid = false;
    std::uint64_t m_uncompressedSize = 0;
    std::uint64_t m_compressedSize = 0;
    std::uint32_t m_crc = 0;
};

} // namespace Partio
