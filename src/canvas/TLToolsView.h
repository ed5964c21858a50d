#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "canvas/TLOpacityFade.h"
#include "canvas/TLToolsButton.h"
#include "platform/IScheduler.h"
#include "platform/TLLifetime.h"
#include "platform/TLRect.h"

class IDrawingSurface;
class UITLFullScreenDocumentView;

// The floating tools of the presentation: a white pill with zoom in, zoom
// out, fit and close, and a small minimize button at its upper left. It
// fades in when shown, fades out 3 seconds after the pointer last moved
// outside it, and leaves its container once faded out. Its own coordinates
// are y down, origin at its top left.
class TLToolsView {
public:
    static constexpr double kInset = 18.0;
    static constexpr double kFadeSeconds = 1.0;
    static constexpr double kHideSeconds = 3.0;

    // Made transparent; it appears with the first show().
    TLToolsView(const TLRect& frame, UITLFullScreenDocumentView* documentView);
    ~TLToolsView();
    TLToolsView(const TLToolsView&) = delete;
    TLToolsView& operator=(const TLToolsView&) = delete;

    // Frame in the presentation's container (y down).
    TLRect frame() const { return m_frame; }
    void setFrame(const TLRect& frame) { m_frame = frame; }
    TLRect bounds() const { return TLRect(0, 0, m_frame.width, m_frame.height); }
    double opacity() const { return m_opacity; }

    void show();
    void hide();
    // The hide timer's action.
    void hideTools();
    void setupTimer();
    bool hasTimer() const { return m_toolsTimer.has_value(); }
    void updateControls();
    // The pointer moved; `p` in the container's coordinates.
    void mouseMoved(TLPoint p);
    void drawRect(IDrawingSurface& surface);
    // A click at `p` (panel coordinates) runs the action of the enabled
    // button under it; false when there is none.
    bool click(TLPoint p);

    const std::vector<TLToolsButton>& buttons() const { return m_buttons; }
    const TLToolsButton& zoomInButton() const { return m_buttons[0]; }
    const TLToolsButton& zoomOutButton() const { return m_buttons[1]; }
    const TLToolsButton& fitButton() const { return m_buttons[2]; }
    bool fadingOut() const { return m_fade.running() && m_fade.target() == 0.0; }

    // Called when the panel must be drawn again.
    void setNeedsDisplayHandler(std::function<void()> handler) { m_needsDisplay = std::move(handler); }
    // Called once it has faded out: the container drops it.
    void setRemovedHandler(std::function<void()> handler) { m_removed = std::move(handler); }

private:
    void setOpacity(double opacity);
    void needsDisplay();
    void invalidateCursor();
    void cancelTimer();

    UITLFullScreenDocumentView* m_documentView;
    TLRect m_frame;
    double m_opacity = 0.0;
    std::vector<TLToolsButton> m_buttons;
    std::optional<IScheduler::TaskId> m_toolsTimer;
    IScheduler* m_scheduler;
    TLOpacityFade m_fade;
    std::function<void()> m_needsDisplay;
    std::function<void()> m_removed;
    TLLifetime m_lifetime;
};
