/*
 * Applies the plain root's conversion together with a shift by the current page's top, so that
 * each printed page starts at the top of its paper. The outward methods share one formula and the
 * inward ones its inverse.
 */
#include "canvas/TLPrintingRootAdapter.h"

namespace {
// A negative amount moves down, which is how the inward conversions use it.
TLRect up(TLRect r, double by) { return r.offsetBy(0, -by); }
TLPoint up(TLPoint p, double by) { return {p.x, p.y - by}; }
}  // namespace

TLRect TLPrintingRootAdapter::Local2Parent(const TLRect& r) const { return up(documentToView(r), shift()); }
TLRect TLPrintingRootAdapter::Local2Global(const TLRect& r) const { return up(documentToView(r), shift()); }
TLRect TLPrintingRootAdapter::Parent2Global(const TLRect& r) const { return up(documentToView(r), shift()); }
// The shift is in view units, so it is undone before the conversion to document units. With a page
// top of 800, view y 850 prints at 50 and comes back as 850.
TLRect TLPrintingRootAdapter::Parent2Local(const TLRect& r) const { return viewToDocument(up(r, -shift())); }
TLRect TLPrintingRootAdapter::Global2Local(const TLRect& r) const { return viewToDocument(up(r, -shift())); }
TLRect TLPrintingRootAdapter::Global2Parent(const TLRect& r) const { return viewToDocument(up(r, -shift())); }

TLPoint TLPrintingRootAdapter::Local2ParentP(TLPoint p) const { return up(documentToViewP(p), shift()); }
TLPoint TLPrintingRootAdapter::Local2GlobalP(TLPoint p) const { return up(documentToViewP(p), shift()); }
TLPoint TLPrintingRootAdapter::Parent2GlobalP(TLPoint p) const { return up(documentToViewP(p), shift()); }
TLPoint TLPrintingRootAdapter::Parent2LocalP(TLPoint p) const { return viewToDocumentP(up(p, -shift())); }
TLPoint TLPrintingRootAdapter::Global2LocalP(TLPoint p) const { return viewToDocumentP(up(p, -shift())); }
TLPoint TLPrintingRootAdapter::Global2ParentP(TLPoint p) const { return viewToDocumentP(up(p, -shift())); }
