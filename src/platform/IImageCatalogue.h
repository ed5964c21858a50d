#pragma once

#include <optional>
#include <string>

#include "platform/TLNamedImage.h"

// The named images of the application's resources.
class IImageCatalogue {
public:
    virtual ~IImageCatalogue() = default;
    // The image and its size, or none when there is no image of that name.
    virtual std::optional<TLNamedImage> imageNamed(const std::string& name) const = 0;
};
