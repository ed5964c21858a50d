#pragma once

#include <string>

#include "platform/TLSize.h"

// An image of the application's resources, by name, with its size in points.
struct TLNamedImage {
    std::string name;
    TLSize size;

    friend bool operator==(const TLNamedImage&, const TLNamedImage&) = default;
};
