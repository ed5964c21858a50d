#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QPainter>
#include <QRect>

#include "platform/IDrawingSurface.h"

class TLQtCoverageMask;
class TLQtImageCatalogue;

// The drawing surface on a QPainter (a widget, an image or a printer). The
// painter must stay active while the surface is used; its state is saved
// on construction and restored on destruction.
class TLQtSurface : public IDrawingSurface {
public:
    explicit TLQtSurface(QPainter& painter, const TLQtImageCatalogue* images = nullptr);
    ~TLQtSurface() override;
    TLQtSurface(const TLQtSurface&) = delete;
    TLQtSurface& operator=(const TLQtSurface&) = delete;

    void saveState() override;
    void restoreState() override;
    void setFillColor(const TLDrawColor& color) override;
    void setStrokeColor(const TLDrawColor& color) override;
    void setLineWidth(double width) override;
    void setShadow(const TLShadow& shadow) override;
    void setCompositionMode(TLCompositionMode mode) override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void clipToRect(const TLRect& rect) override;
    void clipToPath(const TLPath& path) override;
    void fillRect(const TLRect& rect) override;
    void strokeRect(const TLRect& rect) override;
    void fillPath(const TLPath& path) override;
    void strokePath(const TLPath& path) override;
    void drawText(const std::u16string& text, const TLRect& rect, const TLTextStyle& style) override;
    void drawImage(const TLNamedImage& image, const TLRect& rect, double opacity = 1.0) override;

    static QColor toQColor(const TLDrawColor& color);

private:
    struct State {
        TLDrawColor fill = TLDrawColor::black();
        TLDrawColor stroke = TLDrawColor::black();
        double lineWidth = 1.0;
        TLShadow shadow;
        TLCompositionMode mode = TLCompositionMode::SourceOver;
    };

    // Paints the shadow of what `paintShape` paints (in the current user
    // space, covering `userBounds`), blurred and offset, before the shape.
    void paintShadow(const QRectF& userBounds, const std::function<void(QPainter&)>& paintShape);
    void applyMode();
    // True when drawing goes to a raster device's pixels one to one.
    bool onPixelGrid() const;
    // True when a shape of these device bounds may go through a coverage
    // mask.
    bool allowsTinyShape(const QRectF& deviceBounds) const;
    // Fills the path through a coverage mask when it is tiny on the
    // device; false, drawing nothing, otherwise.
    bool fillTinyShape(const TLPath& path, const TLDrawColor& color);
    // Fills the ring between two round-cornered rectangles (the inner one
    // may be absent) through a coverage mask when it is tiny on the device.
    bool fillTinyRing(const TLRect& outer, double outerRadiusX, double outerRadiusY, const TLRect* inner,
                      double innerRadiusX, double innerRadiusY, const TLDrawColor& color);
    // Draws the mask's colour at its place on the device, untransformed.
    void paintMask(const TLQtCoverageMask& mask, const TLDrawColor& color);

    // Where masks are blended straight into the device's pixels: an ARGB32
    // premultiplied image painted one to one, with a clip of whole pixels.
    struct PixelTarget {
        bool known = false;
        uchar* bits = nullptr;
        qsizetype bytesPerLine = 0;
        QRect limit;
    };
    const PixelTarget& pixelTarget();

    QPainter& m_painter;
    const TLQtImageCatalogue* m_images;
    State m_state;
    std::vector<State> m_saved;
    PixelTarget m_pixelTarget;
    struct MaskColor {
        TLDrawColor color = TLDrawColor::clear();
        std::array<float, 4> components{};
    };
    MaskColor m_maskColor;
};
