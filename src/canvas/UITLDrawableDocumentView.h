#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/TLCanvasRootAdapter.h"
#include "canvas/TLGridDimension.h"
#include "platform/TLPlatformServices.h"

class IDrawingSurface;
class ITLDocumentViewHost;
class ITLPictureRenderer;
class ITouchable;
class TLDependencyBuilder;
class TLDocument;
class TLImage;
class TLStyle;
class UITLDependencyView;
class UITLGridView;
class UITLItemView;
class UITLProjectView;
class UITLViewItemsCache;

inline constexpr const char* kNotificationUpdateZoom = "NOTIFICATION_UPDATE_ZOOM";

// Lays one document out on the timeline and draws it: the root of the drawn
// tree, the owner of the project rows and the bar cache, the holder of the
// zoom. It is a flipped view (y down); a platform view hosts it and hands
// it painting and resizing.
class UITLDrawableDocumentView : public TLCanvasRootAdapter {
public:
    // The longest side of a preview picture, in pixels (kept for callers).
    static constexpr double kMaxPreviewSide = 8192.0;
    // The saved picture: 300 x 300 pixels, declared 150 x 150 points.
    static constexpr double kPreviewPixels = 300.0;

    explicit UITLDrawableDocumentView(const TLPlatformServices& services, const TLRect& frame = {});
    ~UITLDrawableDocumentView() override;
    UITLDrawableDocumentView(const UITLDrawableDocumentView&) = delete;
    UITLDrawableDocumentView& operator=(const UITLDrawableDocumentView&) = delete;

    // The canvas of an element's tree, or none.
    static UITLDrawableDocumentView* from(TLCanvasRootAdapter* root);
    static const UITLDrawableDocumentView* from(const TLCanvasRootAdapter* root);

    UITLDrawableDocumentView* drawableDocumentView() override { return this; }
    const UITLDrawableDocumentView* drawableDocumentView() const override { return this; }

    const TLPlatformServices& services() const { return m_services; }
    void setHost(ITLDocumentViewHost* host) { m_host = host; }
    ITLDocumentViewHost* host() const { return m_host; }
    void setPictureRenderer(const ITLPictureRenderer* renderer) { m_pictureRenderer = renderer; }
    // Texts of the user interface by key; an unknown key gives "".
    void setLocalizer(std::function<std::string(const std::string&)> localizer) { m_localizer = std::move(localizer); }
    std::string localizedString(const std::string& key) const;
    int64_t now() const;

    virtual void setKernelDocument(TLDocument* document);
    TLDocument* kernelDocument() const { return m_kernelDocument; }
    // The document's style, or the defaults without a document.
    const TLStyle& style() const;

    // The element being edited; only the editing canvas has one.
    virtual const ITouchable* activeObject() const { return nullptr; }
    // The control a gesture holds (a resize handle being dragged), or none.
    virtual const ITouchable* heldControl() const { return nullptr; }
    // Esc from the container; canvases that run operations stop them.
    virtual void cancelOperation() {}

    void prepareUI();
    bool viewInitialized() const { return m_viewInitialized; }
    // Creates the time scale with the view's frame.
    void initGrid();
    UITLGridView* gridView() const { return m_gridView.get(); }

    virtual void setZoom(float zoom);
    float zoomToFit() const { return m_zoomToFit; }
    TLGridDimension gridDimension() const { return m_gridDimension; }
    static TLGridDimension gridDimensionForZoom(float zoom);
    TLSize calcContentSizeForZoom(float zoom) const;
    float calcZoomToFit() const;
    virtual void fitDocument();
    // A pinch: positive magnification spreads the fingers (zooms in).
    void magnifyWithEvent(double magnification);
    virtual void updateDocumentSize();
    void applyDocSizeFor(const TLSize& size);
    virtual void updateContentWhenDocBoundsChanged(bool rescale);

    void repositionAllProjects();
    void pushProjectView(const std::shared_ptr<UITLProjectView>& projectView);
    const std::vector<std::shared_ptr<UITLProjectView>>& projectViews() const { return m_projectViews; }
    UITLProjectView* projectWithID(const std::string& projectID) const;
    float widthOfProjects() const;
    int32_t numberOfDays() const;
    float dateToOffset(int64_t date, bool useZoom) const;

    // The whole view (not only its visible part) as the saved picture: drawn
    // straight at kPreviewPixels square, each axis scaled on its own as the
    // 150 x 150 point picture shows it; none without a picture renderer.
    std::unique_ptr<TLImage> generatePreview();

    void redrawRect(const TLRect& rect) override;
    // Draws the tree in its fixed order; `dirty` is the area the platform
    // asked for (view coordinates).
    virtual void drawRect(IDrawingSurface& surface, const TLRect& dirty);
    // Whether a rectangle (view coordinates) meets the area being drawn;
    // true outside a drawing pass. Elements outside it still walk their
    // drawing for its side effects but put nothing on the surface.
    bool needsToDrawRect(const TLRect& rect) const;
    // Something may have changed which bars are footnotes: the next drawing
    // first settles every bar's footnote in drawing order.
    void invalidateFootnotes()
    {
        m_barsStale = true;
        ++m_layoutGeneration;
    }
    // A bar changed its footnote entry itself: the next drawing reads the
    // bars' entries again (nothing moved).
    void footnoteEntriesChanged() { m_barsStale = true; }
    // Changes whenever bars may have moved.
    uint64_t layoutGeneration() const { return m_layoutGeneration; }
    // The area being drawn (view coordinates), or none outside a drawing pass.
    const TLRect* drawingArea() const { return m_drawing ? &m_dirtyRect : nullptr; }
    // Adds and removes footnotes for every bar, drawn or not, in drawing
    // order, when something may have changed them.
    void updateFootnoteBookkeeping();

    // The connectors that may paint into the area (view coordinates), in
    // drawing order: those whose rows reach it, found without visiting the
    // others.
    const std::vector<UITLDependencyView*>& connectorsNear(const TLRect& area);
    // A bar went to a line of another row, so its connectors join other rows.
    void connectorRowsChanged() { m_connectorRowsStale = true; }

    // The view's frame in its superview; its bounds start at (0, 0).
    TLRect frame() const { return m_frame; }
    virtual void setFrameSize(const TLSize& size);
    virtual void setFrameOrigin(const TLPoint& origin);
    void setFrame(const TLRect& frame);
    void onFrameChanged(const TLRect& frame) override;

    UITLViewItemsCache& _itemsCache() { return *m_itemsCache; }
    const UITLViewItemsCache& _itemsCache() const { return *m_itemsCache; }
    TLDependencyBuilder& dependencyBuilder() { return *m_dependencyBuilder; }
    const TLDependencyBuilder& dependencyBuilder() const { return *m_dependencyBuilder; }

protected:
    // The row list, for canvases that take rows out or reorder them.
    std::vector<std::shared_ptr<UITLProjectView>>& mutableProjectViews() { return m_projectViews; }
    // True while the preview picture is drawn: screen-only overlays stay out.
    bool isDrawingPicture() const { return m_drawingPicture; }

private:
    void applyPlatformFrameSize(const TLSize& size);
    // Gives every row the width of the document's span.
    void widenRows();
    void postUpdateZoom();
    TLRect visibleRect() const;

    TLPlatformServices m_services;
    ITLDocumentViewHost* m_host = nullptr;
    const ITLPictureRenderer* m_pictureRenderer = nullptr;
    std::function<std::string(const std::string&)> m_localizer;

    std::vector<std::shared_ptr<UITLProjectView>> m_projectViews;
    std::unique_ptr<UITLViewItemsCache> m_itemsCache;
    std::unique_ptr<TLDependencyBuilder> m_dependencyBuilder;
    std::unique_ptr<UITLGridView> m_gridView;
    TLGridDimension m_gridDimension = TLGridDimensionDay;
    float m_zoomValue = 0.0f;
    float m_zoomToFit = 1.0f;
    TLDocument* m_kernelDocument = nullptr;
    bool m_viewInitialized = false;
    bool m_sizingInProgress = false;
    TLRect m_frame;
    bool m_drawing = false;
    bool m_drawingPicture = false;
    TLRect m_dirtyRect;
    // Every bar by its length in days, then drawing order: at any zoom the
    // footnotes are a prefix of this list (a bar's width grows with its
    // length), so a zoom change touches only the bars between the old and
    // the new end of that prefix.
    struct BarByLength {
        int64_t length;
        uint32_t drawOrder;
        UITLItemView* bar;
        // The bar's footnote entry, kept here so that dropping many
        // entries at once reads no bar.
        uint64_t sequence;
        // Registered while this equals m_registrationEpoch: dropping every
        // entry at once is one step, not a walk over the list.
        uint64_t registeredEpoch;
    };
    bool isRegistered(const BarByLength& entry) const { return entry.registeredEpoch == m_registrationEpoch; }
    uint64_t registrationStamp(bool registered) const { return registered ? m_registrationEpoch : 0; }
    void rebuildBarsByLength();
    // Brings the list up to date without making it again when it still
    // holds exactly the bars on the lines: drawing orders are read afresh
    // and only bars whose length changed move. False when it must be made
    // again.
    bool refreshBarsByLength();
    void indexBarsByLength(std::size_t from, std::size_t to);
    std::size_t footnotePrefixLength() const;
    void settleFootnotes(std::size_t from, std::size_t to);
    // Sorted by length; among bars of one length the order does not matter,
    // since they are footnotes together or not at all.
    std::vector<BarByLength> m_barsByLength;
    // Counts the makings of m_barsByLength, so that a bar can tell whether
    // the place it remembers in it is current.
    uint64_t m_barsEpoch = 0;
    uint64_t m_registrationEpoch = 1;
    std::vector<const UITLItemView*> m_lengthChanged;
    std::vector<uint64_t> m_removedFootnotes;
    std::size_t m_footnotePrefix = 0;
    bool m_barsStale = true;
    float m_settledZoom = 0.0f;
    uint64_t m_layoutGeneration = 0;

    // Each connector by the first and last row (positions in the row list)
    // it joins: rows move with every line added above them, their order
    // and a connector's rows seldom change.
    struct ConnectorRows {
        uint32_t first;
        uint32_t last;
        UITLDependencyView* connector;
    };
    void indexConnectorRows();
    std::vector<ConnectorRows> m_connectorRows;
    std::vector<const UITLProjectView*> m_indexedRows;
    uint64_t m_indexedConnectors = ~uint64_t{0};
    bool m_connectorRowsStale = true;
    std::vector<UITLDependencyView*> m_nearConnectors;
};
