/*
 * Tests the Base64 encoder and decoder against fixed pairs, and against each other for all 256
 * byte values. It also pins down how the decoder treats missing padding and foreign characters: it
 * stops there and returns what it has so far.
 */
#include "Serialization/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string encode(const std::string& bytes)
{
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<std::uint32_t>(bytes.size()));
}

struct Vector
{
    std::string plain;
    std::string encoded;
};

// RFC 4648, section 10.
const std::vector<Vector> kRfcVectors = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

} // namespace

TEST(Base64, RfcVectorsBothWays)
{
    for (const Vector& v : kRfcVectors) {
        EXPECT_EQ(encode(v.plain), v.encoded) << v.plain;
        EXPECT_EQ(base64_decode(v.encoded), v.plain) << v.encoded;
    }
}

TEST(Base64, UnpaddedInputDecodesTheSame)
{
    for (const Vector& v : kRfcVectors) {
        std::string unpadded = v.encoded;
        // Cuts the trailing padding: in "Zg==" the last other character is at 1, so erasing from 2
        // leaves "Zg". For the empty text npos + 1 wraps to 0, which erases nothing.
        unpadded.erase(unpadded.find_last_not_of('=') + 1);
        EXPECT_EQ(base64_decode(unpadded), v.plain) << unpadded;
    }
}

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet)
{
    struct Case
    {
        std::string encoded;
        std::string plain;
    };
    const std::vector<Case> cases = {
        {"Zm 9vYmFy", "f"},        // a blank after two characters leaves the first byte
        {"Zm9v\nYmFy", "foo"},     // a line break
        {"Zm9vYg==Zm9v", "foob"},  // padding ends the text
        {"Zm9vY", "foo"},          // a lone final character gives nothing
        {"Zm9v*Ym", "foo"},
        {"\nZm9v", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64_decode(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(255 - i));
    }
    // The three lengths leave remainders 2, 0 and 1 when divided by 3, so they end in one, no and
    // two padding characters.
    for (std::size_t length : {std::size_t{254}, std::size_t{255}, std::size_t{256}}) {
        const std::string part = bytes.substr(0, length);
        const std::string text = encode(part);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(base64_decode(text), part);
    }
}
