#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/TLObserverToken.h"
#include "platform/TLRect.h"

class IDrawingSurface;
class ITextMeasurer;
class UITLDrawableDocumentView;

// The strip at the bottom of the scroll container that lists the footnotes:
// each number of a narrow bar's badge with the item's title.
class UITLFootenotesView {
public:
    UITLFootenotesView(const TLRect& frame, UITLDrawableDocumentView* documentView);

    // Called when the strip should be drawn again.
    void setNeedsDisplayHandler(std::function<void()> handler) { m_needsDisplay = std::move(handler); }
    TLRect frame() const { return m_frame; }
    void setFrame(const TLRect& frame) { m_frame = frame; }
    TLRect bounds() const { return TLRect(0, 0, m_frame.width, m_frame.height); }

    void drawRect(IDrawingSurface& surface, const TLRect& dirty);
    // Draws a footnote list into a rectangle; also the printed footnotes page.
    static void drawNotes(IDrawingSurface& surface, const std::vector<std::string>& notes, const TLRect& rect,
                          const UITLDrawableDocumentView* documentView);

private:
    TLRect m_frame;
    UITLDrawableDocumentView* m_documentView;
    std::function<void()> m_needsDisplay;
    TLObserverToken m_cacheModified;
};
