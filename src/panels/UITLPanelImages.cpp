/*
 * Loads panel images by name from the Qt resources. sizeOf measures what named returns, so both
 * work in points whichever picture is chosen.
 */
#include "panels/UITLPanelImages.h"

#include <QFile>
#include <QGuiApplication>

QPixmap UITLPanelImages::named(const char* name)
{
    const QString base = QStringLiteral(":/images/") + QString::fromLatin1(name);
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1.0 && QFile::exists(base + QStringLiteral("@2x.png"))) {
        QPixmap sharp(base + QStringLiteral("@2x.png"));
        // A picture 32 pixels wide now counts as 16 points.
        sharp.setDevicePixelRatio(2.0);
        return sharp;
    }
    return QPixmap(base + QStringLiteral(".png"));
}

QSizeF UITLPanelImages::sizeOf(const char* name)
{
    const QPixmap image = named(name);
    return image.isNull() ? QSizeF() : image.deviceIndependentSize();
}
