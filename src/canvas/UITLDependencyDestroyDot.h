#pragma once

#include "canvas/TLCanvasElement.h"
#include "canvas/TLTouchable.h"

class IDrawingSurface;
class UITLDependencyView;

// The delete button in the middle of a hovered connector. Its frame is
// computed from the connector every time; setting one does nothing.
class UITLDependencyDestroyDot : public TLTouchable<TLCanvasElement> {
public:
    static constexpr double kSide = 16.0;
    static constexpr const char* kImageName = "connector_destroy";

    explicit UITLDependencyDestroyDot(UITLDependencyView* connector);

    UITLDependencyView* connector() const { return m_connector; }
    TLRect frameRect() const override;
    void setFrameRect(const TLRect&) override {}
    void setParent(TLCoordinatesAdapter* parent) override;

    void draw(IDrawingSurface& surface);

    TLTouchableType type() const override { return TLTouchableType::DeleteDot; }
    TLRedrawKind redrawKind() const override { return TLRedrawKind::DeleteDot; }
    ITouchable* findTouchableAtPoint(TLPoint point) override;
    ITouchable* findTouchableServiceAtPoint(TLPoint point) override { return findTouchableAtPoint(point); }

private:
    UITLDependencyView* m_connector;
};
