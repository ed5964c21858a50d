#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "canvas/TLGridCoordinates.h"
#include "canvas/TLGridDimension.h"
#include "platform/TLPath.h"

class IClock;
class IDrawingSurface;
class TLDocument;
class UITLPeriodView;

// The time scale of the canvas: one header cell per period of the current
// dimension from the document start's period to the document finish's, the
// nodes on the period and sub-period boundaries joined by the timeline, the
// alternating stripes below the header row, the frame of the dated area
// and the column of today.
//
// Its parent is the canvas view (the root of the drawn tree), which sets
// the grid's frame to its own bounds, so that the grid's coordinates are
// document coordinates. Period arithmetic is UTC on full 64-bit dates
// (seconds since 1970).
class UITLGridView : public TLGridCoordinates {
public:
    // Builds the day cells at once: the document must hold its dates.
    // Neither the parent nor the document is owned.
    UITLGridView(TLCoordinatesAdapter* parent, TLDocument* document);
    ~UITLGridView() override;
    UITLGridView(const UITLGridView&) = delete;
    UITLGridView& operator=(const UITLGridView&) = delete;

    // Start of the period of that dimension holding the date; the date
    // itself for an unknown dimension.
    static int64_t normalizeDate(int64_t date, TLGridDimension dimension);
    // Upper bound of one period's length in seconds; 1 for an unknown
    // dimension.
    static int32_t multiplierForDimension(TLGridDimension dimension);
    // Start of the next (positive) or previous period; the date's period
    // start for an unknown dimension. Near the ends of the 64-bit range,
    // where no such period exists, the result saturates and may equal the
    // date's own period start.
    static int64_t incrementPeriod(int64_t date, TLGridDimension dimension, bool positive);
    // How many sub-periods of the minor dimension the period holds, rounded
    // up.
    static int32_t numberOfMinorPeriods(int64_t date, TLGridDimension dimension, TLGridDimension minorDimension);

    TLDocument* kernelDocument() const { return m_document; }

    // A new unit rebuilds every cell; the current one changes nothing.
    void setGridDimension(TLGridDimension dimension);
    TLGridDimension currentGridDimension() const { return m_gridDimension; }

    // Appends a cell for each period from the document start's on.
    void setupGrid();
    // Brings the cells in line with the document dates after they changed:
    // afterwards they are exactly the periods from the start's to the
    // finish's, as a fresh build gives.
    void updateGrid();
    // Moves the document finish to the last day of its period.
    void roundLastPeriod();
    void cleanPeriods();
    // A new cell for the period holding the date, appended for index -1 (or
    // any index outside the list) or inserted at the index.
    UITLPeriodView* pushPeriod(int64_t date, int32_t index);
    const std::deque<std::unique_ptr<UITLPeriodView>>& periodViews() const { return m_periodViews; }

    // Header cells, frame, stripes, timeline and nodes, in view coordinates.
    // With a dirty rectangle, cells, stripes and nodes that do not meet it are
    // left out; what is drawn inside it is the same.
    void draw(IDrawingSurface& surface, const TLRect* dirty = nullptr);
    // The column of the day holding `now` (seconds since 1970), also
    // without cells.
    void drawTodayLine(IDrawingSurface& surface, int64_t now);
    void drawTodayLine(IDrawingSurface& surface, const IClock& clock);

    // Unzoomed x of a date in the grid: ItemPeriodWidth per day from the
    // document start.
    float dateToOffset(int64_t date) const;

    // Centres of the first and of the latest node of the last draw.
    TLPoint firstNodeCenter() const { return m_firstNodeCenter; }
    TLPoint lastNodeCenter() const { return m_lastNodeCenter; }

private:
    void initDrawingContext();
    void cleanContext();
    TLGridDimension preparePeriod(const UITLPeriodView& period) const;
    bool applyPeriod(int64_t date, bool isMajor);
    bool meetsDirty(const TLRect& rect) const;
    bool drawCircleWithDate(int64_t date, TLPath& bezier, bool isMajor);

    TLDocument* m_document = nullptr;
    std::deque<std::unique_ptr<UITLPeriodView>> m_periodViews;
    TLGridDimension m_gridDimension = static_cast<TLGridDimension>(0);

    // State of one draw.
    std::optional<TLPath> m_bpMajor;
    std::optional<TLPath> m_bpMinor;
    std::optional<TLPath> m_bpGrid;
    std::optional<TLPath> m_bpGrid2nd;
    bool m_bPeriodFirstDrawing = false;
    std::optional<TLRect> m_dirty;
    TLPoint m_firstNodeCenter;
    TLPoint m_lastNodeCenter;
    int32_t m_periodNumber = 0;
};
