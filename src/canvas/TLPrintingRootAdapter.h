#pragma once

#include <optional>

#include "canvas/TLCanvasRootAdapter.h"

// The root of a printed document: while a page is being drawn, everything
// converted towards view coordinates moves up by the page's top and
// everything converted inwards moves down by it, so rows of later pages
// are drawn on the paper. Without a current page it is the plain root.
class TLPrintingRootAdapter : public TLCanvasRootAdapter {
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

    // The y of the current page's rectangle, or none between pages.
    std::optional<double> currentPageTop() const { return m_pageTop; }
    void setCurrentPageTop(std::optional<double> top) { m_pageTop = top; }

private:
    double shift() const { return m_pageTop.value_or(0.0); }

    std::optional<double> m_pageTop;
};
