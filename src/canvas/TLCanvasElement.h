#pragma once

#include "canvas/TLCanvasMetrics.h"
#include "canvas/TLCoordinatesAdapter.h"
#include "canvas/TLRedrawInsets.h"

// A drawn element of the canvas that follows the one coordinate rule: its
// frame is kept in its parent's coordinates, and every conversion passes
// through the parent. An element without a parent returns every argument
// unchanged. The parent link does not own.
class TLCanvasElement : public TLCoordinatesAdapter {
public:
    explicit TLCanvasElement(TLCoordinatesAdapter* parent = nullptr, const TLRect& frame = {});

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

    TLSize Global2LocalS(TLSize s) const override;
    TLSize Parent2LocalS(TLSize s) const override;
    TLSize Global2ParentS(TLSize s) const override;

    TLCanvasRootAdapter* documentView() const override;
    // Marks globalFrame() grown by the redraw inset of the element's kind.
    void redraw() override;
    TLRect frameRect() const override { return m_frame; }
    TLRect boundsRect() const override;
    // Stores the frame, then onFrameChanged() with it.
    void setFrameRect(const TLRect& r) override;
    TLCoordinatesAdapter* parent() const override { return m_parent; }
    void setParent(TLCoordinatesAdapter* parent) override;

    // Lays out children after a frame change.
    virtual void onFrameChanged(const TLRect&) {}
    // Which row of the redraw table the element's redraw uses.
    virtual TLRedrawKind redrawKind() const = 0;
    // The frame in view coordinates, as hit tests and redraw use it.
    virtual TLRect globalFrame() const { return Parent2Global(frameRect()); }
    // Whether the point (view coordinates) lies in globalFrame().
    bool globalFrameContainsPoint(TLPoint p) const { return globalFrame().containsPoint(p); }

    // The metrics of the tree's root, or the defaults outside a tree.
    TLCanvasMetrics metrics() const;
    // The zoom of the tree's root, or 1 outside a tree.
    double zoom() const;

protected:
    // Stores a frame without calling onFrameChanged().
    void storeFrame(const TLRect& r) { m_frame = r; }
    // For a parent that goes away while the element outlives it.
    void clearParent() { m_parent = nullptr; }

private:
    TLCoordinatesAdapter* m_parent = nullptr;
    TLRect m_frame;
};
