/*
 * Declares the Qt picture renderer, whose one state is the image catalogue it hands to each
 * drawing surface.
 */
#pragma once

#include "canvas/ITLPictureRenderer.h"

class TLQtImageCatalogue;

// Draws into a Qt image and hands the pixels over as a picture.
class TLQtPictureRenderer : public ITLPictureRenderer {
public:
    explicit TLQtPictureRenderer(const TLQtImageCatalogue* images = nullptr) : m_images(images) {}

    // Forwards to the overload below with the same scale on both axes.
    std::unique_ptr<TLImage> renderPicture(TLSize pixelSize, TLSize pointSize, double scale,
                                           const std::function<void(IDrawingSurface&)>& draw) const override;
    std::unique_ptr<TLImage> renderPicture(TLSize pixelSize, TLSize pointSize, double scaleX, double scaleY,
                                           const std::function<void(IDrawingSurface&)>& draw) const override;

private:
    // Not owned, so it must outlive the renderer's use; null by default.
    const TLQtImageCatalogue* m_images;
};
