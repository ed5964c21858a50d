#pragma once

#include <cstdint>
#include <string>

#include "canvas/TLCanvasElement.h"
#include "canvas/TLGridDimension.h"

class IDrawingSurface;
class UITLGridView;

// One header cell of the time scale: a day, month, quarter or year, drawn
// as a box along the top of the dated area with its caption. The grid owns
// the cells and decides where each is drawn; a cell's frame is computed
// from its dates, in the grid's (document) coordinates.
class UITLPeriodView : public TLCanvasElement {
public:
    UITLPeriodView(UITLGridView* parent, TLGridDimension dimension);

    TLGridDimension dimension() const { return m_dimension; }

    // The date, or with normalize its period start; the visible date
    // follows.
    void setDate(int64_t date, bool normalize);
    int64_t date() const { return m_date; }
    // The first date the cell shows and its caption is made from.
    void setVisibleDate(int64_t date) { m_visibleDate = date; }
    int64_t visibleDate() const { return m_visibleDate; }

    // Whole days from the document start to the visible date, rounded down.
    int32_t offsetFromDocStartInDays() const;

    // Fills the rectangle (view coordinates; without one the cell's own
    // frame) and draws the caption centred in it.
    void draw(IDrawingSurface& surface, const TLRect* rect = nullptr);

    // From the later of the visible date and the document start to the next
    // period's start, GridPeriodHeight high at the top of the grid.
    TLRect frameRect() const override;
    // The frame is computed; nothing is stored.
    void setFrameRect(const TLRect&) override {}
    void setParent(TLCoordinatesAdapter* parent) override;
    TLRedrawKind redrawKind() const override { return TLRedrawKind::PeriodCell; }

    std::string caption() const { return captionForDate(m_visibleDate, m_dimension); }
    // The caption for a visible date, in English whatever the process
    // locale: "Thu, 17.12.2015", "Dec 2015", "Q4 2015" or "2015". Empty
    // for a dimension without periods or a date beyond the C library's
    // calendar.
    static std::string captionForDate(int64_t visibleDate, TLGridDimension dimension);

private:
    UITLGridView* m_grid = nullptr;
    int64_t m_date = 0;
    int64_t m_visibleDate = 0;
    TLGridDimension m_dimension;
};
