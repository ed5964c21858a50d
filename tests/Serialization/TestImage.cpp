/*
 * Checks that TLImage stores pixels and a size in points as PNG, reads both back, and refuses bad
 * data or sizes. The helpers build a computed pixel pattern, encode it through TLImage and then
 * edit the bytes of single chunks, while libpng's simple writer supplies pictures that TLImage did
 * not write. The tests go from round trips over missing density and gray formats to the side limit
 * and the refusals, where the reader must return null and a failed save must leave its output
 * alone.
 */
#include "Serialization/TLImage.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Gives RGBA bytes, row by row, that depend only on the position, so a test can compute the
// expected pixels again. Some pixels are fully transparent yet coloured: x=1, y=2 gives 7, 26, 3
// with alpha 0. A codec that multiplied colour by alpha would lose them.
std::vector<std::uint8_t> pattern(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 255 - x % 50);
        }
    }
    return rgba;
}

// Uses the same point size for both sides. If no image could be made, the failure is recorded and
// the string comes back empty.
std::string encoded(int width, int height, float points)
{
    auto image = TLImage::imageWithPixels(width, height, pattern(width, height), points, points);
    std::string png;
    EXPECT_TRUE(image && image->saveToBuffer(png, points, points));
    return png;
}

std::uint32_t be32(const std::string& s, std::size_t at)
{
    // Each byte goes through unsigned char first; where char is signed, 0x96 would otherwise widen
    // to 0xFFFFFF96 and spoil the higher bytes.
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

void putBe32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    }
}

// Offset of a chunk's length field, or npos.
std::size_t findChunk(const std::string& png, const char* type)
{
    // Chunks start after the 8-byte signature. Each has 12 bytes around its data (length, type,
    // CRC) and the length counts the data alone, so IHDR with 13 bytes puts the next chunk at 8 +
    // 12 + 13 = 33.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        if (png.compare(at + 4, 4, type) == 0) {
            return at;
        }
        at += 12 + be32(png, at);
    }
    return std::string::npos;
}

// Overwrites both densities, in pixels per metre, in a copy of the picture. For 300 x 300 pixels,
// 5669 and 1 keep the width near 150 points but make the height 300 metres, about 850394 points.
std::string withDensity(std::string png, std::uint32_t ppmX, std::uint32_t ppmY)
{
    const std::size_t at = findChunk(png, "pHYs");
    EXPECT_NE(at, std::string::npos);
    putBe32(png, at + 8, ppmX);
    putBe32(png, at + 12, ppmY);
    // The CRC covers the type and the 9 data bytes, 13 in all, and is stored right behind them at
    // 4 + 13 = 17. Left stale, it would mark the chunk as damaged and the new density would not be
    // what is tested.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), 13);
    putBe32(png, at + 17, static_cast<std::uint32_t>(crc));
    return png;
}

std::string withoutDensity(std::string png)
{
    const std::size_t at = findChunk(png, "pHYs");
    EXPECT_NE(at, std::string::npos);
    // Takes out the whole chunk, 21 bytes. CRCs are kept per chunk, so the others remain valid.
    png.erase(at, 12 + 9);
    return png;
}

// A PNG from libpng's own simple writer, which records no density.
std::string foreignPng(int width, int height, png_uint_32 format, const std::vector<std::uint8_t>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the size needed; the second one writes, and the
    // string is then cut to the bytes used.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

} // namespace

// The document preview declares 150 x 150 points whatever its pixel size.
TEST(TLImage, PreviewKeepsItsPointSizeAndPixels)
{
    // PNG density is a whole number of pixels per metre. 300 pixels on 150 points need 5669.29,
    // and the stored 5669 alone would give back 150.008, outside what EXPECT_FLOAT_EQ accepts, so
    // the reader has to make up for the rounding.
    for (const int side : {150, 151, 300, 451, 1024}) {
        SCOPED_TRACE(side);
        const std::string png = encoded(side, side, 150.0f);
        const auto image = TLImage::imageFromBuffer(png);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), side);
        EXPECT_EQ(image->pixelHeight(), side);
        EXPECT_FLOAT_EQ(image->width(), 150.0f);
        EXPECT_FLOAT_EQ(image->height(), 150.0f);
        EXPECT_EQ(image->pixels(), pattern(side, side));
    }
}

TEST(TLImage, UnequalSidesAndFractionalPoints)
{
    auto image = TLImage::imageWithPixels(200, 50, pattern(200, 50), 100.0f, 25.0f);
    std::string png;
    // The sizes passed here must win over the 100 x 25 points the image was made with. The two
    // densities differ, so swapped axes would show.
    ASSERT_TRUE(image->saveToBuffer(png, 33.3f, 12.5f));
    const auto back = TLImage::imageFromBuffer(png);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->width(), 33.3f, 0.01f);
    EXPECT_NEAR(back->height(), 12.5f, 0.01f);
    EXPECT_EQ(back->pixels(), pattern(200, 50));
}

TEST(TLImage, PictureWithoutDensityCountsAs72PixelsPerInch)
{
    const auto image = TLImage::imageFromBuffer(withoutDensity(encoded(300, 300, 150.0f)));
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->width(), 300.0f);
    EXPECT_FLOAT_EQ(image->height(), 300.0f);
}

// Gray and gray-with-alpha pictures come out as RGBA.
TEST(TLImage, OtherColourTypesDecodeToRgba)
{
    const std::vector<std::uint8_t> gray = {0, 128, 255, 7};
    auto image = TLImage::imageFromBuffer(foreignPng(2, 2, PNG_FORMAT_GRAY, gray));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels(), (std::vector<std::uint8_t>{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 7, 7, 7, 255}));
    EXPECT_FLOAT_EQ(image->width(), 2.0f);

    const std::vector<std::uint8_t> ga = {10, 20, 30, 40};
    image = TLImage::imageFromBuffer(foreignPng(2, 1, PNG_FORMAT_GA, ga));
    ASSERT_NE(image, nullptr);
    // Each gray value is repeated for red, green and blue and its alpha kept, so {10, 20} becomes
    // 10, 10, 10, 20. A gamma conversion on the way would change the numbers.
    EXPECT_EQ(image->pixels(), (std::vector<std::uint8_t>{10, 10, 10, 20, 30, 30, 30, 40}));
}

TEST(TLImage, SideLimitIsInclusive)
{
    EXPECT_NE(TLImage::imageFromBuffer(foreignPng(16384, 1, PNG_FORMAT_GRAY, std::vector<std::uint8_t>(16384))),
              nullptr);
}

TEST(TLImage, RefusedInput)
{
    const std::string good = encoded(300, 300, 150.0f);
    struct Case
    {
        const char* label;
        std::string bytes;
    };
    // The JPEG bytes contain zeros, hence the explicit length of 11; without it the string would
    // end after four bytes. "Header only" keeps 33 bytes, the signature and the IHDR chunk.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"text", "not a picture at all"},
        {"JPEG signature", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11)},
        {"truncated", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, 33)},
        {"damaged data", [&] {
             std::string s = good;
             const std::size_t at = findChunk(s, "IDAT");
             // Flips bits in the 13th data byte and leaves length and CRC as they were, so the
             // chunk is still found but its content no longer matches.
             s[at + 20] = static_cast<char>(s[at + 20] ^ 0x55);
             return s;
         }()},
        {"wider than 16384 pixels",
         foreignPng(16385, 1, PNG_FORMAT_GRAY, std::vector<std::uint8_t>(16385))},
        {"taller than 16384 pixels",
         foreignPng(1, 16385, PNG_FORMAT_GRAY, std::vector<std::uint8_t>(16385))},
        // 300 pixels at 1 pixel per metre claim about 10^6 points.
        {"claims 10^6 points", withDensity(good, 1, 1)},
        {"claims 10^6 points on one side", withDensity(good, 5669, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        EXPECT_EQ(TLImage::imageFromBuffer(c.bytes), nullptr);
        // A refusal must also say something on standard error, even for empty input.
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    }
}

TEST(TLImage, RefusedSizes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 2 x 2 pixels need 16 bytes, so 15 is one short. In the next line the empty buffer does match
    // 0 x 0, which leaves the zero sides as the reason to refuse.
    EXPECT_EQ(TLImage::imageWithPixels(2, 2, std::vector<std::uint8_t>(15), 2, 2), nullptr);
    EXPECT_EQ(TLImage::imageWithPixels(0, 0, {}, 2, 2), nullptr);
    EXPECT_EQ(TLImage::imageWithPixels(1, 1, std::vector<std::uint8_t>(4), 0, 1), nullptr);
    // NaN compares false with everything, so a plain test for points <= 0 would let it pass.
    EXPECT_EQ(TLImage::imageWithPixels(1, 1, std::vector<std::uint8_t>(4), nan, 1), nullptr);

    const auto image = TLImage::imageWithPixels(1, 1, std::vector<std::uint8_t>(4), 1, 1);
    ASSERT_NE(image, nullptr);
    // The image itself is valid and the height of 150 is fine, so only the width can cause the
    // refusal.
    for (const float points : {0.0f, -150.0f, nan, 1e6f}) {
        SCOPED_TRACE(points);
        std::string png = "untouched";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(image->saveToBuffer(png, points, 150.0f));
        // Ends the capture, which must happen before the next one starts; the text itself is not
        // checked here.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(png, "untouched");
    }
}
