#pragma once

#include "Serialization/Zip/ZipFileHeader.h"

#include <zlib.h>

#include <cstdint>
#include <istream>
#include <streambuf>

namespace Partio
{

// Inflates (or copies, when stored) one entry of an archive as it is read.
// Created with the archive stream at the entry's local header, whose
// compression type and sizes govern the data. The data ends at the recorded
// size; a damaged or truncated stream, more data than recorded, or a size or
// CRC-32 that does not match the header is a failure: no more data, and the
// owning stream (when given) is marked bad.
class ZipStreambufDecompress : public std::streambuf
{
public:
    static constexpr int kBufferSize = 512;
    static constexpr int kPutBack = 4;
    // Compressed bytes are read in large pieces: inflate then runs long
    // stretches without returning.
    static constexpr int kInputSize = 64 * 1024;

    ZipStreambufDecompress(std::istream& stream, std::ios* owner = nullptr);
    ~ZipStreambufDecompress() override;

    ZipStreambufDecompress(const ZipStreambufDecompress&) = delete;
    ZipStreambufDecompress& operator=(const ZipStreambufDecompress&) = delete;

    bool valid() const { return m_valid; }
    const ZipFileHeader& header() const { return m_header; }

protected:
    int_type underflow() override;
    // Large reads inflate straight into the caller's buffer.
    std::streamsize xsgetn(char* s, std::streamsize n) override;

private:
    std::streamsize process(char* out, std::streamsize capacity);
    std::streamsize processDeflated(char* out, std::streamsize capacity);
    std::streamsize processStored(char* out, std::streamsize capacity);
    bool finish();
    void fail(const char* message);

    std::istream& m_istream;
    std::ios* m_owner;
    ZipFileHeader m_header;
    z_stream m_strm{};
    char m_in[kInputSize];
    char m_out[kBufferSize];
    bool m_valid = false;
    bool m_compressed = false;
    bool m_ended = false;
    std::uint64_t m_compressedRead = 0;
    std::uint64_t m_produced = 0;
    std::uint32_t m_crc = 0;
};

} // namespace Partio
