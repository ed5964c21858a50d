/*
 * Places and draws a bar's resize handle. The constructor stores a frame the size of the image,
 * halfway down the bar; prepareFrame then derives the view rectangle that both drawing and hit
 * testing use, so the handle is hit where it is painted.
 */
#include "canvas/UITLResizeDot.h"

#include "canvas/UITLDrawableDocumentView.h"
#include "platform/IDrawingSurface.h"
#include "platform/IImageCatalogue.h"

UITLResizeDot::UITLResizeDot(TLCoordinatesAdapter* parent, bool isLeft)
    : TLTouchable<TLCanvasElement>(parent), m_isLeft(isLeft)
{
    const UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    if (view && view->services().images)
        m_image = view->services().images->imageNamed("resize");
    const TLSize size = m_image ? m_image->size : TLSize();
    const double barHeight = this->parent() ? this->parent()->frameRect().height : 0.0;
    storeFrame(TLRect(0.0, barHeight / 2.0 - size.height / 2.0, size.width, size.height));
}

TLRect UITLResizeDot::prepareFrame() const
{
    const TLRect frame = frameRect();
    TLRect r = Parent2Global(frame);
    // The image keeps its own size, whatever the conversion made of it.
    r.width = frame.width;
    r.height = frame.height;
    if (m_isLeft) {
        r.x += 5.0;
    } else {
        const TLCoordinatesAdapter* bar = parent();
        const double barWidth = bar ? bar->Parent2Global(bar->frameRect()).width : 0.0;
        // The handle ends 7 units inside the bar's right end: with a bar 100 wide in the view and
        // a handle 8 wide, x moves by 85.
        r.x += barWidth - frame.width - 7.0;
    }
    return r;
}

void UITLResizeDot::draw(IDrawingSurface& surface)
{
    if (m_image)
        surface.drawImage(*m_image, prepareFrame());
}

ITouchable* UITLResizeDot::findTouchableAtPoint(TLPoint point)
{
    return prepareFrame().containsPoint(point) ? this : nullptr;
}

ITouchable* UITLResizeDot::findTouchableServiceAtPoint(TLPoint point)
{
    return findTouchableAtPoint(point);
}
