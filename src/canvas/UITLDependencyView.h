#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "canvas/TLCanvasElement.h"
#include "canvas/TLTouchable.h"
#include "platform/TLDrawColor.h"
#include "platform/TLPath.h"

class IDrawingSurface;
class TLItem;
class UITLDependencyDestroyDot;
class UITLDrawableDocumentView;
class UITLItemView;

// One dependency drawn from the right end of its source bar to the left end
// of the dependent bar. Everything is computed from the two bars when
// asked; a connector whose bar is gone has no geometry and draws nothing.
class UITLDependencyView : public TLTouchable<TLCanvasElement> {
public:
    static constexpr double kArcRadius = 9.0;
    // Ends reach this far into the bars; also the loop-back's offset.
    static constexpr double kEndInset = 12.5;
    static constexpr double kHoverWidth = 10.0;
    static constexpr double kLineWidth = 2.0;
    // How far above and below its two bars' lines a connector can paint:
    // half the hover band or the dot, the loop-back's inset and a margin.
    static constexpr double kReachPad = (kHoverWidth / 2.0 > 4.5 ? kHoverWidth / 2.0 : 4.5) + kEndInset + 5.0;

    UITLDependencyView(TLCoordinatesAdapter* parent, const std::shared_ptr<UITLItemView>& fromItem,
                       const std::shared_ptr<UITLItemView>& toItem);
    ~UITLDependencyView() override;

    std::shared_ptr<UITLItemView> fromItem() const { return m_fromItem.lock(); }
    std::shared_ptr<UITLItemView> toItem() const { return m_toItem.lock(); }
    // False, with the points untouched, when a bar is gone.
    bool reparefromPoint(TLPoint& from, TLPoint& to) const;
    // View coordinates; empty when a bar is gone.
    TLPath geometryPath() const;
    // The line from a source end to a destination end: straight on one line
    // of bars, else an elbow or a loop back with arcs of radius 9.
    static TLPath pathBetween(TLPoint from, TLPoint to, bool sameLine);
    TLDrawColor color() const;

    void draw(IDrawingSurface& surface);
    void drawServiceLayer(IDrawingSurface& surface);
    bool mouseMoved(TLPoint point);
    bool destroyConnectionVisible() const { return m_destroyConnectionVisible; }
    UITLDependencyDestroyDot* destroyDot() const { return m_destroyDot.get(); }
    // The area the hover band and the drawing can reach, view coordinates.
    TLRect hoverBounds() const;

    const std::string& getID() const { return m_id; }
    static std::string makeIDFromItem(const TLItem* fromItem, const TLItem* toItem);
    static TLRect normalizeRectBetween(TLPoint a, TLPoint b);

    TLRect frameRect() const override;
    void setFrameRect(const TLRect&) override {}
    void setParent(TLCoordinatesAdapter* parent) override;
    void redraw() override;
    // The area redraw() marks: every pixel the connector paints.
    TLRect redrawArea() const;

    TLTouchableType type() const override { return TLTouchableType::Connector; }
    TLRedrawKind redrawKind() const override { return TLRedrawKind::Connector; }
    ITouchable* findTouchableAtPoint(TLPoint point) override;
    ITouchable* findTouchableServiceAtPoint(TLPoint point) override;

private:
    static TLRect hoverBoundsBetween(TLPoint from, TLPoint to);
    // Brings the lines' vertical extent up to date; false when a bar or its
    // line is gone.
    bool readSpan() const;
    bool bandContains(TLPoint point) const;
    // A quick area that holds hoverBounds(), from the dates and the lines
    // alone: drawing and hover ask it of every connector. Empty when it
    // cannot meet `within`.
    TLRect reachBounds(const TLRect* within) const;

    bool m_destroyConnectionVisible = false;
    std::weak_ptr<UITLItemView> m_fromItem;
    std::weak_ptr<UITLItemView> m_toItem;
    std::unique_ptr<UITLDependencyDestroyDot> m_destroyDot;
    std::string m_id;
    // The same bars and the canvas, read only while the weak links live.
    const UITLItemView* m_from;
    const UITLItemView* m_to;
    const UITLDrawableDocumentView* m_view;
    // The lines' vertical extent, kept for one layout generation.
    mutable uint64_t m_spanGeneration = ~uint64_t{0};
    mutable const TLCoordinatesAdapter* m_spanLines[2] = {nullptr, nullptr};
    mutable double m_spanTop = 0.0;
    mutable double m_spanBottom = 0.0;
};
