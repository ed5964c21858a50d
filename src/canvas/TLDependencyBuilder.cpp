/*
 * Keeps the connectors drawn between item bars in step with the connections of the document's
 * items graph. On loading, postInit() makes connectors for the stored connections; later, two
 * picked bars pass through connectItems(), which records the connection, registers the connector
 * and pushes the destination bar behind its source. m_connectors shares ownership of the
 * connectors, while the lookup indexes hold raw pointers, so additions and removals must go
 * through appendConnector() and removeConnector(), which update them all together and advance
 * m_generation.
 */
#include "canvas/TLDependencyBuilder.h"

#include <algorithm>

#include "canvas/ITLDnDController.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"

namespace {
// Drops the key along with its last connector, so the index holds no empty lists for bars that may
// be gone.
void eraseFrom(std::unordered_map<const UITLItemView*, std::vector<UITLDependencyView*>>& index,
               const UITLItemView* key, const UITLDependencyView* connector)
{
    const auto it = index.find(key);
    if (it == index.end())
        return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), connector), list.end());
    if (list.empty())
        index.erase(it);
}
}  // namespace

TLDependencyBuilder::TLDependencyBuilder(UITLDrawableDocumentView* documentView) : m_documentView(documentView) {}

TLDependencyBuilder::~TLDependencyBuilder() = default;

// Both ends must still exist, since their addresses become the index keys; the callers check this
// first.
void TLDependencyBuilder::appendConnector(const std::shared_ptr<UITLDependencyView>& connector)
{
    const auto from = connector->fromItem();
    const auto to = connector->toItem();
    m_connectors.push_back(connector);
    ++m_generation;
    // emplace() keeps an entry that already has this ID, which is why removeConnector() compares
    // pointers before erasing.
    m_byID.emplace(connector->getID(), connector.get());
    m_outgoing[from.get()].push_back(connector.get());
    m_incoming[to.get()].push_back(connector.get());
    // The addresses are recorded so that removal finds the right lists even when the connector can
    // no longer supply its bars.
    m_ends[connector.get()] = {from.get(), to.get()};
}

// The bars must already be in the items cache, because connectors are made only between bars found
// there.
void TLDependencyBuilder::postInit()
{
    TLDocument* document = m_documentView ? m_documentView->kernelDocument() : nullptr;
    if (!document)
        return;
    const UITLViewItemsCache& cache = m_documentView->_itemsCache();
    for (const auto& connection : document->getItemsGraph()->connections()) {
        const auto source = cache.cacheItemFind(connection.first);
        const auto destination = cache.cacheItemFind(connection.second);
        // A damaged file may name an item that has no bar: no connector then.
        if (!source || !destination || source == destination)
            continue;
        auto connector = std::make_shared<UITLDependencyView>(m_documentView, source, destination);
        // A connection that already has its connector is passed over, so a repeated call adds no
        // duplicates.
        if (m_byID.count(connector->getID()))
            continue;
        appendConnector(connector);
        // A destination that starts before its source finishes is moved to the source's right edge
        // with its width kept: a source at x 100, 50 wide, puts it at x 150.
        if (source->finishDate() > destination->startDate()) {
            const TLRect s = source->frameRect();
            TLRect d = destination->frameRect();
            d.x = s.x + s.width;
            destination->setFrameRect(d);
            // The new days may meet a bar of its line.
            auto* line = dynamic_cast<UITLItemsLine*>(destination->parent());
            // Only a bar that sits in a line of a project row has neighbours to rearrange.
            if (auto* row = line ? dynamic_cast<UITLProjectView*>(line->parent()) : nullptr)
                row->applyLine(line, destination);
        }
    }
}

bool TLDependencyBuilder::addItem(const std::shared_ptr<UITLItemView>& itemView)
{
    // Refusing a repeated bar keeps two picks from joining a bar to itself. The order of picks
    // matters: the first becomes the source.
    if (!itemView || std::find(m_items.begin(), m_items.end(), itemView) != m_items.end())
        return false;
    m_items.push_back(itemView);
    return true;
}

void TLDependencyBuilder::clearOperation()
{
    m_items.clear();
}

TLPoint TLDependencyBuilder::connectionStartPoint() const
{
    constexpr double inset = UITLDependencyView::kEndInset;
    // The same result as for an empty frame at the origin.
    if (m_items.empty())
        return TLPoint(-inset, 0.0);
    const auto& first = m_items.front();
    // The frame is in the line's coordinates, while the connection line is drawn in the view's. A
    // bar at view x 300, y 40, sized 150 by 44, gives (450 - inset, 62).
    const TLRect r = first->Parent2Global(first->frameRect());
    return TLPoint(r.x + r.width - inset, r.y + r.height * 0.5);
}

bool TLDependencyBuilder::buildDependency()
{
    // A failed attempt leaves the picks in place, and a third pick also ends here, so
    // clearOperation() is needed before starting again.
    if (m_items.size() != 2)
        return false;
    if (!connectItems(m_items[0], m_items[1]))
        return false;
    m_items.clear();
    return true;
}

bool TLDependencyBuilder::connectItems(const std::shared_ptr<UITLItemView>& fromItem,
                                       const std::shared_ptr<UITLItemView>& toItem)
{
    if (!fromItem || !toItem || !m_documentView)
        return false;
    // Made before the graph is asked, because pushConnector() takes both ends from it; if refused,
    // it is simply released.
    auto connector = std::make_shared<UITLDependencyView>(m_documentView, fromItem, toItem);
    if (!pushConnector(connector))
        return false;
    // The connection is registered before the bar moves, so the move already finds it in the
    // graph. The redraw waits until the destination has its new place.
    replaceDestinationItem(connector.get());
    connector->redraw();
    return true;
}

bool TLDependencyBuilder::pushConnector(const std::shared_ptr<UITLDependencyView>& connector)
{
    TLDocument* document = m_documentView ? m_documentView->kernelDocument() : nullptr;
    const auto from = connector ? connector->fromItem() : nullptr;
    const auto to = connector ? connector->toItem() : nullptr;
    if (!document || !from || !to || !from->kernelItem() || !to->kernelItem())
        return false;
    TLItemsGraph* graph = document->getItemsGraph();
    bool exists = false;
    // Three outcomes: a new connection is made and gets its connector, an existing one gets only a
    // connector it lacks, and anything else is refused with the graph unchanged.
    if (graph->canConnect(from->kernelItem(), to->kernelItem(), exists)) {
        if (!graph->connect(from->kernelItem(), to->kernelItem()))
            return false;
        appendConnector(connector);
        return true;
    }
    if (!exists || m_byID.count(connector->getID()))
        return false;
    // The connection came back with undo, redo or paste; only its connector is missing.
    appendConnector(connector);
    return true;
}

bool TLDependencyBuilder::replaceDestinationItem(UITLDependencyView* connector)
{
    const auto from = connector ? connector->fromItem() : nullptr;
    const auto to = connector ? connector->toItem() : nullptr;
    if (!from || !to)
        return true;
    // The two bars may lie in different lines, so they are compared in view coordinates.
    const TLRect s = from->Parent2Global(from->frameRect());
    TLRect d = to->Parent2Global(to->frameRect());
    const auto overlap = static_cast<float>(s.x + s.width - d.x);
    // A source ending at 450 and a destination starting at 420 overlap by 30, so the destination
    // moves to 450. A gap gives a negative overlap and is left as it is.
    if (overlap >= 0.0f) {
        d.x += overlap;
        // moveItemTo() expects the frame in the coordinates of the bar's line. Without a gesture
        // controller the bar stays where it is.
        const TLRect target = to->Global2Parent(d);
        auto* canvas = dynamic_cast<UITLDocumentView*>(m_documentView);
        if (ITLDnDController* dnd = canvas ? canvas->dndController() : nullptr)
            dnd->moveItemTo(to.get(), target);
    }
    return true;
}

void TLDependencyBuilder::removeDependency(UITLDependencyView* connector)
{
    if (!connector)
        return;
    TLDocument* document = m_documentView ? m_documentView->kernelDocument() : nullptr;
    const auto from = connector->fromItem();
    const auto to = connector->toItem();
    // The graph is updated while the connector still exists to name its ends; removeConnector()
    // may free it. If a bar or its kernel item is gone, only the connector is removed.
    if (document && from && to && from->kernelItem() && to->kernelItem())
        document->getItemsGraph()->disconnect(from->kernelItem(), to->kernelItem());
    removeConnector(connector);
}

// Leaves the graph alone; removeDependency() is the call that also disconnects. A pointer that is
// not registered is ignored.
void TLDependencyBuilder::removeConnector(UITLDependencyView* connector)
{
    const auto it = std::find_if(m_connectors.begin(), m_connectors.end(),
                                 [connector](const auto& c) { return c.get() == connector; });
    if (it == m_connectors.end())
        return;
    // Keep it alive until every index has let go of it.
    const std::shared_ptr<UITLDependencyView> keep = *it;
    const auto ends = m_ends.find(connector);
    if (ends != m_ends.end()) {
        eraseFrom(m_outgoing, ends->second.first, connector);
        eraseFrom(m_incoming, ends->second.second, connector);
        m_ends.erase(ends);
    }
    const auto byID = m_byID.find(connector->getID());
    // Another connector may hold this ID, and its entry must stay.
    if (byID != m_byID.end() && byID->second == connector)
        m_byID.erase(byID);
    m_connectors.erase(it);
    ++m_generation;
}

UITLDependencyView* TLDependencyBuilder::dependencyWithID(const std::string& identifier) const
{
    // The caller gets a pointer it does not own; removing the connector can end its life.
    const auto it = m_byID.find(identifier);
    return it == m_byID.end() ? nullptr : it->second;
}

// Returns a copy of the list, so a caller can remove connectors while going through it.
std::vector<UITLDependencyView*> TLDependencyBuilder::incomingConnectionsFor(const UITLItemView* itemView) const
{
    std::vector<UITLDependencyView*> result;
    const auto it = m_incoming.find(itemView);
    if (it == m_incoming.end())
        return result;
    // A bar freed and another made at its address must not inherit these.
    for (UITLDependencyView* c : it->second)
        if (c->toItem().get() == itemView)
            result.push_back(c);
    return result;
}

std::vector<UITLDependencyView*> TLDependencyBuilder::outgoingConnectionsFor(const UITLItemView* itemView) const
{
    std::vector<UITLDependencyView*> result;
    const auto it = m_outgoing.find(itemView);
    if (it == m_outgoing.end())
        return result;
    // The key is only an address, so each connector is asked for its present source, as for
    // incoming ones.
    for (UITLDependencyView* c : it->second)
        if (c->fromItem().get() == itemView)
            result.push_back(c);
    return result;
}
