#pragma once

#include <string>

#include "platform/TLCompositionMode.h"
#include "platform/TLDrawColor.h"
#include "platform/TLNamedImage.h"
#include "platform/TLPath.h"
#include "platform/TLRect.h"
#include "platform/TLShadow.h"
#include "platform/TLTextStyle.h"

// Where the canvas draws: in the y-down view coordinates of the canvas view.
//
// State: fill colour, stroke colour, the line width of rectangle strokes,
// the shadow, the composition mode, the transform and the clip. The state
// starts as black fill and stroke, line width 1, no shadow, source-over,
// no transform and no clip; saveState() and restoreState() keep all of it.
// A path is stroked with its own line width, caps and joins.
class IDrawingSurface {
public:
    virtual ~IDrawingSurface() = default;

    virtual void saveState() = 0;
    // Without a matching saveState() nothing happens.
    virtual void restoreState() = 0;

    virtual void setFillColor(const TLDrawColor& color) = 0;
    virtual void setStrokeColor(const TLDrawColor& color) = 0;
    // The "current colour": fill and stroke alike.
    void setColor(const TLDrawColor& color)
    {
        setFillColor(color);
        setStrokeColor(color);
    }
    virtual void setLineWidth(double width) = 0;
    // Applies to the fills and strokes that follow (not to text or images),
    // until replaced.
    virtual void setShadow(const TLShadow& shadow) = 0;
    virtual void setCompositionMode(TLCompositionMode mode) = 0;

    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    // Narrows the clip to the rectangle (respectively the path's fill).
    virtual void clipToRect(const TLRect& rect) = 0;
    virtual void clipToPath(const TLPath& path) = 0;

    virtual void fillRect(const TLRect& rect) = 0;
    // The rectangle's outline at the state's line width, centred on its edge.
    virtual void strokeRect(const TLRect& rect) = 0;
    virtual void fillPath(const TLPath& path) = 0;
    virtual void strokePath(const TLPath& path) = 0;

    // UTF-16 text laid out into the rectangle from its top: wrapped at its
    // width by the style's line break, aligned, lines capped at the style's
    // maximum line height, cut at the rectangle. No shadow is cast by text.
    virtual void drawText(const std::u16string& text, const TLRect& rect, const TLTextStyle& style) = 0;

    // The named image scaled into the rectangle; an unknown image draws nothing.
    virtual void drawImage(const TLNamedImage& image, const TLRect& rect, double opacity = 1.0) = 0;
};
