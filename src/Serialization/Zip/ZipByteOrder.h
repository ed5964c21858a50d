#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

namespace Partio
{

// Little-endian fields of the archive format. A read that hits the end of the
// stream leaves the stream failed and the value 0.
inline void writeLE16(std::ostream& out, std::uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

inline void writeLE32(std::ostream& out, std::uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

inline std::uint16_t readLE16(std::istream& in)
{
    unsigned char bytes[2] = {0, 0};
    if (!in.read(reinterpret_cast<char*>(bytes), 2)) {
        return 0;
    }
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t readLE32(std::istream& in)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (!in.read(reinterpret_cast<char*>(bytes), 4)) {
        return 0;
    }
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

} // namespace Partio
