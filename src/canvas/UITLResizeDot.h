#pragma once

#include <optional>

#include "canvas/TLCanvasElement.h"
#include "canvas/TLTouchable.h"
#include "platform/TLNamedImage.h"

class IDrawingSurface;

// A resize handle near one end of a hovered bar. Its frame, in the bar's
// coordinates, is set once at creation.
class UITLResizeDot : public TLTouchable<TLCanvasElement> {
public:
    UITLResizeDot(TLCoordinatesAdapter* parent, bool isLeft);

    bool isLeft() const { return m_isLeft; }
    // The handle in view coordinates.
    TLRect prepareFrame() const;
    void draw(IDrawingSurface& surface);

    TLTouchableType type() const override { return TLTouchableType::ResizeHandle; }
    TLRedrawKind redrawKind() const override { return TLRedrawKind::ResizeHandle; }
    ITouchable* findTouchableAtPoint(TLPoint point) override;
    ITouchable* findTouchableServiceAtPoint(TLPoint point) override;

private:
    bool m_isLeft;
    std::optional<TLNamedImage> m_image;
};
