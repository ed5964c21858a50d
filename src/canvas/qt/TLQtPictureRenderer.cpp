/*
 * Renders a drawing callback off screen: checks the size, paints into a transparent image through
 * a TLQtSurface, then copies the pixels into a TLImage. The scale alone sets how large things are
 * drawn; pointSize is just passed on to the result.
 */
#include "canvas/qt/TLQtPictureRenderer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <QImage>
#include <QPainter>

#include "Serialization/TLImage.h"
#include "platform/qt/TLQtSurface.h"

std::unique_ptr<TLImage> TLQtPictureRenderer::renderPicture(TLSize pixelSize, TLSize pointSize, double scale,
                                                            const std::function<void(IDrawingSurface&)>& draw) const
{
    return renderPicture(pixelSize, pointSize, scale, scale, draw);
}

std::unique_ptr<TLImage> TLQtPictureRenderer::renderPicture(TLSize pixelSize, TLSize pointSize, double scaleX,
                                                            double scaleY,
                                                            const std::function<void(IDrawingSurface&)>& draw) const
{
    const double limit = TLImage::kMaxSide;
    // Written as a negated test so that NaN fails it as well. Fractions are cut off below: 100.9
    // gives 100 pixels.
    if (!(pixelSize.width >= 1 && pixelSize.height >= 1 && pixelSize.width <= limit && pixelSize.height <= limit))
        return nullptr;
    const int w = static_cast<int>(pixelSize.width);
    const int h = static_cast<int>(pixelSize.height);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // At scale 2, a picture 200 pixels wide shows 100 drawing units.
        painter.scale(scaleX, scaleY);
        TLQtSurface surface(painter, m_images);
        // An empty callback yields a fully transparent picture.
        if (draw)
            draw(surface);
    }
    // The painter's scope has ended, so painting is finished before the pixels are read. The
    // conversion also turns premultiplied colour into straight alpha.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Copied row by row, so the result is tightly packed whatever the image's row stride.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * w * 4, rgba.constScanLine(y),
                    static_cast<std::size_t>(w) * 4);
    return TLImage::imageWithPixels(w, h, std::move(pixels), static_cast<float>(pointSize.width),
                                    static_cast<float>(pointSize.height));
}
