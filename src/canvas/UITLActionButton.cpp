/*
 * Places, paints and hit-tests a button that hangs on its parent bar. The image is looked up once,
 * on construction, and its size drives prepareFrame(), on which drawing and both hit tests rely.
 * The button therefore follows its bar without being told of moves.
 */
#include "canvas/UITLActionButton.h"

#include "canvas/UITLDrawableDocumentView.h"
#include "platform/IDrawingSurface.h"
#include "platform/IImageCatalogue.h"

UITLActionButton::UITLActionButton(TLCoordinatesAdapter* parent, TLTouchableType type)
    : TLTouchable<TLActionButtonCoordinates>(parent), m_type(type)
{
    // The canvas and its image catalogue must be reachable by now; otherwise the button stays
    // without an image and draw() does nothing.
    m_image = imageFor(UITLDrawableDocumentView::from(documentView()), type);
}

std::optional<TLNamedImage> UITLActionButton::imageFor(const UITLDrawableDocumentView* view, TLTouchableType type)
{
    if (!view || !view->services().images)
        return std::nullopt;
    if (type == TLTouchableType::AddItemButton)
        return view->services().images->imageNamed("floating_plus");
    if (type == TLTouchableType::ConnectButton)
        return view->services().images->imageNamed("connector_icon");
    return std::nullopt;
}

TLSize UITLActionButton::imageSizeFor(const UITLDrawableDocumentView* view, TLTouchableType type)
{
    const auto image = imageFor(view, type);
    return image ? image->size : TLSize();
}

TLRect UITLActionButton::prepareFrame() const
{
    const TLSize size = m_image ? m_image->size : TLSize();
    const TLCoordinatesAdapter* bar = parent();
    if (!bar)
        return TLRect(TLPoint(), size);
    // For a bar at (100, 40) sized 200 by 24 and a 16 by 16 image, the add button lands at (284,
    // 35) and the connect button at (284, 53): right edges aligned, 5 points above and below the
    // bar.
    const TLRect b = bar->Parent2Global(bar->frameRect());
    double y = b.y;
    if (m_type == TLTouchableType::AddItemButton)
        y = b.y - 5.0;
    else if (m_type == TLTouchableType::ConnectButton)
        y = b.y + b.height - size.height + 5.0;
    return TLRect(b.x + b.width - size.width, y, size.width, size.height);
}

void UITLActionButton::draw(IDrawingSurface& surface)
{
    if (m_image)
        surface.drawImage(*m_image, prepareFrame());
}

ITouchable* UITLActionButton::findTouchableAtPoint(TLPoint point)
{
    return prepareFrame().containsPoint(point) ? this : nullptr;
}

ITouchable* UITLActionButton::findTouchableServiceAtPoint(TLPoint point)
{
    return findTouchableAtPoint(point);
}
