#pragma once

#include <optional>

#include "canvas/TLActionButtonCoordinates.h"
#include "canvas/TLTouchable.h"
#include "platform/TLNamedImage.h"

class IDrawingSurface;
class UITLDrawableDocumentView;

// The add-item or connect button at the right end of a hovered bar. Its
// frame is computed from the bar on every request, in view coordinates.
class UITLActionButton : public TLTouchable<TLActionButtonCoordinates> {
public:
    UITLActionButton(TLCoordinatesAdapter* parent, TLTouchableType type);

    // The image of a button of that type on that canvas: "floating_plus"
    // for an add-item button, "connector_icon" for a connect button.
    static std::optional<TLNamedImage> imageFor(const UITLDrawableDocumentView* view, TLTouchableType type);
    static TLSize imageSizeFor(const UITLDrawableDocumentView* view, TLTouchableType type);

    TLRect prepareFrame() const;
    void draw(IDrawingSurface& surface);

    TLTouchableType type() const override { return m_type; }
    ITouchable* findTouchableAtPoint(TLPoint point) override;
    ITouchable* findTouchableServiceAtPoint(TLPoint point) override;

    TLRect frameRect() const override { return prepareFrame(); }

private:
    TLTouchableType m_type;
    std::optional<TLNamedImage> m_image;
};
