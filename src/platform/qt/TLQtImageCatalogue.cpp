/*
 * Looks pictures up by name across the folders and keeps each outcome in a cache. Both public
 * lookups go through find() for one density at a time and fall back to the other: imageNamed()
 * asks for the 1x picture first, image() for the 2x one when the ratio is above 1.
 */
#include "platform/qt/TLQtImageCatalogue.h"

TLQtImageCatalogue::TLQtImageCatalogue(QStringList folders) : m_folders(std::move(folders)) {}

const QImage* TLQtImageCatalogue::find(const std::string& name, bool sharp) const
{
    const std::string key = sharp ? name + "@2x" : name;
    const auto cached = m_cache.find(key);
    if (cached != m_cache.end())
        return cached->second.isNull() ? nullptr : &cached->second;
    QImage found;
    // A name is a plain file name, never a path into other folders.
    const QString qname = QString::fromStdString(name);
    if (!qname.isEmpty() && !qname.contains(QLatin1Char('/')) && qname != QLatin1String(".") &&
        qname != QLatin1String("..")) {
        for (const QString& folder : m_folders) {
            const QString base = folder + QLatin1Char('/') + qname;
            if (sharp) {
                if (found.load(base + QLatin1String("@2x.png"))) {
                    found.setDevicePixelRatio(2.0);
                    break;
                }
                continue;
            }
            for (const QString& candidate : {base + QLatin1String(".png"), base}) {
                if (found.load(candidate))
                    break;
            }
            // The break above leaves only the candidate loop; this one ends the folder search.
            if (!found.isNull())
                break;
        }
    }
    // A miss is stored too, as a null image, so a file added later stays unseen. Map nodes do not
    // move, so the pointer handed out survives later inserts.
    const auto inserted = m_cache.emplace(key, found).first;
    return inserted->second.isNull() ? nullptr : &inserted->second;
}

std::optional<TLNamedImage> TLQtImageCatalogue::imageNamed(const std::string& name) const
{
    const QImage* image = find(name, false);
    if (!image)
        image = find(name, true);
    if (!image)
        return std::nullopt;
    // Points, not pixels: a 2x picture of 40 by 40 pixels reports 20 by 20.
    const QSizeF size = image->deviceIndependentSize();
    return TLNamedImage{name, {size.width(), size.height()}};
}

QImage TLQtImageCatalogue::image(const std::string& name, double devicePixelRatio) const
{
    const QImage* image = devicePixelRatio > 1.0 ? find(name, true) : nullptr;
    if (!image)
        image = find(name, false);
    // Only a 2x picture exists: it still serves a 1x screen at its point size.
    if (!image)
        image = find(name, true);
    return image ? *image : QImage();
}
