/*
 * Maps between document space and view space at the top of the element tree. Parent and global
 * space are the same here, so the outward conversions share one map and the inward ones share its
 * inverse; chaining two outward calls would apply zoom and margins twice. Zoom and metrics are
 * read at each call, so a change affects the next conversion at once.
 */
#include "canvas/TLCanvasRootAdapter.h"

#include <cmath>

TLRect TLCanvasRootAdapter::documentToView(const TLRect& r) const
{
    // At zoom 2 with default metrics, x 300 becomes 150 + 153 + 10 = 313 and width 150 becomes 75.
    return {r.x / m_zoom + m_metrics.titleWidth + m_metrics.projectHMargin, r.y + m_metrics.gridPeriodVMargin,
            r.width / m_zoom, r.height};
}

TLRect TLCanvasRootAdapter::viewToDocument(const TLRect& r) const
{
    // The margins come off before the zoom is applied, because they are not zoomed: 313 goes back
    // to 150 * 2 = 300.
    return {(r.x - m_metrics.titleWidth - m_metrics.projectHMargin) * m_zoom, r.y - m_metrics.gridPeriodVMargin,
            r.width * m_zoom, r.height};
}

TLPoint TLCanvasRootAdapter::documentToViewP(TLPoint p) const
{
    return {p.x / m_zoom + m_metrics.titleWidth + m_metrics.projectHMargin, p.y + m_metrics.gridPeriodVMargin};
}

TLPoint TLCanvasRootAdapter::viewToDocumentP(TLPoint p) const
{
    return {(p.x - m_metrics.titleWidth - m_metrics.projectHMargin) * m_zoom, p.y - m_metrics.gridPeriodVMargin};
}

TLRect TLCanvasRootAdapter::Local2Parent(const TLRect& r) const { return documentToView(r); }
TLRect TLCanvasRootAdapter::Local2Global(const TLRect& r) const { return documentToView(r); }
TLRect TLCanvasRootAdapter::Parent2Global(const TLRect& r) const { return documentToView(r); }
TLRect TLCanvasRootAdapter::Parent2Local(const TLRect& r) const { return viewToDocument(r); }
TLRect TLCanvasRootAdapter::Global2Local(const TLRect& r) const { return viewToDocument(r); }
TLRect TLCanvasRootAdapter::Global2Parent(const TLRect& r) const { return viewToDocument(r); }

TLPoint TLCanvasRootAdapter::Local2ParentP(TLPoint p) const { return documentToViewP(p); }
TLPoint TLCanvasRootAdapter::Local2GlobalP(TLPoint p) const { return documentToViewP(p); }
TLPoint TLCanvasRootAdapter::Parent2GlobalP(TLPoint p) const { return documentToViewP(p); }
TLPoint TLCanvasRootAdapter::Parent2LocalP(TLPoint p) const { return viewToDocumentP(p); }
TLPoint TLCanvasRootAdapter::Global2LocalP(TLPoint p) const { return viewToDocumentP(p); }
TLPoint TLCanvasRootAdapter::Global2ParentP(TLPoint p) const { return viewToDocumentP(p); }

// A size has no origin, so the margins play no part.
TLSize TLCanvasRootAdapter::Global2LocalS(TLSize s) const { return {s.width * m_zoom, s.height}; }
TLSize TLCanvasRootAdapter::Parent2LocalS(TLSize s) const { return {s.width * m_zoom, s.height}; }
TLSize TLCanvasRootAdapter::Global2ParentS(TLSize s) const { return {s.width * m_zoom, s.height}; }

TLCanvasRootAdapter* TLCanvasRootAdapter::documentView() const
{
    // Lets a const element reach a root that it can ask to redraw.
    return const_cast<TLCanvasRootAdapter*>(this);
}

// The bounds are already in view coordinates and need no conversion.
void TLCanvasRootAdapter::redraw() { redrawRect(m_bounds); }

TLRect TLCanvasRootAdapter::frameRect() const { return m_bounds; }

TLRect TLCanvasRootAdapter::boundsRect() const { return {0, 0, m_bounds.width, m_bounds.height}; }

// frameRect() keeps returning the old bounds until setViewBounds() is called.
void TLCanvasRootAdapter::setFrameRect(const TLRect& r) { onFrameChanged(r); }

void TLCanvasRootAdapter::setZoomFactor(double zoom)
{
    // A refused value leaves the previous zoom in force, so m_zoom stays usable as a divisor.
    if (std::isfinite(zoom) && zoom > 0.0)
        m_zoom = zoom;
}
