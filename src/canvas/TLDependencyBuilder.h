#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/TLPoint.h"

class UITLDependencyView;
class UITLDrawableDocumentView;
class UITLItemView;

// The connectors of one canvas and the making of dependencies from picked
// bars. Every connector stands for a connection of the document's graph,
// and a connection has at most one connector.
class TLDependencyBuilder {
public:
    using Connectors = std::vector<std::shared_ptr<UITLDependencyView>>;

    explicit TLDependencyBuilder(UITLDrawableDocumentView* documentView);
    ~TLDependencyBuilder();
    TLDependencyBuilder(const TLDependencyBuilder&) = delete;
    TLDependencyBuilder& operator=(const TLDependencyBuilder&) = delete;

    // One connector per stored connection; a destination that starts before
    // its source finishes moves to the day after.
    void postInit();

    // False when the bar is already picked.
    bool addItem(const std::shared_ptr<UITLItemView>& itemView);
    const std::vector<std::shared_ptr<UITLItemView>>& processingItems() const { return m_items; }
    void clearOperation();
    TLPoint connectionStartPoint() const;
    // Connects the two picked bars; on success the picks are emptied.
    bool buildDependency();
    // The same for two given bars, leaving the picks of a connection in
    // progress alone: undo, redo and paste rebuild connectors so.
    bool connectItems(const std::shared_ptr<UITLItemView>& fromItem, const std::shared_ptr<UITLItemView>& toItem);
    bool pushConnector(const std::shared_ptr<UITLDependencyView>& connector);
    bool replaceDestinationItem(UITLDependencyView* connector);
    // Disconnects the two items in the graph (recorded) and drops the connector.
    void removeDependency(UITLDependencyView* connector);
    // Drops the connector only; the model has already changed (undo, redo).
    void removeConnector(UITLDependencyView* connector);

    UITLDependencyView* dependencyWithID(const std::string& identifier) const;
    std::vector<UITLDependencyView*> incomingConnectionsFor(const UITLItemView* itemView) const;
    std::vector<UITLDependencyView*> outgoingConnectionsFor(const UITLItemView* itemView) const;
    const Connectors& connectors() const { return m_connectors; }
    // Changes whenever a connector joins or leaves the list.
    uint64_t generation() const { return m_generation; }

private:
    void appendConnector(const std::shared_ptr<UITLDependencyView>& connector);

    std::vector<std::shared_ptr<UITLItemView>> m_items;
    UITLDrawableDocumentView* m_documentView;
    Connectors m_connectors;
    uint64_t m_generation = 0;
    // Indices over m_connectors, each list in creation order.
    std::unordered_map<std::string, UITLDependencyView*> m_byID;
    std::unordered_map<const UITLItemView*, std::vector<UITLDependencyView*>> m_incoming;
    std::unordered_map<const UITLItemView*, std::vector<UITLDependencyView*>> m_outgoing;
    // The bars each connector was indexed under, as a bar may be gone.
    std::unordered_map<const UITLDependencyView*, std::pair<const UITLItemView*, const UITLItemView*>> m_ends;
};
