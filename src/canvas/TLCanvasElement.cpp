/*
 * Converts rectangles, points and sizes along the parent chain. A long conversion is one shift by
 * the frame's origin plus a recursive call on the parent: outward the shift comes first, inward it
 * comes last. The recursion ends at the root adapter, which applies zoom and margins. Redraw,
 * metrics and zoom reach that root through the same chain.
 */
#include "canvas/TLCanvasElement.h"

#include "canvas/TLCanvasRootAdapter.h"

TLCanvasElement::TLCanvasElement(TLCoordinatesAdapter* parent, const TLRect& frame) : m_parent(parent), m_frame(frame)
{
}

TLRect TLCanvasElement::Local2Parent(const TLRect& r) const
{
    if (!parent())
        return r;
    const TLRect f = frameRect();
    return {r.x + f.x, r.y + f.y, r.width, r.height};
}

TLRect TLCanvasElement::Parent2Local(const TLRect& r) const
{
    if (!parent())
        return r;
    const TLRect f = frameRect();
    return {r.x - f.x, r.y - f.y, r.width, r.height};
}

TLRect TLCanvasElement::Parent2Global(const TLRect& r) const
{
    if (!parent())
        return r;
    // The parent's local space is this element's parent space, so the parent's own Local2Global()
    // covers the rest of the way.
    return parent()->Local2Global(r);
}

TLRect TLCanvasElement::Global2Parent(const TLRect& r) const
{
    if (!parent())
        return r;
    return parent()->Global2Local(r);
}

TLRect TLCanvasElement::Local2Global(const TLRect& r) const
{
    if (!parent())
        return r;
    // For example, local x 5 in an element at x 30, whose parent sits at x 100 under the root,
    // becomes 35, then 135, and the root maps that to the view.
    return Parent2Global(Local2Parent(r));
}

TLRect TLCanvasElement::Global2Local(const TLRect& r) const
{
    if (!parent())
        return r;
    // The ancestors are undone before this element's own offset, the reverse of Local2Global().
    return Parent2Local(Global2Parent(r));
}

TLPoint TLCanvasElement::Local2ParentP(TLPoint p) const
{
    if (!parent())
        return p;
    const TLRect f = frameRect();
    return {p.x + f.x, p.y + f.y};
}

TLPoint TLCanvasElement::Parent2LocalP(TLPoint p) const
{
    if (!parent())
        return p;
    const TLRect f = frameRect();
    return {p.x - f.x, p.y - f.y};
}

TLPoint TLCanvasElement::Parent2GlobalP(TLPoint p) const
{
    if (!parent())
        return p;
    return parent()->Local2GlobalP(p);
}

TLPoint TLCanvasElement::Global2ParentP(TLPoint p) const
{
    if (!parent())
        return p;
    return parent()->Global2LocalP(p);
}

TLPoint TLCanvasElement::Local2GlobalP(TLPoint p) const
{
    if (!parent())
        return p;
    return Parent2GlobalP(Local2ParentP(p));
}

TLPoint TLCanvasElement::Global2LocalP(TLPoint p) const
{
    if (!parent())
        return p;
    return Parent2LocalP(Global2ParentP(p));
}

TLSize TLCanvasElement::Global2ParentS(TLSize s) const
{
    if (!parent())
        return s;
    return parent()->Global2LocalS(s);
}

TLSize TLCanvasElement::Parent2LocalS(TLSize s) const
{
    // Frames only shift and never scale, so a size changes only at the root, which
    // Global2ParentS() reaches.
    return s;
}

TLSize TLCanvasElement::Global2LocalS(TLSize s) const
{
    if (!parent())
        return s;
    return Parent2LocalS(Global2ParentS(s));
}

TLCanvasRootAdapter* TLCanvasElement::documentView() const
{
    return parent() ? parent()->documentView() : nullptr;
}

void TLCanvasElement::redraw()
{
    TLCanvasRootAdapter* root = documentView();
    if (!root)
        return;
    const TLSize inset = TLRedrawInsets::insetFor(redrawKind());
    // A negative inset grows the rectangle on every side.
    root->redrawRect(globalFrame().insetBy(-inset.width, -inset.height));
}

TLRect TLCanvasElement::boundsRect() const
{
    const TLRect f = frameRect();
    return {0, 0, f.width, f.height};
}

void TLCanvasElement::setFrameRect(const TLRect& r)
{
    // Stored before the call, so an onFrameChanged() that reads frameRect() sees the new frame.
    m_frame = r;
    onFrameChanged(r);
}

void TLCanvasElement::setParent(TLCoordinatesAdapter* parent)
{
    // Null is ignored here; clearParent() is what detaches an element.
    if (parent)
        m_parent = parent;
}

TLCanvasMetrics TLCanvasElement::metrics() const
{
    const TLCanvasRootAdapter* root = documentView();
    return root ? root->metrics() : TLCanvasMetrics{};
}

double TLCanvasElement::zoom() const
{
    const TLCanvasRootAdapter* root = documentView();
    return root ? root->zoom() : 1.0;
}
