/*
 * Converts between PNG bytes and TLImage through libpng. The public methods check sizes and own
 * the buffers, and a PngJob carries pointers to them through libpng to the read and write
 * callbacks. A libpng error prints a line and jumps back to the setjmp in decodePng or encodePng,
 * which frees libpng's structures and returns false; the caller then gives null or false. The size
 * in points is stored as pixels per meter and worked out again on reading.
 */
#include "Serialization/TLImage.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <iostream>
#include <new>

namespace
{

constexpr double kPointsPerInch = 72.0;
constexpr double kMetersPerInch = 0.0254;

// The finite test also turns away NaN. The upper limit is the same number as for pixels, here
// counted in points.
bool validPointSize(float points)
{
    return std::isfinite(points) && points > 0.0f && points <= static_cast<float>(TLImage::kMaxSide);
}

std::uint32_t pixelsPerMeter(int pixels, double points)
{
    // 200 pixels across 100 points give 14400 / 2.54 = 5669.29, stored as 5669.
    const double ppm = std::round(pixels * kPointsPerInch / (points * kMetersPerInch));
    // One pixel across 16384 points would round to 0, which decodePng takes as no density, so 1 is
    // the least. The upper bound keeps the conversion to 32 bits defined.
    return ppm < 1.0 ? 1u : ppm > 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(ppm);
}

// Declared points from a stored density; whole numbers of points that the
// density was written from are given back exactly.
double pointsFromDensity(int pixels, std::uint32_t ppm)
{
    // Rounding the density shifts the size a little: 200 pixels at 5669 give 100.005 points. Since
    // 100 points would be stored as 5669 too, 100 is returned. ppm must not be 0.
    const double points = pixels * kPointsPerInch / (ppm * kMetersPerInch);
    const double whole = std::round(points);
    if (whole >= 1.0 && pixelsPerMeter(pixels, whole) == ppm) {
        return whole;
    }
    // A fractional size comes back only nearly: 200 pixels over 100.5 points are stored as 5641
    // and read as about 100.5015.
    return points;
}

void pngError(png_structp png, png_const_charp message)
{
    std::cerr << "PNG: " << message << std::endl;
    // libpng requires that an error handler does not return; this goes to the setjmp of the
    // running decode or encode.
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp)
{
    // Warnings (such as a doubtful colour profile) do not stop a picture.
}

// Everything a decode or encode touches lives here, outside the frames that
// libpng may jump across.
struct PngJob
{
    // A decode sets input and pixels, an encode sets output; rows holds pointers into the pixel
    // buffer in both cases.
    const std::string* input = nullptr;
    std::size_t position = 0;
    std::string* output = nullptr;
    std::vector<std::uint8_t>* pixels = nullptr;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_uint_32 ppmX = 0;
    png_uint_32 ppmY = 0;
    bool hasDensity = false;
};

void readBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // position never passes the input's size, so the subtraction cannot wrap. png_error does not
    // return, so the copy below runs only when enough bytes are left.
    if (job->input->size() - job->position < length) {
        png_error(png, "picture data ends early");
    }
    std::memcpy(data, job->input->data() + job->position, length);
    job->position += length;
}

void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // A C++ exception must not travel through libpng's C frames, so a failed allocation is
    // reported as a libpng error instead.
    try {
        job->output->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// Nothing to flush, as writeBytes puts everything straight into the string.
void flushBytes(png_structp) {}

// Only plain values and pointers live in this frame, so a jump from libpng
// skips no destructor.
bool decodePng(PngJob& job)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Errors from the libpng calls below come back here with a nonzero result. png and info must
    // not be assigned between this point and a possible jump, or their values would be
    // indeterminate here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Makes png_read_info fail on a header with a longer side, before any pixel memory is taken.
    png_set_user_limits(png, TLImage::kMaxSide, TLImage::kMaxSide);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 8u << 20);
    // libpng reports a chunk above the limit as a benign error, which would
    // only warn and then allocate it anyway.
    png_set_benign_errors(png, 0);
    // Reading starts at position 0: imageFromBuffer only compared the signature, and libpng reads
    // it again itself.
    png_set_read_fn(png, &job, readBytes);
    png_read_info(png, info);

    job.width = png_get_image_width(png, info);
    job.height = png_get_image_height(png, info);
    // Two sides within the limit can still be too much together: 16384 x 16384 is 268,435,456
    // pixels, while 8192 x 4096 just meets the limit of 33,554,432.
    if (static_cast<std::uint64_t>(job.width) * job.height > TLImage::kMaxPixels) {
        png_error(png, "picture has too many pixels");
    }
    int unit = 0;
    // Without the meter unit the two numbers give only a pixel's shape, so they count as no
    // density.
    if (png_get_pHYs(png, info, &job.ppmX, &job.ppmY, &unit) != 0 && unit == PNG_RESOLUTION_METER &&
        job.ppmX > 0 && job.ppmY > 0) {
        job.hasDensity = true;
    }

    // Every colour type and depth becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds an opaque alpha only where the picture has none after the expansion.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows below are spaced width * 4 bytes apart; a longer row would run into the next one or
    // past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(job.width) * 4) {
        png_error(png, "unexpected row layout");
    }

    try {
        job.pixels->resize(static_cast<std::size_t>(job.width) * job.height * 4);
        job.rows.resize(job.height);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
    for (png_uint_32 y = 0; y < job.height; ++y) {
        // These pointers go stale if pixels is resized, so its size is settled first.
        job.rows[y] = job.pixels->data() + static_cast<std::size_t>(y) * job.width * 4;
    }
    png_read_image(png, job.rows.data());
    // Reads on to the end chunk, so bytes cut off after the last row still fail the decode.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool encodePng(PngJob& job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A jump may leave half a picture in the output string; saveToBuffer gives it a local one for
    // that reason.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job, writeBytes, flushBytes);
    png_set_IHDR(png, info, job.width, job.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Has to come before png_write_info, which writes the density ahead of the pixels.
    png_set_pHYs(png, info, job.ppmX, job.ppmY, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_write_image(png, job.rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

TLImage::TLImage(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, float width, float height)
    : m_pixelWidth(pixelWidth), m_pixelHeight(pixelHeight), m_pixels(std::move(rgba)), m_width(width),
      m_height(height)
{
}

std::unique_ptr<TLImage> TLImage::imageWithPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                                  float width, float height)
{
    // Signs and sides are checked before the product, so a negative side is never converted to a
    // huge unsigned one. kMaxPixels applies only to decoding.
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxSide || pixelHeight > kMaxSide ||
        rgba.size() != static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) * 4 ||
        !validPointSize(width) || !validPointSize(height)) {
        return nullptr;
    }
    return std::unique_ptr<TLImage>(new TLImage(pixelWidth, pixelHeight, std::move(rgba), width, height));
}

std::unique_ptr<TLImage> TLImage::imageFromBuffer(const std::string& bytes)
{
    // The length test comes first because the comparison reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        std::cerr << "PNG: not a PNG picture" << std::endl;
        return nullptr;
    }
    std::vector<std::uint8_t> pixels;
    PngJob job;
    job.input = &bytes;
    job.pixels = &pixels;
    if (!decodePng(job)) {
        return nullptr;
    }
    const int w = static_cast<int>(job.width);
    const int h = static_cast<int>(job.height);
    const double width = job.hasDensity ? pointsFromDensity(w, job.ppmX) : w;
    const double height = job.hasDensity ? pointsFromDensity(h, job.ppmY) : h;
    // A low density can declare far more points than pixels: 1000 pixels at 1 per meter are about
    // 2,834,646 points.
    if (!(width <= kMaxSide && height <= kMaxSide)) {
        std::cerr << "PNG: declared size " << width << " x " << height << " points is too large" << std::endl;
        return nullptr;
    }
    return std::unique_ptr<TLImage>(
        new TLImage(w, h, std::move(pixels), static_cast<float>(width), static_cast<float>(height)));
}

bool TLImage::saveToBuffer(std::string& output, float width, float height) const
{
    if (!validPointSize(width) || !validPointSize(height)) {
        std::cerr << "PNG: cannot declare " << width << " x " << height << " points" << std::endl;
        return false;
    }
    std::string bytes;
    PngJob job;
    job.output = &bytes;
    job.width = static_cast<png_uint_32>(m_pixelWidth);
    job.height = static_cast<png_uint_32>(m_pixelHeight);
    // Only the density depends on the requested size; the pixels are not resampled.
    job.ppmX = pixelsPerMeter(m_pixelWidth, width);
    job.ppmY = pixelsPerMeter(m_pixelHeight, height);
    job.rows.resize(static_cast<std::size_t>(m_pixelHeight));
    for (int y = 0; y < m_pixelHeight; ++y) {
        // libpng takes non-const rows but only reads them when writing.
        job.rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(m_pixels.data() + static_cast<std::size_t>(y) * m_pixelWidth * 4);
    }
    if (!encodePng(job)) {
        return false;
    }
    // Reached only after a full encode, so output keeps its old content on failure.
    output = std::move(bytes);
    return true;
}
