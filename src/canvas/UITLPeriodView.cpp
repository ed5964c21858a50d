/*
 * Computes the place and caption of one time scale cell from two dates. The date fixes the period
 * and thereby the right edge; the visible date, which may lie later, fixes the left edge and the
 * caption. The document start and the style are fetched through the grid on each call, so nothing
 * has to be refreshed here when they change.
 */
#include "canvas/UITLPeriodView.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLGridView.h"
#include "kernel/TLDocument.h"
#include "kernel/TLStyle.h"
#include "platform/IDrawingSurface.h"
#include "platform/TLTextHelpers.h"

namespace {

// Captions were sized for a 32-byte buffer.
constexpr std::size_t kMaxCaptionBytes = 31;
constexpr int64_t kSecondsPerDay = 86400;
constexpr double kCaptionTop = 10.0;
constexpr double kCaptionHeight = 21.0;
constexpr double kCaptionFontSize = 13.0;

// Formats with the classic "C" locale's time facet, so that the day and
// month abbreviations stay English after the application has switched the
// C library to the user's locale.
std::string formatTime(const std::tm& tm, const char* format)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&tm, format);
    std::string text = out.str();
    if (text.size() > kMaxCaptionBytes)
        text.resize(kMaxCaptionBytes);
    return text;
}

}  // namespace

std::string UITLPeriodView::captionForDate(int64_t visibleDate, TLGridDimension dimension)
{
    const std::time_t t = static_cast<std::time_t>(visibleDate);
    std::tm tm{};
    // The date is split in UTC, so neither time zone nor daylight saving shifts the day shown. The
    // call fails when the year does not fit, and the caption is then empty.
    if (gmtime_r(&t, &tm) == nullptr)
        return {};
    switch (dimension) {
    case TLGridDimensionDay:
        return formatTime(tm, "%a, %d.%m.%Y");
    case TLGridDimensionMonth:
        return formatTime(tm, "%b %Y");
    case TLGridDimensionQuarter:
        // The time formats have no quarter field, so the number is worked into the format itself:
        // December has tm_mon 11, and 11 / 3 + 1 gives "Q4 %Y".
        return formatTime(tm, std::string("Q").append(std::to_string(tm.tm_mon / 3 + 1)).append(" %Y").c_str());
    case TLGridDimensionYear:
        return formatTime(tm, "%Y");
    }
    return {};
}

UITLPeriodView::UITLPeriodView(UITLGridView* parent, TLGridDimension dimension)
    : TLCanvasElement(parent), m_grid(parent), m_dimension(dimension)
{
}

void UITLPeriodView::setParent(TLCoordinatesAdapter* parent)
{
    // A parent that is not a grid, null included, is ignored, which keeps m_grid and the base
    // class's parent pointing at the same object.
    if (auto* grid = dynamic_cast<UITLGridView*>(parent)) {
        TLCanvasElement::setParent(grid);
        m_grid = grid;
    }
}

void UITLPeriodView::setDate(int64_t date, bool normalize)
{
    m_date = normalize ? UITLGridView::normalizeDate(date, m_dimension) : date;
    // This overwrites an earlier visible date, so setVisibleDate has to come after setDate.
    m_visibleDate = m_date;
}

int32_t UITLPeriodView::offsetFromDocStartInDays() const
{
    const TLDocument* document = m_grid ? m_grid->kernelDocument() : nullptr;
    const int64_t start = document ? document->getStartDate() : 0;
    const double days = static_cast<double>(m_visibleDate - start) / kSecondsPerDay;
    // Rounding goes down rather than toward zero: a visible date 12 hours before the document
    // start gives -1, not 0.
    return static_cast<int32_t>(std::floor(static_cast<float>(days)));
}

TLRect UITLPeriodView::frameRect() const
{
    const TLCanvasMetrics m = metrics();
    const TLDocument* document = m_grid ? m_grid->kernelDocument() : nullptr;
    const int64_t start = document ? document->getStartDate() : 0;
    const int64_t shown = std::max(m_visibleDate, start);
    // The end is counted from m_date and not from the shown date. For December 2015 in a document
    // starting on 17 December, the cell begins at x 0 and is 15 days wide, up to 1 January.
    const int64_t next = UITLGridView::incrementPeriod(m_date, m_dimension, true);
    const double x = m.itemPeriodWidth * static_cast<double>((shown - start) / kSecondsPerDay);
    // A period that ends before the document start gets width 0 instead of a negative one.
    const double wholeDays = static_cast<double>(std::max<int64_t>(0, (next - shown) / kSecondsPerDay));
    return {x, 0.0, m.itemPeriodWidth * wholeDays, m.gridPeriodHeight};
}

void UITLPeriodView::draw(IDrawingSurface& surface, const TLRect* rect)
{
    const TLDocument* document = m_grid ? m_grid->kernelDocument() : nullptr;
    if (!document || !document->getStyle())
        return;
    const TLStyle& style = *document->getStyle();
    const TLRect box = rect ? *rect : Parent2Global(frameRect());

    surface.saveState();
    // Copy replaces what lies beneath instead of blending with it, so a translucent background
    // does not mix with earlier drawing. The state is restored before the caption, which must
    // blend normally.
    surface.setCompositionMode(TLCompositionMode::Copy);
    surface.setFillColor(TLDrawingHelpers::colorWithTLColor(style.periodBackground()));
    surface.fillRect(box);
    surface.restoreState();

    TLTextStyle text;
    text.font = TLFont::fontWithName("HelveticaNeue-Medium", kCaptionFontSize);
    text.color = TLDrawingHelpers::colorWithTLColor(style.colorPeriodTitle());
    text.alignment = TLTextAlignment::Center;
    text.lineBreak = TLLineBreak::WordWrap;
    surface.drawText(TLTextHelpers::stringWithstring(caption()), {box.x, box.y + kCaptionTop, box.width, kCaptionHeight},
                     text);
}
