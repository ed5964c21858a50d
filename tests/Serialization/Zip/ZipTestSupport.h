/*
 * Archives are put together as byte strings in memory, written into a folder that deletes itself,
 * and handed to command-line tools or read back field by field. buildArchive asks rawDeflate and
 * crcOf for values its caller left open and writes header numbers with put16 and put32; le16 and
 * le32 read such numbers back. Paths from a ScratchDir are good only while that object lives.
 */
#pragma once

// Helpers shared by the archive and container tests: scratch folders, file
// bytes, running the independent tools, and archives assembled by hand so
// that each header field can be set wrong on purpose.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ziptest
{

class ScratchDir
{
public:
    ScratchDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("tavrel-zip-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir()
    {
        // Without the error code remove_all throws when deletion fails, and an exception leaving a
        // destructor ends the whole process. A folder that stays behind fails no test.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; returns its exit status and puts its output (stdout
// and stderr) into output.
inline int run(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    // The pipe is read to its end before pclose, since a command that fills an unread pipe would
    // block.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    if (output != nullptr) {
        *output = text;
    }
    // pclose returns a wait status, from which the exit code has to be extracted. A shell ended by
    // a signal gives -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string quote(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Bytes that compress somewhat and cover every byte value.
inline std::string sampleBytes(std::size_t size, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // Every third byte is random and the rest repeat a 16-character text, so 300 bytes hold
        // 100 random ones. The same size and seed give the same bytes on each run.
        out[i] = (i % 3 == 0) ? static_cast<char>(rng() & 0xFF) : static_cast<char>("tavrel timeline "[i % 16]);
    }
    return out;
}

inline std::uint32_t crcOf(const std::string& data)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

inline std::string rawDeflate(const std::string& data, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream strm{};
    // Negative window bits give a bare deflate stream without zlib's header and checksum, the form
    // ZIP stores.
    deflateInit2(&strm, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings just made, and a buffer this large lets one Z_FINISH call
    // complete the stream.
    std::string out(deflateBound(&strm, static_cast<uLong>(data.size())), '\0');
    strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    strm.avail_in = static_cast<uInt>(data.size());
    strm.next_out = reinterpret_cast<Bytef*>(out.data());
    strm.avail_out = static_cast<uInt>(out.size());
    deflate(&strm, Z_FINISH);
    out.resize(strm.total_out);
    deflateEnd(&strm);
    return out;
}

inline std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    // Going through unsigned char stops a byte such as 0xFF from being sign-extended over the
    // higher bytes. The caller keeps at + 3 inside the string.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
}

inline std::uint16_t le16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Low byte first; bits above 16 are dropped, so 0x12345 is written as 45 23.
inline void put16(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One entry of a hand-made archive. By default its fields are the true ones
// for a deflated (method 8) or stored (method 0) copy of content.
struct RawEntry
{
    RawEntry(std::string n, std::string c, std::uint16_t m = 8)
        : name(std::move(n)), content(std::move(c)), method(m)
    {
    }

    std::string name;
    std::string content;
    std::uint16_t method = 8;
    std::string data;               // set from content when empty and content is not
    // Wider than the 32-bit header field, so that -1 can mean unset while 0 and 0xFFFFFFFF remain
    // usable as wrong values.
    long long crc = -1;             // -1: the true CRC
    long long compressedSize = -1;  // -1: data's size
    long long uncompressedSize = -1; // -1: content's size
    std::string extra;              // extra field in the local header
};

// Local headers and data in order, then the central directory and the end
// record, the way a plain writer lays them out.
inline std::string buildArchive(std::vector<RawEntry> entries, const std::string& trailer = "")
{
    std::string out;
    std::vector<std::uint32_t> offsets;
    for (RawEntry& e : entries) {
        if (e.data.empty() && !e.content.empty()) {
            e.data = e.method == 8 ? rawDeflate(e.content) : e.content;
        }
        // Even empty content needs a deflate stream under method 8, while a stored entry stays at
        // zero bytes.
        if (e.data.empty() && e.method == 8) {
            e.data = rawDeflate("");
        }
        // The CRC covers the content before compression. The compressed size below needs data, so
        // it comes after the steps that fill it.
        if (e.crc < 0) {
            e.crc = crcOf(e.content);
        }
        if (e.compressedSize < 0) {
            e.compressedSize = static_cast<long long>(e.data.size());
        }
        if (e.uncompressedSize < 0) {
            e.uncompressedSize = static_cast<long long>(e.content.size());
        }
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        put32(out, 0x04034B50);
        put16(out, 20);
        put16(out, 0);
        put16(out, e.method);
        put16(out, 0);
        put16(out, 0);
        put32(out, static_cast<std::uint32_t>(e.crc));
        put32(out, static_cast<std::uint32_t>(e.compressedSize));
        put32(out, static_cast<std::uint32_t>(e.uncompressedSize));
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, static_cast<std::uint32_t>(e.extra.size()));
        out += e.name;
        out += e.extra;
        out += e.data;
    }
    // One stored entry named a with content hi takes 30 + 1 + 2 bytes, so the directory starts at
    // 33 and is 46 + 1 bytes long.
    const auto start = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RawEntry& e = entries[i];
        put32(out, 0x02014B50);
        put16(out, 20);
        put16(out, 20);
        put16(out, 0);
        put16(out, e.method);
        put16(out, 0);
        put16(out, 0);
        put32(out, static_cast<std::uint32_t>(e.crc));
        put32(out, static_cast<std::uint32_t>(e.compressedSize));
        put32(out, static_cast<std::uint32_t>(e.uncompressedSize));
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, offsets[i]);
        out += e.name;
    }
    // Taken before the end record is added, which must not count as part of the directory.
    const auto size = static_cast<std::uint32_t>(out.size()) - start;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, size);
    put32(out, start);
    put16(out, static_cast<std::uint32_t>(trailer.size()));
    out += trailer;
    return out;
}

} // namespace ziptest
