/*
 * Turns the canvas's selected project or item into a serialized string, and builds kernel objects
 * and their views back from such a string. Copying serializes the kernel object behind the
 * selected view. Pasting reads the payload twice: first into a throwaway document and, if that
 * works, into the live one, after which views are made for what was read. Copying and item pasting
 * both take the selection from the operating object of the canvas's drag-and-drop controller,
 * whereas a pasted project needs no selection.
 */
#include "shell/TLDocumentPasteboard.h"

#include <cstring>
#include <set>
#include <vector>

#include "Serialization/TLPasteboardContext.h"
#include "canvas/ITLDnDController.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"

namespace {

using P = ISerializable;

// Enters "ProjectsArray" of the open "PasteboardType" scope and reads the
// project as its first element; false when the array is missing or the
// project does not read.
bool readProjectElement(TLPasteboardContext& context, TLProject& project)
{
    bool read = false;
    if (context.beginRead(P::ProjectsArray)) {
        // An empty array counts as not read. `endRead` runs whatever the element did, since it
        // pairs with the `beginRead` that succeeded.
        if (context.currentKind() == TLScopeKind_Array && context.arraySize() > 0)
            read = project.deserialize(&context, 0);
        context.endRead();
    }
    return read;
}

// Reading records commands that point at the objects read, so a form that
// does not read must be found out before anything touches the document:
// the read is tried first on a document of its own, which records nothing.
bool itemReads(const std::string& payload)
{
    TLDocument scratch;
    scratch.setLoading(true);
    auto* project = new TLProject(&scratch);
    scratch.addChild(project);
    TLPasteboardContext context;
    context.loadFromString(payload);
    // A payload whose root is no object is turned away before an item is made for it.
    if (!context.root().is_object())
        return false;
    auto* item = new TLItem(project);
    const bool read = item->deserialize(&context, 0);
    project->addChild(item);
    return read;
}

// The same trial for a project. Only the project element is tried, so connections and backlog
// entries have no say in the result.
bool projectReads(const std::string& payload)
{
    TLDocument scratch;
    scratch.setLoading(true);
    auto* project = new TLProject(&scratch);
    scratch.addChild(project);
    TLPasteboardContext context;
    context.loadFromString(payload);
    if (!context.root().is_object() || !context.beginRead(P::PasteboardType))
        return false;
    const bool read = readProjectElement(context, *project);
    context.endRead();
    return read;
}

} // namespace

// Compares the characters, not the pointers. An unknown type comes back as the caller's own
// pointer, valid only as long as the caller's string.
const char* TLDocumentPasteboard::mimeType(const char* pasteboardType)
{
    if (std::strcmp(pasteboardType, kItemPasteboardType) == 0)
        return kItemMimeType;
    if (std::strcmp(pasteboardType, kProjectPasteboardType) == 0)
        return kProjectMimeType;
    return pasteboardType;
}

TLDocumentPasteboard::TLDocumentPasteboard(UITLDocumentView& canvas) : m_canvas(canvas) {}

// Sets `*line` in every case: null when a row itself is selected, the bar's line when a bar is.
// For a bar the parents are climbed from bar to line to row, and a bar whose parent is no line
// yields no row.
UITLProjectView* TLDocumentPasteboard::selectedRow(UITLItemsLine** line) const
{
    *line = nullptr;
    ITLDnDController* gestures = m_canvas.dndController();
    ITouchable* selected = gestures ? gestures->operatingObject() : nullptr;
    if (auto* row = dynamic_cast<UITLProjectView*>(selected))
        return row;
    if (auto* bar = dynamic_cast<UITLItemView*>(selected)) {
        *line = dynamic_cast<UITLItemsLine*>(bar->parent());
        return *line ? dynamic_cast<UITLProjectView*>((*line)->parent()) : nullptr;
    }
    return nullptr;
}

TLPasteboardContents TLDocumentPasteboard::copySelection() const
{
    TLPasteboardContents contents;
    TLDocument* document = m_canvas.kernelDocument();
    ITLDnDController* gestures = m_canvas.dndController();
    ITouchable* selected = gestures ? gestures->operatingObject() : nullptr;
    if (!document || !selected)
        return contents;
    TLPasteboardContext context;
    if (auto* row = dynamic_cast<UITLProjectView*>(selected); row && row->kernelProject()) {
        TLProject* project = row->kernelProject();
        // The graph and the backlog write into the same open `PasteboardType` scope, next to the
        // projects array; `pasteProject` reads them back before it leaves that scope.
        context.beginWrite(P::PasteboardType, TLScopeKind_Object);
        context.beginWrite(P::ProjectsArray, TLScopeKind_Array);
        project->serialize(&context);
        context.endWrite();
        document->getItemsGraph()->serializeProject(&context, project);
        document->getBacklogDB()->serializeProject(&context, project);
        context.endWrite();
        contents.text = project->getTitle();
        contents.type = kProjectPasteboardType;
    } else if (auto* bar = dynamic_cast<UITLItemView*>(selected); bar && bar->kernelItem()) {
        // An item is written at the root without an enclosing scope, which is why `itemReads` and
        // `pasteItem` deserialize straight from the root.
        bar->kernelItem()->serialize(&context);
        contents.text = bar->kernelItem()->getTitle();
        contents.type = kItemPasteboardType;
    } else {
        return contents;
    }
    context.saveToString(contents.payload);
    return contents;
}

bool TLDocumentPasteboard::pasteItem(const std::string& payload)
{
    UITLItemsLine* line = nullptr;
    UITLProjectView* row = selectedRow(&line);
    TLProject* project = row ? row->kernelProject() : nullptr;
    if (!project || !itemReads(payload))
        return false;

    // The trial used a context of its own, so the payload is parsed again for the real read.
    TLPasteboardContext context;
    context.loadFromString(payload);
    auto* item = new TLItem(project);
    const bool read = item->deserialize(&context, 0);
    project->addChild(item);
    if (!read) {
        // Commands recorded while reading point at the item: it is taken
        // out again, and the document keeps it for them.
        project->removeChild(item);
        return false;
    }
    auto bar = std::make_shared<UITLItemView>(nullptr, item);
    // A null `line` means the row itself was selected, which leaves the choice of line to
    // `applyLine`.
    row->applyLine(line, bar);
    m_canvas.updateDocumentSize();
    bar->redraw();
    return true;
}

UITLProjectView* TLDocumentPasteboard::pasteProject(const std::string& payload)
{
    TLDocument* document = m_canvas.kernelDocument();
    if (!document || !projectReads(payload))
        return nullptr;

    TLPasteboardContext context;
    context.loadFromString(payload);
    // Unlike the item in `pasteItem`, the project joins the document before it is read, so a
    // failed read has to take it out again.
    auto* project = new TLProject(document);
    document->addChild(project);
    context.beginRead(P::PasteboardType);
    const bool read = readProjectElement(context, *project);
    TLItemsGraph& graph = *document->getItemsGraph();
    // A copy, not a reference: the graph changes in `deserialize`, and the old state is needed
    // afterwards to tell pasted connections from earlier ones.
    const TLItemsGraph::ConnectionSet before = graph.connections();
    if (read) {
        TLBacklogDB& backlog = *document->getBacklogDB();
        std::set<std::string> entriesBefore;
        for (const TLBacklogItem& entry : backlog.records())
            entriesBefore.insert(entry.getItemID());
        // Both read from the scope that is still open, so they must run before `endRead`.
        graph.deserialize(&context);
        backlog.deserialize(&context);
        // An owner that did not map to the pasted project would hand its
        // entries to some other project, or to none.
        std::vector<std::string> strays;
        for (const TLBacklogItem& entry : backlog.records())
            if (!entriesBefore.count(entry.getItemID()) && entry.getProjectID() != project->getID())
                strays.push_back(entry.getItemID());
        // Removed in a second pass, so that the records are not changed while they are being
        // walked.
        for (const std::string& id : strays)
            backlog.remove(id);
    }
    context.endRead();
    if (!read) {
        // Taken out again; the commands recorded for it keep it alive.
        document->removeChild(project);
        return nullptr;
    }

    auto row = std::make_shared<UITLProjectView>(&m_canvas, project);
    // The canvas has to hold on to the row: the raw pointer returned at the end outlives the local
    // `row`.
    m_canvas.pushProjectView(row);
    UITLViewItemsCache& bars = m_canvas._itemsCache();
    // Listed first: making a connector may change the graph, and with it
    // the set being walked.
    std::vector<TLItemsGraph::ConnectionPair> pasted;
    for (const TLItemsGraph::ConnectionPair& connection : graph.connections()) {
        bool old = false;
        // One source can have several targets, so its whole range is compared. If 1 to 2 and 1 to
        // 3 were there before, a connection 1 to 4 matches neither and is listed as pasted.
        const auto [from, to] = before.get<TLItemsGraph::by_source>().equal_range(connection.first);
        for (auto it = from; it != to && !old; ++it)
            old = it->second == connection.second;
        if (!old)
            pasted.push_back(connection);
    }
    for (const TLItemsGraph::ConnectionPair& connection : pasted)
        m_canvas.dependencyBuilder().connectItems(bars.cacheItemFind(connection.first),
                                                  bars.cacheItemFind(connection.second));
    m_canvas.updateDocumentSize();
    m_canvas.redraw();
    if (ITLDnDController* gestures = m_canvas.dndController())
        gestures->selectProject(row.get());
    return row.get();
}
