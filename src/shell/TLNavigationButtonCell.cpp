/*
 * Paints a tile's face in layers: the picture over the whole frame, the band over its lower edge,
 * then the title centred in the band. The order matters, as each layer covers the one before.
 */
#include "shell/TLNavigationButtonCell.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "platform/qt/TLQtFonts.h"

void TLNavigationButtonCell::drawWithFrame(QPainter& painter, const QRectF& frame, const QImage& image,
                                           const QString& title) const
{
    // Without a picture the caller's background stays, and the title is still drawn.
    if (!image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frame, image);
    }
    drawTitle(painter, title, frame);
}

void TLNavigationButtonCell::drawTitle(QPainter& painter, const QString& title, const QRectF& titleFrame) const
{
    const QRectF band(titleFrame.x(), titleFrame.bottom() - kBandHeight, titleFrame.width(), kBandHeight);
    // Mostly opaque at the top of the band, fully at the tile's edge.
    QLinearGradient gradient(band.topLeft(), band.bottomLeft());
    gradient.setColorAt(0.0, QColor(255, 255, 255, 204));
    gradient.setColorAt(1.0, QColor(255, 255, 255, 255));
    painter.fillRect(band, gradient);
    const QFont font = TLQtFonts::fontFor(TLFont("Helvetica", 13));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    // Cutting in the middle keeps both ends of a long name readable. The 6 held back leave at
    // least 3 on each side once the text is centred.
    const QString shown = metrics.elidedText(title, Qt::ElideMiddle, band.width() - 6);
    // On a baseline that keeps descenders clear of the tile's border line.
    const double x = band.x() + (band.width() - metrics.horizontalAdvance(shown)) / 2.0;
    const double baseline = band.bottom() - 1.0 - metrics.descent();
    painter.drawText(QPointF(x, baseline), shown);
}
