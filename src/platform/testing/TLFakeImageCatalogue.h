#pragma once

#include <map>

#include "platform/IImageCatalogue.h"

// Images that exist by name with a given size, for tests.
class TLFakeImageCatalogue : public IImageCatalogue {
public:
    void add(const std::string& name, TLSize size) { m_images[name] = size; }
    std::optional<TLNamedImage> imageNamed(const std::string& name) const override
    {
        const auto it = m_images.find(name);
        if (it == m_images.end())
            return std::nullopt;
        return TLNamedImage{name, it->second};
    }

private:
    std::map<std::string, TLSize> m_images;
};
