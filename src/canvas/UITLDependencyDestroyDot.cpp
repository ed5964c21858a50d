/*
 * Keeps a small image button centred on its connector's frame. Position, drawing and hit testing
 * all derive from the connector, so the dot holds no geometry of its own.
 */
#include "canvas/UITLDependencyDestroyDot.h"

#include "canvas/UITLDependencyView.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "platform/IDrawingSurface.h"
#include "platform/IImageCatalogue.h"

UITLDependencyDestroyDot::UITLDependencyDestroyDot(UITLDependencyView* connector)
    : TLTouchable<TLCanvasElement>(connector), m_connector(connector)
{
}

void UITLDependencyDestroyDot::setParent(TLCoordinatesAdapter* parent)
{
    // A null parent is ignored, so the dot keeps the link it needs to convert coordinates and find
    // the canvas.
    if (parent)
        TLTouchable<TLCanvasElement>::setParent(parent);
}

TLRect UITLDependencyDestroyDot::frameRect() const
{
    if (!m_connector)
        return {};
    const TLRect c = m_connector->globalFrame();
    // A connector frame from (100, 50) to (200, 80) has its centre at (150, 65), so the dot's
    // corner is (142, 57) in view coordinates, then converted to the parent's.
    return Global2Parent(TLRect(c.midX() - kSide / 2.0, c.midY() - kSide / 2.0, kSide, kSide));
}

void UITLDependencyDestroyDot::draw(IDrawingSurface& surface)
{
    const auto* view = UITLDrawableDocumentView::from(documentView());
    const IImageCatalogue* images = view ? view->services().images : nullptr;
    if (!images)
        return;
    if (const auto image = images->imageNamed(kImageName))
        surface.drawImage(*image, globalFrame());
}

ITouchable* UITLDependencyDestroyDot::findTouchableAtPoint(TLPoint point)
{
    return globalFrame().containsPoint(point) ? this : nullptr;
}
