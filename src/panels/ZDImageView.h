#pragma once

#include <QPixmap>
#include <QRectF>
#include <QWidget>

// A picture in a frame of fractional points, the way the slider places its
// track and handles: the widget covers the frame's whole pixels and draws
// the picture at the fraction, so a handle moves smoothly.
class ZDImageView : public QWidget {
public:
    ZDImageView(QPixmap image, int tag, QWidget* parent);

    int tag() const { return m_tag; }
    const QPixmap& image() const { return m_image; }
    void setImage(QPixmap image);
    QRectF frameRect() const { return m_frame; }
    void setFrameRect(const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
    int m_tag;
    QRectF m_frame;
};
