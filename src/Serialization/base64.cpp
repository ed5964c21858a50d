/*
 * Turns bytes into base64 text and back, 24 bits at a time: three bytes make four characters of
 * six bits. Encoding looks characters up in kAlphabet while decoding computes values from
 * character ranges, so a change to one needs the same change in the other.
 */
#include "Serialization/base64.h"

#include <string_view>

namespace
{

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for a character outside the alphabet, which includes the padding sign.
int decodeChar(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

} // namespace

std::string base64_encode(unsigned char const* bytes_to_encode, std::uint32_t in_len)
{
    std::string out;
    // The exact length, rounded up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((static_cast<std::size_t>(in_len) + 2) / 3 * 4);
    std::uint32_t i = 0;
    for (; i + 3 <= in_len; i += 3) {
        const std::uint32_t group = (static_cast<std::uint32_t>(bytes_to_encode[i]) << 16) |
                                    (static_cast<std::uint32_t>(bytes_to_encode[i + 1]) << 8) |
                                    bytes_to_encode[i + 2];
        out.push_back(kAlphabet[(group >> 18) & 0x3F]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(kAlphabet[(group >> 6) & 0x3F]);
        out.push_back(kAlphabet[group & 0x3F]);
    }
    const std::uint32_t rest = in_len - i;
    if (rest > 0) {
        // Missing bytes count as zero bits and padding fills the group: the single byte 0x4D gives
        // the values 19 and 16, so TQ==.
        std::uint32_t group = static_cast<std::uint32_t>(bytes_to_encode[i]) << 16;
        if (rest == 2) {
            group |= static_cast<std::uint32_t>(bytes_to_encode[i + 1]) << 8;
        }
        out.push_back(kAlphabet[(group >> 18) & 0x3F]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

// Stops at the first character outside the alphabet, be it padding or a line break, and returns
// what was decoded until then without reporting an error.
std::string base64_decode(std::string const& encoded_string)
{
    std::string out;
    out.reserve(encoded_string.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int count = 0;
    for (const char ch : encoded_string) {
        const int value = decodeChar(static_cast<unsigned char>(ch));
        if (value < 0) {
            break;
        }
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<char>((group >> 16) & 0xFF));
            out.push_back(static_cast<char>((group >> 8) & 0xFF));
            out.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, of which the low 4 are dropped: TQ gives 1232, and 1232 >> 4 is
    // 77, or 0x4D. Three hold 18 bits and give two bytes. A single one is too short for a byte and
    // is ignored.
    if (count == 2) {
        out.push_back(static_cast<char>((group >> 4) & 0xFF));
    } else if (count == 3) {
        out.push_back(static_cast<char>((group >> 10) & 0xFF));
        out.push_back(static_cast<char>((group >> 2) & 0xFF));
    }
    return out;
}
