#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "kernel/IOwner.h"
#include "kernel/ISerializable.h"
#include "kernel/ITLCompositionObserver.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLUndoManager.h"

class TLItem;
class TLProject;
class TLStyle;

// The root of one document and the end of the observer chain: every command of
// the model arrives here, widens the dates when needed, is recorded in the
// open transaction and marks the document modified.
class TLDocument : public ITLCompositionObserver, public ISerializable, public IOwner
{
public:
    // The shortest span between start and finish: 30 days.
    static constexpr int64_t kMinimumSpan = 30 * 86400;

    TLDocument();
    TLDocument(const TLDocument&) = delete;
    TLDocument& operator=(const TLDocument&) = delete;
    ~TLDocument() override;

    void onCommand(ITLUndoCommand* command) override;
    void onItemDatesRead(TLItem* item, bool withFinish) override;
    virtual void onItemAdded(TLItem* item, TLProject* project);
    virtual void onItemRemoved(TLItem* item, TLProject* project);

    bool serialize(ISerializeContext* context) override;
    bool deserialize(ISerializeContext* context) override;
    using ISerializable::deserialize;

    // Projects only; a removed project stays alive for the undo history.
    void addChild(IDriven* child) override;
    void removeChild(IDriven* child) override;

    int64_t getStartDate() const { return m_nStartDate; }
    int64_t getFinishDate() const { return m_nFinishDate; }
    const std::vector<TLProject*>& getProjects() const { return m_projects; }
    TLStyle* getStyle() const { return m_pStyle.get(); }
    TLItemsGraph* getItemsGraph() { return &m_itemsGraph; }
    TLUndoManager* getUndoManager() { return &m_undoManager; }
    TLBacklogDB* getBacklogDB() { return &m_backlogDB; }

    bool isModified() const { return m_bModified; }
    void setModified(bool modified) { m_bModified = modified; }
    bool isLoading() const override { return m_bLoading; }
    // While set, commands are dropped instead of recorded.
    void setLoading(bool loading) { m_bLoading = loading; }
    void setOnDatesChanged(std::function<void()> callback);

    // Recorded even when the day does not change.
    void setStartDate(int64_t date);
    // Recorded only when it had to be pulled out to the minimum span.
    void setFinishDate(int64_t date);
    void extendFinishByDays(int32_t days);
    // False, with nothing changed or recorded, for a foreign project or an
    // index outside 0 to count - 1.
    bool moveProject(TLProject* project, int32_t index);

private:
    void datesMaybeChanged(int64_t oldStart, int64_t oldFinish);
    // The range grows to the item's start and past its finish by a day.
    void widenForItem(const TLItem& item, bool withFinish);

    int64_t m_nStartDate;
    int64_t m_nFinishDate;
    TLItemsGraph m_itemsGraph;
    std::vector<TLProject*> m_projects;
    std::unique_ptr<TLStyle> m_pStyle;
    bool m_bModified = false;
    TLUndoManager m_undoManager;
    bool m_bLoading = false;
    std::function<void()> m_onDatesChanged;
    TLBacklogDB m_backlogDB;

    // Projects and items out of the model, kept for the commands that may
    // bring them back and freed with the document.
    std::unordered_set<TLProject*> m_detachedProjects;
    std::unordered_set<TLItem*> m_detachedItems;
    // While a file's projects are read their items register in one run at
    // the end, in the order they were added.
    bool m_bDeferRegistration = false;
    std::vector<TLItem*> m_pendingItems;
    void registerPendingItems();
};
