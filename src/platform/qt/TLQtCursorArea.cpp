#include "platform/qt/TLQtCursorArea.h"

#include <QGuiApplication>

#include <cmath>

#include <QPixmap>

#include "platform/qt/TLQtImageCatalogue.h"

TLQtCursorArea::TLQtCursorArea(const TLQtImageCatalogue* images, std::function<void(const QCursor&)> apply)
    : m_images(images), m_apply(std::move(apply))
{
}

QCursor TLQtCursorArea::makeCursor(const TLQtImageCatalogue* images, const TLCursor& cursor)
{
    if (cursor.kind != TLCursor::Kind::Image || !images)
        return QCursor(Qt::ArrowCursor);
    const QImage image = images->image(cursor.imageName, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    const QPixmap pixmap = QPixmap::fromImage(image);
    // The hot spot is given in points; a 2x image has twice the pixels.
    const double ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    return QCursor(pixmap, static_cast<int>(std::lround(cursor.hotSpot.x * ratio)),
                   static_cast<int>(std::lround(cursor.hotSpot.y * ratio)));
}

void TLQtCursorArea::resetCursorRect(const TLRect& /*rect*/, const TLCursor& cursor)
{
    // The canvas always covers its whole bounds with one rectangle, which is
    // what a widget's own cursor is.
    m_current = cursor;
    if (m_apply)
        m_apply(makeCursor(m_images, cursor));
}
