/*
 * Paints the footnotes as numbered, coloured badges with titles beside them, wrapping to further
 * rows. drawRect fills the background and hands the document view's footnote list to drawNotes,
 * which looks up the bars in the items cache. A change of the footnotes cache calls the
 * needs-display handler, if one is set.
 */
#include "canvas/UITLFootenotesView.h"

#include <algorithm>

#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLItem.h"
#include "platform/IDrawingSurface.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLTextHelpers.h"

namespace {
const TLFont kTitleFont("HelveticaNeue", 11.0);
const TLFont kNumberFont("HelveticaNeue-Bold", 10.0);
constexpr double kMaxTitleWidth = 300.0;
}  // namespace

UITLFootenotesView::UITLFootenotesView(const TLRect& frame, UITLDrawableDocumentView* documentView)
    : m_frame(frame), m_documentView(documentView)
{
    if (m_documentView && m_documentView->services().notifications)
        m_cacheModified = m_documentView->services().notifications->addObserver(
            kNotificationFootnotesCacheModified, &m_documentView->_itemsCache(), [this](const TLNotification&) {
                // The handler is read when the notification arrives, so it can be set or replaced
                // after construction.
                if (m_needsDisplay)
                    m_needsDisplay();
            });
}

void UITLFootenotesView::drawRect(IDrawingSurface& surface, const TLRect& dirty)
{
    // The background fills just the dirty area, while the list is laid out over the full bounds,
    // so badge positions don't depend on what is being redrawn.
    surface.setFillColor(TLDrawColor::grey(241.0 / 255.0));
    surface.fillRect(dirty);
    if (m_documentView)
        drawNotes(surface, m_documentView->_itemsCache().footnotes(), bounds(), m_documentView);
}

void UITLFootenotesView::drawNotes(IDrawingSurface& surface, const std::vector<std::string>& notes, const TLRect& rect,
                                   const UITLDrawableDocumentView* documentView)
{
    if (!documentView)
        return;
    const ITextMeasurer* measurer = documentView->services().textMeasurer;
    double x = rect.x + 10.0;
    double y = rect.y + 10.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const auto bar = documentView->_itemsCache().cacheItemFind(notes[i]);
        // A footnote whose bar is gone has nothing to show.
        if (!bar || !bar->kernelItem())
            continue;
        // Numbers come from the list index, so a skipped entry leaves a gap: with the second of
        // three bars gone, #1 and #3 are drawn.
        const std::u16string label = TLTextHelpers::stringWithstring(std::string("#").append(std::to_string(i + 1)));
        const std::u16string title = TLTextHelpers::stringWithstring(bar->kernelItem()->getTitle());
        // Titles get at most 300 of width; without a measurer the width is 0.
        const double w =
            std::min(kMaxTitleWidth, measurer ? TLTextHelpers::findWidthForFont(*measurer, title, kTitleFont) : 0.0);
        TLRect badge(x, y, 20.0, 12.0);
        TLRect text(x + 23.0, y, w, 12.0);
        // In a 600-wide strip, a badge at x 300 with a 300-wide title would end at 623, so both
        // move to a new row 22 lower.
        if (badge.unionWith(text).maxX() > rect.width) {
            y += 22.0;
            x = rect.x + 10.0;
            badge = TLRect(x, y, 20.0, 12.0);
            text = TLRect(x + 23.0, y, w, 12.0);
        }
        surface.setFillColor(bar->color());
        surface.fillPath(TLPath::roundedRect(badge, 4.0, 4.0));
        surface.drawText(label, TLRect(badge.x, badge.y - 2.0, 20.0, 16.0),
                         TLTextStyle{kNumberFont, TLDrawColor::white(), TLTextAlignment::Center});
        surface.drawText(title, TLRect(text.x, text.y - 2.0, text.width, 16.0),
                         TLTextStyle{kTitleFont, TLDrawColor::grey(112.0 / 255.0), TLTextAlignment::Left});
        x = text.x + w + 10.0;
    }
}
