#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/TLSize.h"

class IDrawingSurface;
class TLImage;

// Turns drawing into a picture: a bitmap of pixelSize pixels on which the
// drawing code works in points scaled by `scale`, declared as `pointSize`.
class ITLPictureRenderer {
public:
    virtual ~ITLPictureRenderer() = default;
    virtual std::unique_ptr<TLImage> renderPicture(TLSize pixelSize, TLSize pointSize, double scale,
                                                   const std::function<void(IDrawingSurface&)>& draw) const = 0;
    // The same with its own scale along each axis.
    virtual std::unique_ptr<TLImage> renderPicture(TLSize pixelSize, TLSize pointSize, double scaleX, double scaleY,
                                                   const std::function<void(IDrawingSurface&)>& draw) const
    {
        return renderPicture(pixelSize, pointSize, std::min(scaleX, scaleY), draw);
    }
};
