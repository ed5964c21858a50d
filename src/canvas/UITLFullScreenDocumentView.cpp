/*
 * Runs a document as a presentation in which the mouse changes the zoom. mouseDown, mouseDragged
 * and mouseUp share the press origin and a state that decides what a release does: zoom in, zoom
 * to a dragged rectangle or fit the document. mouseMoved raises a tools panel, which can be
 * swapped for a small restore button; both are placed in the container's coordinates, while mouse
 * points arrive in view coordinates. A smaller zoom value shows more detail, with 1 as the floor
 * for zooming in. Once cancelOperation has run, showTools and refreshCursor do nothing.
 */
#include "canvas/UITLFullScreenDocumentView.h"

#include <algorithm>
#include <cmath>

#include "canvas/ITLDocumentViewHost.h"
#include "canvas/ITLFullScreenHost.h"
#include "canvas/TLToolsView.h"
#include "canvas/UITLViewItemsCache.h"
#include "platform/ICursorArea.h"
#include "platform/IDrawingSurface.h"
#include "platform/IImageCatalogue.h"
#include "platform/TLNotificationCenter.h"

namespace {
constexpr const char* kSuperOperationChanged = "NOTIFICATION_SUPER_OPERATION_CHANGED";
// Where a press that began over the tools panel is kept.
constexpr TLPoint kNoPress{-100.0, -100.0};

// Exact comparison works here because mouseDown stores the constant itself, not a computed point.
bool isNoPress(TLPoint p) { return p.x == kNoPress.x && p.y == kNoPress.y; }

// Accepts the corners in any order, so a drag may run in any direction: (30, 5) and (10, 25) give
// a 20 by 20 rectangle at (10, 5).
TLRect rectBetween(TLPoint a, TLPoint b)
{
    return TLRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}
}  // namespace

UITLFullScreenDocumentView::UITLFullScreenDocumentView(const TLPlatformServices& services, const TLRect& frame)
    : UITLDrawableDocumentView(services, frame), m_maximizeFade(services.scheduler)
{
    if (services.notifications)
        m_footnoteUpdate = services.notifications->addObserver(kNotificationFootnoteUpdate, &_itemsCache(),
                                                               [this](const TLNotification&) { onUpdateFootnotes(); });
}

UITLFullScreenDocumentView::~UITLFullScreenDocumentView()
{
    // The observer and the fade both hold callbacks that use this view, so they are ended before
    // the panels are destroyed.
    m_footnoteUpdate = TLObserverToken();
    m_maximizeFade.cancel();
    m_toolsPanel.reset();
    m_leavingPanel.reset();
}

void UITLFullScreenDocumentView::fitDocument()
{
    UITLDrawableDocumentView::fitDocument();
    // The fitted zoom becomes the limit that zoomOut compares against, so it is read after the
    // base class has fitted.
    m_presentationZoomToFit = static_cast<float>(zoom());
    updateControls();
}

void UITLFullScreenDocumentView::setZoom(float value)
{
    UITLDrawableDocumentView::setZoom(value);
    // Qualified on purpose: this class's own zoomToFit() just returns the member being assigned.
    m_presentationZoomToFit = UITLDrawableDocumentView::zoomToFit();
    updateControls();
}

void UITLFullScreenDocumentView::updateControls()
{
    if (m_toolsPanel)
        m_toolsPanel->updateControls();
}

TLRect UITLFullScreenDocumentView::documentVisibleRect() const
{
    return host() ? host()->visibleRect() : boundsRect();
}

void UITLFullScreenDocumentView::scrollTo(double x, double y)
{
    if (m_fullScreenHost)
        m_fullScreenHost->scrollPoint(TLPoint{x, y});
}

TLRect UITLFullScreenDocumentView::foundationBounds() const
{
    return m_fullScreenHost ? m_fullScreenHost->foundationBounds() : boundsRect();
}

TLPoint UITLFullScreenDocumentView::viewToFoundation(TLPoint p) const
{
    // Subtracting the scrolled origin turns a document position into one on the container: with
    // the visible part starting at x 1200, view x 1500 becomes 300.
    const TLRect visible = documentVisibleRect();
    return TLPoint{p.x - visible.x, p.y - visible.y};
}

double UITLFullScreenDocumentView::panelYFor(double foundationHeight) const
{
    // Footnotes push the panel up by the height of their strip. In an 800-high container the panel
    // sits at 747, or at 687 while there are footnotes.
    const double lift = _itemsCache().footnotes().empty() ? 0.0 : kFootnotesLift;
    return foundationHeight - kPanelHeight - lift;
}

bool UITLFullScreenDocumentView::pointInPanel(TLPoint viewPoint) const
{
    if (!m_toolsPanel)
        return false;
    // The panel's bounds are in its own coordinates, so the point goes from view to container and
    // then has the panel's origin taken off.
    const TLPoint f = viewToFoundation(viewPoint);
    const TLRect frame = m_toolsPanel->frame();
    return m_toolsPanel->bounds().containsPoint(TLPoint{f.x - frame.x, f.y - frame.y});
}

bool UITLFullScreenDocumentView::pointInRestoreButton(TLPoint viewPoint) const
{
    return m_maximizeBtn && m_maximizeBtn->frame.containsPoint(viewToFoundation(viewPoint));
}

void UITLFullScreenDocumentView::overlaysChanged()
{
    if (m_fullScreenHost)
        m_fullScreenHost->overlaysChanged();
}

void UITLFullScreenDocumentView::zoomIn()
{
    const float old = static_cast<float>(zoom());
    // Halving the value doubles the detail, and the result stops at 1: from 3 the steps are 1.5
    // and then 1.
    const float next = std::max(1.0f, old * 0.5f);
    setZoom(next);
    const TLRect visible = documentVisibleRect();
    scrollTo(static_cast<float>(static_cast<double>(old) / next * (visible.x + metrics().titleWidth)), visible.y);
}

void UITLFullScreenDocumentView::zoomOut()
{
    const float old = static_cast<float>(zoom());
    const float next = 2.0f * old;
    // Doubling past the fitted zoom would show more than the document. With a fitted zoom of 6, 2
    // goes to 4, and the next step, 8, fits the document instead.
    if (next > m_presentationZoomToFit) {
        fitDocument();
        return;
    }
    setZoom(next);
    const TLRect visible = documentVisibleRect();
    scrollTo(static_cast<float>(static_cast<double>(old) / next * (visible.x + metrics().titleWidth)), visible.y);
}

void UITLFullScreenDocumentView::close()
{
    cancelOperation();
}

void UITLFullScreenDocumentView::cancelOperation()
{
    // Leaving full screen may call back into here, and a second request must not exit twice. The
    // flag is not cleared again, so a view that has been cancelled can't be presented a second
    // time.
    if (m_bIsCancelling)
        return;
    m_bIsCancelling = true;
    resetCursorRects();
    // The panel and the restore button go with the container.
    m_maximizeFade.cancel();
    m_maximizeBtn.reset();
    if (m_toolsPanel)
        m_leavingPanel = std::move(m_toolsPanel);
    overlaysChanged();
    if (m_fullScreenHost)
        m_fullScreenHost->exitFullScreen();
    TLNotificationCenter* notifications = services().notifications;
    if (services().scheduler && notifications) {
        // Posted after this view may be gone, so not tied to its lifetime.
        static const TLLifetime always;
        // The lambda captures the notification centre's pointer and not this, as the view may be
        // destroyed before the main queue runs it.
        services().scheduler->onMainQueue(always, [notifications] { notifications->post(kSuperOperationChanged, nullptr); });
    }
}

void UITLFullScreenDocumentView::showTools()
{
    // Mouse moves call this, so a minimized panel would come straight back without the check.
    if (m_minimizedTools || m_bIsCancelling)
        return;
    if (!m_toolsPanel) {
        const TLRect f = foundationBounds();
        // Centred on the container: at a width of 1000, the 190-wide panel starts at 405.
        m_toolsPanel = std::make_unique<TLToolsView>(
            TLRect(f.width * 0.5 - kPanelWidth / 2, panelYFor(f.height), kPanelWidth, kPanelHeight), this);
        m_toolsPanel->setRemovedHandler([this] { dropToolsPanel(); });
        overlaysChanged();
    }
    m_toolsPanel->show();
}

void UITLFullScreenDocumentView::dropToolsPanel()
{
    // The panel is inside its own fade's completion: it ends once that is
    // over.
    m_leavingPanel = std::move(m_toolsPanel);
    overlaysChanged();
    // Tied to m_lifetime because the callback touches a member. Without a scheduler the panel
    // stays parked until another one replaces it or the view is destroyed.
    if (services().scheduler)
        services().scheduler->onMainQueue(m_lifetime, [this] { m_leavingPanel.reset(); });
}

void UITLFullScreenDocumentView::hideTools()
{
    if (m_toolsPanel)
        m_toolsPanel->hide();
}

void UITLFullScreenDocumentView::minimizePanel()
{
    if (m_minimizedTools)
        return;
    // Set before the panel starts to hide, so a mouse move during its fade doesn't show it again.
    m_minimizedTools = true;
    const TLRect f = foundationBounds();
    const TLRect panel = m_toolsPanel ? m_toolsPanel->frame()
                                      : TLRect(f.width * 0.5 - kPanelWidth / 2, panelYFor(f.height), kPanelWidth,
                                               kPanelHeight);
    // The button takes the panel's bottom left corner. A panel at y 747 and 53 high puts the
    // 18-high button at 782. The frame is read while the panel still exists; without one, the
    // place it would have is used.
    m_maximizeBtn = TLToolsButton{TLRect(panel.x, panel.y + panel.height - kRestoreSide, kRestoreSide, kRestoreSide),
                                  "minimizeBlockIcon", true, [this] { maximizePanel(); }};
    m_maximizeOpacity = 0.0;
    overlaysChanged();
    // The opacity lives in this view and the host draws from it, so each step reports an overlay
    // change. Keyboard focus goes back to the view once the fade is complete.
    m_maximizeFade.start(
        0.0, 1.0, 1.0,
        [this](double v) {
            m_maximizeOpacity = v;
            overlaysChanged();
        },
        [this] {
            if (m_fullScreenHost)
                m_fullScreenHost->makeFirstResponder();
        });
    hideTools();
}

void UITLFullScreenDocumentView::maximizePanel()
{
    // showTools returns early while this flag is set, so it is cleared first. The fade is
    // cancelled before the button goes, so that no later step raises the opacity again.
    m_minimizedTools = false;
    m_maximizeFade.cancel();
    m_maximizeBtn.reset();
    m_maximizeOpacity = 0.0;
    m_mouseOnMaximizeButton = false;
    overlaysChanged();
    showTools();
}

void UITLFullScreenDocumentView::onUpdateFootnotes()
{
    // Placed from the container's height, so a restore button is placed
    // right while the panel is gone too.
    const TLRect f = foundationBounds();
    const double y = panelYFor(f.height);
    if (m_toolsPanel) {
        TLRect frame = m_toolsPanel->frame();
        frame.y = y;
        m_toolsPanel->setFrame(frame);
    }
    const double panelHeight = m_toolsPanel ? m_toolsPanel->frame().height : kPanelHeight;
    // Keeps the button level with the panel's bottom edge. In an 800-high container with
    // footnotes, y is 687 and the button lands at 722.
    if (m_maximizeBtn)
        m_maximizeBtn->frame.y = y + panelHeight - m_maximizeBtn->frame.height;
    overlaysChanged();
}

void UITLFullScreenDocumentView::mouseDown(TLPoint p)
{
    if (m_toolsPanel && pointInPanel(p)) {
        // mouseUp recognises this marker and returns without zooming, so a click on the panel
        // doesn't also act on the document beneath it.
        m_mouseDownOrigin = kNoPress;
        return;
    }
    m_mouseDownOrigin = p;
    m_operationIsInProgress = true;
}

void UITLFullScreenDocumentView::mouseDragged(TLPoint p)
{
    // Sideways movement alone turns a press into a zoom rectangle, since the zoom runs along the
    // time axis. Ten units or less leave the state as it was.
    if (m_currentState == TLFullScreenZoomIn && std::fabs(p.x - m_mouseDownOrigin.x) > kDragThreshold)
        setCurrentState(TLFullScreenZoomCustom);
    if (m_currentState == TLFullScreenZoomCustom) {
        const TLRect r1 = rectBetween(m_mouseDownOrigin, p);
        const TLRect r2 = rectBetween(m_mouseDownOrigin, m_mouseDownLast);
        // Covers the new rectangle and the previous one, so that a shrinking drag erases its old
        // outline. The extra 5 on each side takes in the stroke, which straddles the edge.
        m_lastZoomFrame = r1.unionWith(r2).insetBy(-5.0, -5.0);
        redrawRect(m_lastZoomFrame);
    }
    m_mouseDownLast = p;
}

void UITLFullScreenDocumentView::mouseUp(TLPoint p)
{
    if (isNoPress(m_mouseDownOrigin)) {
        m_operationIsInProgress = false;
        return;
    }
    const double titleWidth = metrics().titleWidth;
    switch (m_currentState) {
    case TLFullScreenZoomIn:
        // A click is a press that moved by less than 1 both ways. A longer move that stayed within
        // the drag threshold matches neither case and changes nothing.
        if (std::fabs(m_mouseDownOrigin.x - p.x) < 1.0 && std::fabs(m_mouseDownOrigin.y - p.y) < 1.0) {
            const float old = static_cast<float>(zoom());
            float next = old * 0.5f;
            // Reaching full detail switches the state, so the following click fits the document.
            // From 3 the first click gives 1.5, and the second would give 0.75 and is held at 1.
            if (next <= 1.0f) {
                next = 1.0f;
                setCurrentState(TLFullScreenZoomOut);
            }
            setZoom(next);
            const TLRect visible = documentVisibleRect();
            scrollTo(static_cast<float>(static_cast<double>(old) / next * (p.x - visible.width / 2 + titleWidth)),
                     visible.y);
        }
        break;
    case TLFullScreenZoomCustom: {
        const float old = static_cast<float>(zoom());
        const TLRect visible = documentVisibleRect();
        // The factor is how many times the dragged width fits into the visible width: 250 out of
        // 1000 gives 4, which takes a zoom of 8 to 2.
        float f = static_cast<float>(visible.width / std::fabs(m_mouseDownOrigin.x - p.x));
        float next = old / f;
        // Written as a negation so that a NaN, from a zero width divided by zero, also ends up at
        // 1.
        if (!(next >= 1.0f)) {
            next = 1.0f;
            setCurrentState(TLFullScreenZoomOut);
        } else {
            setCurrentState(TLFullScreenZoomIn);
        }
        // A rectangle of no width has no factor: it scrolls as the zoom
        // itself changed.
        if (!std::isfinite(f))
            f = old / next;
        setZoom(next);
        scrollTo(static_cast<float>(f * (m_mouseDownOrigin.x - titleWidth)), documentVisibleRect().y);
        // The state has left the custom zoom by now, so this repaint clears the rectangle from the
        // screen.
        redrawRect(m_lastZoomFrame);
        break;
    }
    case TLFullScreenZoomOut:
        fitDocument();
        setCurrentState(TLFullScreenZoomIn);
        break;
    }
    m_operationIsInProgress = false;
}

void UITLFullScreenDocumentView::mouseMoved(TLPoint p)
{
    // Comes before the panel is told of the move, so a panel created by this very move hears of it
    // too.
    showTools();
    if (m_toolsPanel && !m_minimizedTools)
        m_toolsPanel->mouseMoved(viewToFoundation(p));
    if (m_maximizeBtn) {
        const bool inside = pointInRestoreButton(p);
        // The cursor is reset just when the pointer crosses the button's edge, not on each move.
        if (inside != m_mouseOnMaximizeButton)
            resetCursorRects();
        m_mouseOnMaximizeButton = inside;
    }
}

void UITLFullScreenDocumentView::drawRect(IDrawingSurface& surface, const TLRect& dirty)
{
    // The base class draws first so that the zoom rectangle lies on top of the document.
    UITLDrawableDocumentView::drawRect(surface, dirty);
    drawZoomFrame(surface);
}

void UITLFullScreenDocumentView::drawZoomFrame(IDrawingSurface& surface)
{
    // Only a drag that became a zoom rectangle shows one.
    if (!m_operationIsInProgress || m_currentState != TLFullScreenZoomCustom)
        return;
    surface.saveState();
    surface.setStrokeColor(TLDrawColor::grey(0.5));
    surface.setLineWidth(1.0);
    surface.strokeRect(rectBetween(m_mouseDownOrigin, m_mouseDownLast));
    surface.restoreState();
}

void UITLFullScreenDocumentView::setCurrentState(TLFullScreenZoomState state)
{
    // Stored before the refresh, because imageForCursor picks the image from it.
    m_currentState = state;
    refreshCursor();
}

void UITLFullScreenDocumentView::refreshCursor()
{
    if (m_bIsCancelling || !m_cursorArea)
        return;
    const std::string name = imageForCursor();
    const auto image = !name.empty() && services().images ? services().images->imageNamed(name) : std::nullopt;
    // The hot spot is the middle of the image, so a 32 by 32 one points with (16, 16). An empty
    // name or an image the catalogue lacks falls back to the arrow.
    m_cursorArea->resetCursorRect(boundsRect(), image ? TLCursor::image(name, TLPoint{image->size.width / 2,
                                                                                       image->size.height / 2})
                                                      : TLCursor::arrow());
}

void UITLFullScreenDocumentView::resetCursorRects()
{
    refreshCursor();
}

std::string UITLFullScreenDocumentView::imageForCursor() const
{
    // The pointer is asked for afresh, as a state change can refresh the cursor without a mouse
    // move. If its place is unknown, the state alone decides.
    const std::optional<TLPoint> pointer = m_fullScreenHost ? m_fullScreenHost->pointerLocation() : std::nullopt;
    if (pointer) {
        if (m_toolsPanel && !m_minimizedTools && pointInPanel(*pointer))
            return {};
        if (pointInRestoreButton(*pointer))
            return {};
    }
    switch (m_currentState) {
    case TLFullScreenZoomIn:
        return "presentation_zoom_in";
    case TLFullScreenZoomCustom:
        return "presentation_zoom_custom";
    case TLFullScreenZoomOut:
        return "presentation_zoom_out";
    }
    return {};
}
