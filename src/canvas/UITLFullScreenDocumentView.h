#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "canvas/TLOpacityFade.h"
#include "canvas/TLToolsButton.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "platform/TLObserverToken.h"
#include "platform/TLPoint.h"

class ICursorArea;
class ITLFullScreenHost;
class TLToolsView;


// What the next click of the presentation does.
enum TLFullScreenZoomState : int32_t {
    TLFullScreenZoomIn = 0,
    TLFullScreenZoomCustom = 1,
    TLFullScreenZoomOut = 2,
};

// The document shown full screen for presenting it: drawn as the editing
// canvas draws it, but the mouse only zooms. A click zooms in around the
// pointer, a dragged rectangle zooms to that stretch of time, a click at
// full detail fits the document again. A tools panel comes up when the
// mouse moves and fades when it rests; Esc or its close button ends the
// presentation. Points are view coordinates unless said otherwise.
class UITLFullScreenDocumentView : public UITLDrawableDocumentView {
public:
    static constexpr double kDragThreshold = 10.0;
    static constexpr double kPanelWidth = 190.0;
    static constexpr double kPanelHeight = 53.0;
    static constexpr double kFootnotesLift = 60.0;
    static constexpr double kRestoreSide = 18.0;

    explicit UITLFullScreenDocumentView(const TLPlatformServices& services, const TLRect& frame = {});
    ~UITLFullScreenDocumentView() override;

    void setFullScreenHost(ITLFullScreenHost* host) { m_fullScreenHost = host; }
    ITLFullScreenHost* fullScreenHost() const { return m_fullScreenHost; }
    // Where the pointer's shape goes; not owned.
    void setCursorArea(ICursorArea* area) { m_cursorArea = area; }

    void fitDocument() override;
    void setZoom(float zoom) override;
    void updateControls();
    float zoomToFit() const { return m_presentationZoomToFit; }
    void zoomIn();
    void zoomOut();
    void close();
    // Esc, the close button or close(): leaves presentation mode.
    void cancelOperation() override;
    void showTools();
    void hideTools();
    void minimizePanel();
    void maximizePanel();
    void onUpdateFootnotes();

    void mouseDown(TLPoint p);
    void mouseDragged(TLPoint p);
    void mouseUp(TLPoint p);
    void mouseMoved(TLPoint p);
    void drawRect(IDrawingSurface& surface, const TLRect& dirty) override;
    void drawZoomFrame(IDrawingSurface& surface);

    TLFullScreenZoomState currentState() const { return m_currentState; }
    void setCurrentState(TLFullScreenZoomState state);
    void refreshCursor();
    void resetCursorRects();
    // The cursor image's name for the pointer's place and the state; empty
    // for the arrow.
    std::string imageForCursor() const;

    TLPoint mouseDownOrigin() const { return m_mouseDownOrigin; }
    TLPoint mouseDownLast() const { return m_mouseDownLast; }
    bool operationIsInProgress() const { return m_operationIsInProgress; }
    bool isCancelling() const { return m_bIsCancelling; }
    TLRect lastZoomFrame() const { return m_lastZoomFrame; }
    TLToolsView* toolsPanel() const { return m_toolsPanel.get(); }
    bool minimizedTools() const { return m_minimizedTools; }
    // The restore button while the panel is minimized, frame in the
    // container; its opacity fades in.
    const TLToolsButton* maximizeButton() const { return m_maximizeBtn ? &*m_maximizeBtn : nullptr; }
    double maximizeButtonOpacity() const { return m_maximizeOpacity; }

    // A view point in the container's coordinates.
    TLPoint viewToFoundation(TLPoint p) const;

private:
    TLRect documentVisibleRect() const;
    void scrollTo(double x, double y);
    TLRect foundationBounds() const;
    double panelYFor(double foundationHeight) const;
    bool pointInPanel(TLPoint viewPoint) const;
    bool pointInRestoreButton(TLPoint viewPoint) const;
    void overlaysChanged();
    void dropToolsPanel();

    ITLFullScreenHost* m_fullScreenHost = nullptr;
    ICursorArea* m_cursorArea = nullptr;
    TLPoint m_mouseDownOrigin;
    TLPoint m_mouseDownLast;
    TLFullScreenZoomState m_currentState = TLFullScreenZoomIn;
    bool m_operationIsInProgress = false;
    bool m_bIsCancelling = false;
    std::unique_ptr<TLToolsView> m_toolsPanel;
    // A faded-out panel waits here until the event that ended it is over.
    std::unique_ptr<TLToolsView> m_leavingPanel;
    float m_presentationZoomToFit = 1.0f;
    TLRect m_lastZoomFrame;
    bool m_minimizedTools = false;
    std::optional<TLToolsButton> m_maximizeBtn;
    double m_maximizeOpacity = 0.0;
    TLOpacityFade m_maximizeFade;
    bool m_mouseOnMaximizeButton = false;
    TLObserverToken m_footnoteUpdate;
    TLLifetime m_lifetime;
};
