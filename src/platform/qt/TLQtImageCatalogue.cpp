#include "platform/qt/TLQtImageCatalogue.h"

TLQtImageCatalogue::TLQtImageCatalogue(QStringList folders) : m_folders(std::move(folders)) {}

const QImage* TLQtImageCatalogue::find(const std::string& name) const
{
    const auto cached = m_cache.find(name);
    if (cached != m_cache.end())
        return cached->second.isNull() ? nullptr : &cached->second;
    QImage found;
    // A name is a plain file name, never a path into other folders.
    const QString qname = QString::fromStdString(name);
    if (!qname.isEmpty() && !qname.contains(QLatin1Char('/')) && qname != QLatin1String(".") &&
        qname != QLatin1String("..")) {
        for (const QString& folder : m_folders) {
            const QString base = folder + QLatin1Char('/') + qname;
            for (const QString& candidate : {base + QLatin1String(".png"), base}) {
                if (found.load(candidate))
                    break;
            }
            if (!found.isNull())
                break;
        }
    }
    const auto inserted = m_cache.emplace(name, found).first;
    return inserted->second.isNull() ? nullptr : &inserted->second;
}

std::optional<TLNamedImage> TLQtImageCatalogue::imageNamed(const std::string& name) const
{
    const QImage* image = find(name);
    if (!image)
        return std::nullopt;
    const QSizeF size = image->deviceIndependentSize();
    return TLNamedImage{name, {size.width(), size.height()}};
}

QImage TLQtImageCatalogue::image(const std::string& name) const
{
    const QImage* image = find(name);
    return image ? *image : QImage();
}
