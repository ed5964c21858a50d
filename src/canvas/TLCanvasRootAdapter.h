#pragma once

#include "canvas/TLCanvasMetrics.h"
#include "canvas/TLCoordinatesAdapter.h"

class UITLDrawableDocumentView;

// The root of the drawn tree: the canvas view. Its local space is the
// document's (unzoomed, x = 0 at the document start, one day
// ItemPeriodWidth wide), its parent and global space the view's:
//   view x = x / zoom + TitleWidth + ProjectHMargin,  view y = y + GridPeriodVMargin,
// widths divided by the zoom, heights unchanged.
class TLCanvasRootAdapter : public TLCoordinatesAdapter {
public:
    TLRect Local2Parent(const TLRect& r) const override;
    TLRect Local2Global(const TLRect& r) const override;
    TLRect Parent2Global(const TLRect& r) const override;
    TLRect Parent2Local(const TLRect& r) const override;
    TLRect Global2Local(const TLRect& r) const override;
    TLRect Global2Parent(const TLRect& r) const override;

    TLPoint Local2ParentP(TLPoint p) const override;
    TLPoint Local2GlobalP(TLPoint p) const override;
    TLPoint Parent2GlobalP(TLPoint p) const override;
    TLPoint Parent2LocalP(TLPoint p) const override;
    TLPoint Global2LocalP(TLPoint p) const override;
    TLPoint Global2ParentP(TLPoint p) const override;

    // All three give (width * zoom, height).
    TLSize Global2LocalS(TLSize s) const override;
    TLSize Parent2LocalS(TLSize s) const override;
    TLSize Global2ParentS(TLSize s) const override;

    TLCanvasRootAdapter* documentView() const override;
    // The whole view.
    void redraw() override;
    // The view's bounds.
    TLRect frameRect() const override;
    TLRect boundsRect() const override;
    // Stores nothing: only onFrameChanged() with the rectangle.
    void setFrameRect(const TLRect& r) override;
    TLCoordinatesAdapter* parent() const override { return nullptr; }
    void setParent(TLCoordinatesAdapter*) override {}

    // The canvas this root is, if it is one: asked by every bar for every
    // frame, so a virtual call rather than a cast.
    virtual UITLDrawableDocumentView* drawableDocumentView() { return nullptr; }
    virtual const UITLDrawableDocumentView* drawableDocumentView() const { return nullptr; }

    // Marks a rectangle of the view for redrawing.
    virtual void redrawRect(const TLRect& r) = 0;
    virtual void onFrameChanged(const TLRect&) {}

    double zoom() const { return m_zoom; }
    // A zoom that is not finite or not positive is refused.
    void setZoomFactor(double zoom);
    const TLCanvasMetrics& metrics() const { return m_metrics; }
    void setMetrics(const TLCanvasMetrics& metrics) { m_metrics = metrics; }
    const TLRect& viewBounds() const { return m_bounds; }
    void setViewBounds(const TLRect& bounds) { m_bounds = bounds; }

protected:
    // The plain map, for roots that shift it.
    TLRect documentToView(const TLRect& r) const;
    TLRect viewToDocument(const TLRect& r) const;
    TLPoint documentToViewP(TLPoint p) const;
    TLPoint viewToDocumentP(TLPoint p) const;

private:
    double m_zoom = 1.0;
    TLCanvasMetrics m_metrics;
    TLRect m_bounds;
};
