/*
 * Runs the panel's fading, its hide timer and its buttons. show() fades the panel in and starts
 * the timer; when that fires, hideTools() fades it out and the removed handler lets the container
 * drop it. mouseMoved() stops the timer while the pointer is inside and starts it outside. click()
 * and drawRect() go by the enabled flags set in updateControls(), which has to be called again
 * after a zoom change.
 */
#include "canvas/TLToolsView.h"

#include "canvas/UITLFullScreenDocumentView.h"
#include "platform/IDrawingSurface.h"
#include "platform/IImageCatalogue.h"
#include "platform/TLPath.h"
#include "platform/TLShadow.h"

namespace {
// The layout is told with y up from the panel's bottom edge; this turns a
// rectangle of it into the panel's y-down coordinates.
TLRect fromBottom(double x, double y, double w, double h, double panelHeight)
{
    return TLRect(x, panelHeight - y - h, w, h);
}

constexpr double kDisabledOpacity = 0.3;
}  // namespace

// m_scheduler must stay declared before m_fade, which is built from it. Without a document view
// there is no scheduler, and the buttons' actions do nothing.
TLToolsView::TLToolsView(const TLRect& frame, UITLFullScreenDocumentView* documentView)
    : m_documentView(documentView),
      m_frame(frame),
      m_scheduler(documentView ? documentView->services().scheduler : nullptr),
      m_fade(m_scheduler)
{
    const double S = kInset;
    const double h = frame.height;
    UITLFullScreenDocumentView* view = documentView;
    auto act = [view](void (UITLFullScreenDocumentView::*f)()) {
        return [view, f] {
            if (view)
                (view->*f)();
        };
    };
    // updateControls() and the header's accessors find zoom in, zoom out and fit at indexes 0, 1
    // and 2, so their order must stay. In a panel 60 high the first four sit at y = 60 - 12 - 25 =
    // 23, the last at 60 - 41 - 18 = 1.
    m_buttons = {
        {fromBottom(S + 8, 12, 25, 25, h), "panel_zoom_in", true, act(&UITLFullScreenDocumentView::zoomIn)},
        {fromBottom(S + 52, 12, 25, 25, h), "panel_zoom_out", true, act(&UITLFullScreenDocumentView::zoomOut)},
        {fromBottom(S + 98, 12, 25, 25, h), "panel_full_screen", true, act(&UITLFullScreenDocumentView::fitDocument)},
        {fromBottom(S + 138, 12, 25, 25, h), "panel_close", true, act(&UITLFullScreenDocumentView::close)},
        {fromBottom(1, h - 19, 18, 18, h), "minimizeBlockIcon", true, act(&UITLFullScreenDocumentView::minimizePanel)},
    };
    updateControls();
}

TLToolsView::~TLToolsView()
{
    cancelTimer();
}

void TLToolsView::setOpacity(double opacity)
{
    m_opacity = opacity;
    needsDisplay();
}

void TLToolsView::needsDisplay()
{
    if (m_needsDisplay)
        m_needsDisplay();
}

void TLToolsView::invalidateCursor()
{
    if (m_documentView)
        m_documentView->resetCursorRects();
}

void TLToolsView::cancelTimer()
{
    if (m_toolsTimer && m_scheduler)
        m_scheduler->cancel(*m_toolsTimer);
    m_toolsTimer.reset();
}

void TLToolsView::show()
{
    // A move while it fades out keeps it: it comes back instead of leaving.
    if (m_opacity == 0.0 || fadingOut())
        m_fade.start(m_opacity, 1.0, kFadeSeconds, [this](double v) { setOpacity(v); }, nullptr);
    if (m_toolsTimer)
        cancelTimer();
    else
        invalidateCursor();
    setupTimer();
}

void TLToolsView::hide()
{
    if (fadingOut())
        return;
    // Starting from the current opacity lets an unfinished fade in turn back without a jump.
    // m_removed is the last step, as the container drops the panel in it.
    m_fade.start(m_opacity, 0.0, kFadeSeconds, [this](double v) { setOpacity(v); }, [this] {
        if (m_removed)
            m_removed();
    });
}

void TLToolsView::hideTools()
{
    // As the timer's action this runs once the task has fired, so its id is forgotten, not
    // cancelled.
    m_toolsTimer.reset();
    hide();
}

void TLToolsView::setupTimer()
{
    // Keeps at most one hide task pending. With no scheduler none is set, and the panel stays
    // until hide() is called.
    cancelTimer();
    if (m_scheduler)
        m_toolsTimer = m_scheduler->after(kHideSeconds, m_lifetime, [this] { hideTools(); });
}

void TLToolsView::updateControls()
{
    for (auto& b : m_buttons)
        b.enabled = true;
    if (m_documentView) {
        // A larger zoom value shows more of the document: with a fit of 4, zoom 4 disables zoom
        // out and fit, and zoom 1 disables zoom in. Comparing as floats lets a double that rounds
        // to the fit value count as fitted.
        const float z = static_cast<float>(m_documentView->zoom());
        const float f = m_documentView->zoomToFit();
        if (z >= f) {
            m_buttons[1].enabled = false;
            m_buttons[2].enabled = false;
        }
        if (z <= 1.0f)
            m_buttons[0].enabled = false;
    }
    needsDisplay();
}

void TLToolsView::mouseMoved(TLPoint p)
{
    const bool inside = bounds().containsPoint(TLPoint{p.x - m_frame.x, p.y - m_frame.y});
    if (inside) {
        if (m_toolsTimer) {
            cancelTimer();
            invalidateCursor();
        }
        return;
    }
    // A running timer is left alone, so more moves outside don't postpone hiding here; show() does
    // restart it.
    if (!m_toolsTimer) {
        setupTimer();
        invalidateCursor();
    }
}

void TLToolsView::drawRect(IDrawingSurface& surface)
{
    const double S = kInset;
    const TLRect b = bounds();
    // The pill spans x from 18 to width - 2 and y from 9 to height - 4, leaving the upper left
    // corner to the minimize button.
    const TLRect r = fromBottom(b.x + S, b.y + 4, b.width - (S + 2), b.height - 13, b.height);
    const TLPath pill = TLPath::roundedRect(r, r.height / 2, r.height / 2);
    surface.saveState();
    TLShadow shadow;
    shadow.color = TLDrawColor::grey(0.0, 0.5);
    shadow.blurRadius = 4;
    shadow.dyUp = -2;
    surface.setShadow(shadow);
    surface.setStrokeColor(TLDrawColor::grey(125.0 / 255.0));
    surface.setLineWidth(2.0);
    TLPath outline = pill;
    outline.setLineWidth(2.0);
    surface.strokePath(outline);
    // Only the outline casts the shadow. The fill comes after it and covers the inner half of the
    // 2-point stroke.
    surface.setShadow(TLShadow::none());
    surface.setFillColor(TLDrawColor::white());
    surface.fillPath(pill);
    surface.setStrokeColor(TLDrawColor::grey(0.8));
    // Separators at x = 59, 104 and 147 fall in the gaps between the four buttons, which cover
    // 26-51, 70-95, 116-141 and 156-181.
    for (double x : {S + 41, S + 86, S + 129}) {
        TLPath line = TLPath::line(TLPoint{x, b.height - 32}, TLPoint{x, b.height - 15});
        line.setLineWidth(1.0);
        surface.strokePath(line);
    }
    const IImageCatalogue* images = m_documentView ? m_documentView->services().images : nullptr;
    for (const auto& button : m_buttons) {
        const auto image = images ? images->imageNamed(button.imageName) : std::nullopt;
        if (image)
            surface.drawImage(*image, button.frame, button.enabled ? 1.0 : kDisabledOpacity);
    }
    surface.restoreState();
}

bool TLToolsView::click(TLPoint p)
{
    for (const auto& button : m_buttons)
        if (button.enabled && button.frame.containsPoint(p)) {
            // The action may end this panel (close, minimize); run a copy.
            auto action = button.action;
            if (action)
                action();
            return true;
        }
    return false;
}
