#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// Draws a tile's face: its picture scaled to fill the tile on both axes,
// and its title in a white band along the lower edge.
class TLNavigationButtonCell {
public:
    static constexpr double kBandHeight = 15.0;

    void drawWithFrame(QPainter& painter, const QRectF& frame, const QImage& image, const QString& title) const;
    void drawTitle(QPainter& painter, const QString& title, const QRectF& titleFrame) const;
};
