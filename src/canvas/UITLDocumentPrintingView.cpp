/*
 * Paginates a document for print and draws one page per call. knowsPageRange() fits the zoom to
 * the paper through beginDocument() and then groups the laid-out rows into pages, so the paper
 * size has to be set before it. drawRect() picks a timeline page or the footnotes from the current
 * print page. The parts share m_currentDrawingPage: while it is set, the coordinate conversions
 * move the canvas up by that page's top, and while it is null they act as the base class does.
 */
#include "canvas/UITLDocumentPrintingView.h"

#include "canvas/TLDependencyBuilder.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLFootenotesView.h"
#include "canvas/UITLGridView.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "platform/IDrawingSurface.h"

namespace {
TLRect shifted(TLRect r, double dy) { return r.offsetBy(0, dy); }
TLPoint shifted(TLPoint p, double dy) { return {p.x, p.y + dy}; }
}  // namespace

UITLDocumentPrintingView::UITLDocumentPrintingView(const TLPlatformServices& services, const TLRect& frame)
    : UITLDrawableDocumentView(services, frame)
{
    // The host is a member, so it is built before this body runs. Its paper stays empty until
    // setPaperSize().
    setHost(&m_paperHost);
}

void UITLDocumentPrintingView::setPaperSize(const TLSize& size)
{
    // Paging and drawing read m_paperSize, while the base class sees the paper through the host's
    // visibleRect(), so both copies have to change together.
    m_paperSize = size;
    m_paperHost.paper = size;
}

double UITLDocumentPrintingView::pageTop() const
{
    return m_currentDrawingPage ? m_currentDrawingPage->pageRect().y : 0.0;
}

bool UITLDocumentPrintingView::knowsPageRange(PageRange& range)
{
    // A page left set here would shift the row positions measured below by its top.
    m_currentDrawingPage = nullptr;
    const double W = m_paperSize.width;
    const double H = m_paperSize.height;
    // The footnotes page is counted from the footnotes at the print zoom,
    // not from whatever the last drawing left in the list.
    beginDocument();
    m_pages.clear();

    const auto& rows = projectViews();
    const double t = rows.empty() ? 0.0 : rows.front()->Local2Global(TLRect()).y;
    double top = 0.0;
    UITLDocumentPrintingPage* open = nullptr;
    for (const auto& row : rows) {
        const TLRect r = row->Parent2Global(row->frameRect());
        // Take a first row at 40 and paper 800 high, with rows at 40, 340 and 640, each 300 high.
        // The second ends at 640 and joins page one. The third ends at 940, so it opens a page
        // with top 640 - 40 = 600 and is drawn at 40 again. A row taller than the paper still gets
        // a page, since the row that opens one is not tested.
        if (open && r.y >= top && r.y + r.height < top + H) {
            open->addProject(row);
            continue;
        }
        top = r.y - t;
        auto page = std::make_unique<UITLDocumentPrintingPage>();
        page->setPageRect(TLRect(0.0, top, W, H));
        page->addProject(row);
        open = page.get();
        m_pages.push_back(std::move(page));
    }
    range.location = 1;
    range.length = static_cast<int32_t>(m_pages.size()) + (_itemsCache().footnotes().empty() ? 0 : 1);
    return true;
}

void UITLDocumentPrintingView::beginDocument()
{
    const double W = m_paperSize.width;
    const TLCanvasMetrics& m = metrics();
    const double room = W - m.titleWidth - 2.0 * m.projectHMargin;
    // A paper narrower than the title column has no zoom; setZoom refuses it.
    setZoom(static_cast<float>(static_cast<double>(widthOfProjects()) / room));
    setFrameSize(m_paperSize);
    prepareFootnotes();
}

void UITLDocumentPrintingView::prepareFootnotes()
{
    // Every bar of every row, printed or not, in drawing order: a footnote
    // at the print zoom joins the list, any other bar leaves it.
    invalidateFootnotes();
    updateFootnoteBookkeeping();
}

TLRect UITLDocumentPrintingView::rectForPage(int32_t /*page*/) const
{
    return TLRect(0.0, 0.0, m_paperSize.width, m_paperSize.height);
}

void UITLDocumentPrintingView::drawRect(IDrawingSurface& surface, const TLRect& /*dirty*/)
{
    if (!kernelDocument())
        return;
    updateFootnoteBookkeeping();
    const int32_t p = m_currentPrintPage;
    surface.saveState();
    // Pages count from 1 and the notes follow the timeline, so with three timeline pages number 4
    // draws the notes. A number below 1 draws nothing.
    if (p > static_cast<int32_t>(m_pages.size())) {
        const TLRect paper(0.0, 0.0, m_paperSize.width, m_paperSize.height);
        UITLFootenotesView::drawNotes(surface, _itemsCache().footnotes(), paper.insetBy(10.0, 15.0), this);
    } else if (p >= 1) {
        drawTimelinePage(surface, *m_pages[static_cast<std::size_t>(p - 1)]);
    }
    surface.restoreState();
}

void UITLDocumentPrintingView::drawTimelinePage(IDrawingSurface& surface, UITLDocumentPrintingPage& page)
{
    // The grid is drawn with no current page, so the page's shift does not move it and it keeps
    // its place on the paper. The same holds for the today line below.
    m_currentDrawingPage = nullptr;
    if (gridView())
        gridView()->draw(surface);
    m_currentDrawingPage = &page;
    std::vector<TLProject*> projects;
    for (const auto& row : page.projects()) {
        row->draw(surface);
        projects.push_back(row->kernelProject());
    }
    // Connectors are drawn before the page is cleared, so they get the same shift as the rows they
    // join.
    drawConnectorsAmong(surface, projects);
    m_currentDrawingPage = nullptr;
    if (gridView())
        gridView()->drawTodayLine(surface, now());
}

void UITLDocumentPrintingView::drawConnectorsAmong(IDrawingSurface& surface, const std::vector<TLProject*>& projects)
{
    TLItemsGraph* graph = kernelDocument() ? kernelDocument()->getItemsGraph() : nullptr;
    if (!graph)
        return;
    // A connector to a row on another page would point off the paper.
    TLItemsGraph::ConnectionSet among;
    graph->collectConnectionsAmong(among, projects);
    for (const auto& [source, destination] : among) {
        const TLItem* from = graph->findItem(source);
        const TLItem* to = graph->findItem(destination);
        if (!from || !to)
            continue;
        if (UITLDependencyView* connector =
                dependencyBuilder().dependencyWithID(UITLDependencyView::makeIDFromItem(from, to)))
            connector->draw(surface);
    }
}

void UITLDocumentPrintingView::setFrameOrigin(const TLPoint& origin)
{
    UITLDrawableDocumentView::setFrameOrigin(TLPoint{origin.x + 1.0, origin.y + 1.0});
}

void UITLDocumentPrintingView::setFrameSize(const TLSize& size)
{
    // Asking for 595 by 842 gives 593 by 840.
    UITLDrawableDocumentView::setFrameSize(TLSize(size.width - 2.0, size.height - 2.0));
}

TLRect UITLDocumentPrintingView::Local2Parent(const TLRect& r) const
{
    // Outgoing conversions subtract the page top after the base conversion, and the inverse ones
    // add it before theirs, so the two directions cancel. With a top of 600, y 640 becomes 40, and
    // 40 leads back to 640.
    return shifted(UITLDrawableDocumentView::Local2Parent(r), -pageTop());
}
TLRect UITLDocumentPrintingView::Local2Global(const TLRect& r) const
{
    return shifted(UITLDrawableDocumentView::Local2Global(r), -pageTop());
}
TLRect UITLDocumentPrintingView::Parent2Global(const TLRect& r) const
{
    return shifted(UITLDrawableDocumentView::Parent2Global(r), -pageTop());
}
TLRect UITLDocumentPrintingView::Parent2Local(const TLRect& r) const
{
    return UITLDrawableDocumentView::Parent2Local(shifted(r, pageTop()));
}
TLRect UITLDocumentPrintingView::Global2Local(const TLRect& r) const
{
    return UITLDrawableDocumentView::Global2Local(shifted(r, pageTop()));
}
TLRect UITLDocumentPrintingView::Global2Parent(const TLRect& r) const
{
    return UITLDrawableDocumentView::Global2Parent(shifted(r, pageTop()));
}
TLPoint UITLDocumentPrintingView::Local2ParentP(TLPoint p) const
{
    return shifted(UITLDrawableDocumentView::Local2ParentP(p), -pageTop());
}
TLPoint UITLDocumentPrintingView::Local2GlobalP(TLPoint p) const
{
    return shifted(UITLDrawableDocumentView::Local2GlobalP(p), -pageTop());
}
TLPoint UITLDocumentPrintingView::Parent2GlobalP(TLPoint p) const
{
    return shifted(UITLDrawableDocumentView::Parent2GlobalP(p), -pageTop());
}
TLPoint UITLDocumentPrintingView::Parent2LocalP(TLPoint p) const
{
    return UITLDrawableDocumentView::Parent2LocalP(shifted(p, pageTop()));
}
TLPoint UITLDocumentPrintingView::Global2LocalP(TLPoint p) const
{
    return UITLDrawableDocumentView::Global2LocalP(shifted(p, pageTop()));
}
TLPoint UITLDocumentPrintingView::Global2ParentP(TLPoint p) const
{
    return UITLDrawableDocumentView::Global2ParentP(shifted(p, pageTop()));
}
