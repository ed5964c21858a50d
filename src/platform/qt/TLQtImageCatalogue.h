#pragma once

#include <map>
#include <string>

#include <QImage>
#include <QStringList>

#include "platform/IImageCatalogue.h"

// Named images read from Qt resources or folders: the first of
// "<folder>/<name>.png" and "<folder>/<name>" that loads, in the order of
// the folders. For a device pixel ratio above 1 "<folder>/<name>@2x.png"
// comes first, marked as 2x so that it covers the same points. Images are
// read once and kept.
class TLQtImageCatalogue : public IImageCatalogue {
public:
    explicit TLQtImageCatalogue(QStringList folders = {":/images", ":"});

    std::optional<TLNamedImage> imageNamed(const std::string& name) const override;
    // The pixels for a screen of that pixel ratio, or a null image for an
    // unknown name.
    QImage image(const std::string& name, double devicePixelRatio = 1.0) const;

private:
    const QImage* find(const std::string& name, bool sharp) const;

    QStringList m_folders;
    mutable std::map<std::string, QImage> m_cache;
};
