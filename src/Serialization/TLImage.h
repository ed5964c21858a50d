#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A picture: its pixels and its declared size in points. Read from and
// written as PNG; the point size travels in the PNG's pixel density, and a
// PNG without one counts as 72 pixels per inch. Conversion to and from a
// drawing library's image type belongs to the platform layer.
class TLImage
{
public:
    // Largest picture accepted, in pixels and in points, on either side.
    static constexpr int kMaxSide = 16384;
    // Largest pixel count a decoded picture may have (32 megapixels, 128 MiB
    // of pixels); the stored preview is far below it.
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{32} << 20;

    // Pixels are 8-bit RGBA, not premultiplied, rows top to bottom without
    // padding (pixelWidth * pixelHeight * 4 bytes). Null when the pixel
    // count does not match or a size is out of range.
    static std::unique_ptr<TLImage> imageWithPixels(int pixelWidth, int pixelHeight,
                                                    std::vector<std::uint8_t> rgba, float width,
                                                    float height);

    // Decodes PNG bytes; null (with a line on the error stream) when they are
    // no PNG, are damaged, or declare a size above kMaxSide or kMaxPixels;
    // the size is checked from the header before any row is allocated.
    static std::unique_ptr<TLImage> imageFromBuffer(const std::string& bytes);

    // Encodes the pixels as PNG declaring width x height points; the pixel
    // size stays. False when the size is not positive or encoding fails.
    bool saveToBuffer(std::string& output, float width, float height) const;

    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

private:
    TLImage(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, float width, float height);

    int m_pixelWidth;
    int m_pixelHeight;
    std::vector<std::uint8_t> m_pixels;
    float m_width;
    float m_height;
};
