#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/ITLDocumentViewHost.h"
#include "canvas/UITLDocumentPrintingPage.h"
#include "canvas/UITLDrawableDocumentView.h"

class TLProject;

// The canvas that prints a document: the date range fitted to the paper's
// width, the rows cut into pages between rows, the time scale on every page,
// connectors only among a page's rows, and a last page of footnotes. The
// print operation asks it for the page range, starts the document, then
// draws each page in turn.
class UITLDocumentPrintingView : public UITLDrawableDocumentView {
public:
    struct PageRange {
        int32_t location = 1;
        int32_t length = 0;
    };

    explicit UITLDocumentPrintingView(const TLPlatformServices& services, const TLRect& frame = {});

    const std::string& printJobTitle() const { return m_printJobTitle; }
    void setPrintJobTitle(const std::string& title) { m_printJobTitle = title; }

    // The paper of the print operation, in points.
    void setPaperSize(const TLSize& size);
    TLSize paperSize() const { return m_paperSize; }

    // Cuts the pages and reports the range; always true: the view
    // paginates itself.
    bool knowsPageRange(PageRange& range);
    void beginDocument();
    void prepareFootnotes();
    // Every page is the whole paper.
    TLRect rectForPage(int32_t page) const;
    // The page of the print operation that drawRect() draws, from 1.
    void setCurrentPrintPage(int32_t page) { m_currentPrintPage = page; }
    int32_t currentPrintPage() const { return m_currentPrintPage; }
    void drawRect(IDrawingSurface& surface, const TLRect& dirty) override;

    const std::vector<std::unique_ptr<UITLDocumentPrintingPage>>& pages() const { return m_pages; }
    const UITLDocumentPrintingPage* currentDrawingPage() const { return m_currentDrawingPage; }

    // Kept 1 point inside what is asked for on every side.
    void setFrameOrigin(const TLPoint& origin) override;
    void setFrameSize(const TLSize& size) override;

    // The root's conversions, shifted by the top of the page being drawn.
    TLRect Local2Parent(const TLRect& r) const override;
    TLRect Local2Global(const TLRect& r) const override;
    TLRect Parent2Global(const TLRect& r) const override;
    TLRect Parent2Local(const TLRect& r) const override;
    TLRect Global2Local(const TLRect& r) const override;
    TLRect Global2Parent(const TLRect& r) const override;
    TLPoint Local2ParentP(TLPoint p) const override;
    TLPoint Local2GlobalP(TLPoint p) const override;
    TLPoint Parent2GlobalP(TLPoint p) const override;
    TLPoint Parent2LocalP(TLPoint p) const override;
    TLPoint Global2LocalP(TLPoint p) const override;
    TLPoint Global2ParentP(TLPoint p) const override;

private:
    // The paper is what the view shows: fitting the date range to it gives
    // the print zoom, so a change of frame keeps that zoom.
    struct PaperHost : ITLDocumentViewHost {
        TLSize paper;
        TLRect visibleRect() const override { return TLRect(0, 0, paper.width, paper.height); }
        TLRect superviewFrame() const override { return TLRect(); }
        void setNeedsDisplay(const TLRect&) override {}
        void frameSizeChanged(const TLSize&) override {}
    };

    double pageTop() const;
    void drawTimelinePage(IDrawingSurface& surface, UITLDocumentPrintingPage& page);
    void drawConnectorsAmong(IDrawingSurface& surface, const std::vector<TLProject*>& projects);

    PaperHost m_paperHost;
    std::string m_printJobTitle;
    TLSize m_paperSize;
    std::vector<std::unique_ptr<UITLDocumentPrintingPage>> m_pages;
    UITLDocumentPrintingPage* m_currentDrawingPage = nullptr;
    int32_t m_currentPrintPage = 1;
};
