#include "shell/TLNavigationButtonCell.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "platform/qt/TLQtFonts.h"

void TLNavigationButtonCell::drawWithFrame(QPainter& painter, const QRectF& frame, const QImage& image,
                                           const QString& title) const
{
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
    const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideMiddle, band.width() - 6);
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, shown);
}
