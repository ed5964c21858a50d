/*
 * Holds a document's projects, date range and ownership of removed objects, and turns changes to
 * them into undo commands. Changes end in onCommand, which may widen the range for an item, then
 * either hands the command to the undo manager or frees it. Objects taken out of the model move to
 * the detached sets, since recorded commands may still refer to them, and leave those sets when
 * added again. Loading runs through the same setters with recording switched off, and registers
 * the items in one batch before the connections are read.
 */
#include "kernel/TLDocument.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "kernel/ISerializeContext.h"
#include "kernel/ITLUndoCommand.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "kernel/TLStyle.h"
#include "kernel/TLUndoCommand_Document.h"
#include "kernel/TLUndoCommand_Document_Add.h"
#include "kernel/TLUndoCommand_Document_Remove.h"
#include "kernel/TLUndoCommand_Project.h"
#include "kernel/TLUndoCommand_Project_Add_Item.h"
#include "kernel/TLUndoCommand_Project_Remove_Item.h"

namespace
{
constexpr int64_t kDay = 86400;

int64_t now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Dates may be anything a file holds; sums saturate instead of overflowing.
int64_t addSeconds(int64_t a, int64_t b)
{
    int64_t sum = 0;
    // Overflow needs two operands of the same sign, so the sign of b alone tells which end was
    // passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}
}  // namespace

TLDocument::TLDocument()
    : m_nStartDate(startOfDay(now())),
      m_nFinishDate(m_nStartDate),
      m_itemsGraph(this),
      m_pStyle(std::make_unique<TLStyle>()),
      m_undoManager(this),
      m_backlogDB(this)
{
}

TLDocument::~TLDocument()
{
    // Everything in or out of the model is freed exactly once, whatever
    // undo and redo left where.
    std::unordered_set<TLProject*> projects(m_projects.begin(), m_projects.end());
    // Sets absorb a pointer found both in the model and among the detached, which would otherwise
    // be deleted twice.
    projects.insert(m_detachedProjects.begin(), m_detachedProjects.end());
    std::unordered_set<TLItem*> items(m_detachedItems.begin(), m_detachedItems.end());
    for (TLProject* project : projects)
    {
        items.insert(project->m_items.begin(), project->m_items.end());
        // Leaves the project without pointers to items that are deleted before it. The undo
        // manager, being a member, is destroyed after this body, so its commands must not touch
        // their targets while being destroyed.
        project->m_items.clear();
    }
    for (TLItem* item : items)
        delete item;
    for (TLProject* project : projects)
        delete project;
}

void TLDocument::setOnDatesChanged(std::function<void()> callback)
{
    m_onDatesChanged = std::move(callback);
}

namespace {

// An item set up before it joins its project records nothing: the addition
// is the whole undo step, and replaying the item's default dates on undo
// would widen the document.
bool isUnaddedItemCommand(const ITLUndoCommand& command, const TLItemsGraph& graph)
{
    auto* item = dynamic_cast<TLItem*>(command.getTarget());
    if (!item || graph.findItem(item->getID()) == item)
        return false;
    const auto* project = dynamic_cast<const TLProject*>(item->getOwner());
    if (!project)
        return false;
    // Reached also by an added item whose identifier is registered to another one; the project's
    // own list then shows that it has joined.
    const auto& items = project->getItems();
    return std::find(items.begin(), items.end(), item) == items.end();
}

}  // namespace

// Takes ownership of the command; null is ignored. The date setters called through widenForItem
// come back in here with commands on the document, not on an item, so the recursion stops there.
void TLDocument::onCommand(ITLUndoCommand* command)
{
    std::unique_ptr<ITLUndoCommand> owned(command);
    if (!owned)
        return;
    const uint32_t property = owned->getProperty();
    if (property == StartDate || property == FinishDate)
    {
        // Widened before the item command is recorded, so undo restores
        // the item first; the finish widening stays unrecorded.
        if (auto* item = dynamic_cast<TLItem*>(owned->getTarget()))
            widenForItem(*item, true);
    }
    // A command that is not pushed is freed on return, yet the document still counts as modified.
    if (!m_bLoading && !m_undoManager.isBusy() && !isUnaddedItemCommand(*owned, m_itemsGraph))
        m_undoManager.push(owned.release());
    m_bModified = true;
}

void TLDocument::widenForItem(const TLItem& item, bool withFinish)
{
    if (item.getStartDate() < m_nStartDate)
        setStartDate(item.getStartDate());
    // The extra day makes up for setFinishDate rounding down: a finish of 3000000 becomes 3086400
    // and then 3024000, still past the item.
    if (withFinish && item.getFinishDate() > m_nFinishDate)
        setFinishDate(addSeconds(item.getFinishDate(), kDay));
}

void TLDocument::onItemDatesRead(TLItem* item, bool withFinish)
{
    if (item)
        widenForItem(*item, withFinish);
    m_bModified = true;
}

void TLDocument::onItemAdded(TLItem* item, TLProject* project)
{
    if (item->getStartDate() < m_nStartDate)
        setStartDate(item->getStartDate());
    if (item->getFinishDate() > m_nFinishDate)
        setFinishDate(item->getFinishDate());
    if (m_bDeferRegistration)
        m_pendingItems.push_back(item);
    else
        m_itemsGraph.registerItem(item);
    m_detachedItems.erase(item);
    // onCommand would drop the command during loading, so none is built.
    if (m_bLoading)
        m_bModified = true;
    else
        onCommand(new TLUndoCommand_Project_Add_Item(project, Item, item));
}

void TLDocument::registerPendingItems()
{
    // Cleared first, so that items added from now on go straight to the graph.
    m_bDeferRegistration = false;
    m_itemsGraph.registerItems(m_pendingItems);
    m_pendingItems.clear();
    m_pendingItems.shrink_to_fit();
}

void TLDocument::onItemRemoved(TLItem* item, TLProject* project)
{
    // An item still waiting in the pending list would otherwise be registered after its removal.
    // Items read later in the same load then register one by one.
    if (m_bDeferRegistration)
        registerPendingItems();
    // With duplicate identifiers only the registered item owns the entry and
    // the connections; removing the other one must not strip them.
    if (m_itemsGraph.findItem(item->getID()) == item)
    {
        m_itemsGraph.unregisterItem(item->getID());
        m_itemsGraph.removeItemConnections(item);
    }
    m_detachedItems.insert(item);
    onCommand(new TLUndoCommand_Project_Remove_Item(project, Item, item));
}

void TLDocument::addChild(IDriven* child)
{
    auto* project = dynamic_cast<TLProject*>(child);
    if (!project)
        return;
    m_projects.push_back(project);
    m_detachedProjects.erase(project);
    onCommand(new TLUndoCommand_Document_Add(this, Project, project,
                                             static_cast<int32_t>(m_projects.size() - 1)));
}

void TLDocument::removeChild(IDriven* child)
{
    auto* project = dynamic_cast<TLProject*>(child);
    if (!project)
        return;
    auto it = std::find(m_projects.begin(), m_projects.end(), project);
    if (it == m_projects.end())
        return;
    const auto position = static_cast<int32_t>(it - m_projects.begin());
    // A copy, because removing items changes the project's own list. Their commands precede the
    // project's, so undoing in reverse brings the project back before its items.
    const std::vector<TLItem*> items = project->getItems();
    for (TLItem* item : items)
        project->removeChild(item);
    onCommand(new TLUndoCommand_Document_Remove(this, Project, project, position));
    m_projects.erase(std::find(m_projects.begin(), m_projects.end(), project));
    m_detachedProjects.insert(project);
}

void TLDocument::datesMaybeChanged(int64_t oldStart, int64_t oldFinish)
{
    if ((m_nStartDate != oldStart || m_nFinishDate != oldFinish) && m_onDatesChanged)
        m_onDatesChanged();
}

void TLDocument::setStartDate(int64_t date)
{
    const int64_t old = m_nStartDate;
    m_nStartDate = startOfDay(date);
    onCommand(new TLUndoCommand_Document(this, StartDate, old, m_nStartDate));
    datesMaybeChanged(old, m_nFinishDate);
}

void TLDocument::setFinishDate(int64_t date)
{
    const int64_t old = m_nFinishDate;
    m_nFinishDate = startOfDay(date);
    // Measured from the current start, so when both dates change the start must be set first. With
    // start 0, a finish of 100000 rounds to 86400 and is pulled out to 2592000.
    const int64_t earliest = addSeconds(m_nStartDate, kMinimumSpan);
    if (m_nFinishDate < earliest)
    {
        // The sum is off midnight if the start or the sum itself was saturated, so it is rounded
        // again.
        m_nFinishDate = startOfDay(earliest);
        onCommand(new TLUndoCommand_Document(this, FinishDate, old, m_nFinishDate));
    }
    datesMaybeChanged(m_nStartDate, old);
}

// Negative days shorten the range, but not below the minimum span. setFinishDate records nothing
// for a date it accepts, so the step is recorded here.
void TLDocument::extendFinishByDays(int32_t days)
{
    const int64_t old = m_nFinishDate;
    setFinishDate(addSeconds(m_nFinishDate, static_cast<int64_t>(days) * kDay));
    onCommand(new TLUndoCommand_Document(this, FinishDate, old, m_nFinishDate));
}

bool TLDocument::moveProject(TLProject* project, int32_t index)
{
    auto it = std::find(m_projects.begin(), m_projects.end(), project);
    if (it == m_projects.end() || index < 0 || static_cast<size_t>(index) >= m_projects.size())
        return false;
    const auto oldPosition = static_cast<int32_t>(it - m_projects.begin());
    m_projects.erase(it);
    // The index counts positions after the erase, so it is where the project ends up: moving A to
    // 2 in A B C D gives B C A D.
    m_projects.insert(m_projects.begin() + index, project);
    onCommand(new TLUndoCommand_Project(project, ProjectPosition, oldPosition, index));
    return true;
}

bool TLDocument::serialize(ISerializeContext* context)
{
    context->beginWrite(Document, TLScopeKind_Object);
    context->writeInt(FormatVersion, context->formatVersion());
    context->writeString(AppVersion, context->appVersion());
    context->writeInt64(StartDate, m_nStartDate);
    context->writeInt64(FinishDate, m_nFinishDate);
    bool result = true;
    context->beginWrite(ProjectsArray, TLScopeKind_Array);
    // The call stands before "&& result" so that one failure does not keep the remaining parts
    // from being written.
    for (TLProject* project : m_projects)
        result = project->serialize(context) && result;
    context->endWrite();
    result = m_pStyle->serialize(context) && result;
    result = m_itemsGraph.serialize(context) && result;
    result = m_backlogDB.serialize(context) && result;
    context->endWrite();
    return result;
}

// Loaded projects are appended to those already present. Reading a date or an item sets the
// modified flag even though nothing is recorded.
bool TLDocument::deserialize(ISerializeContext* context)
{
    m_bLoading = true;
    if (!context->beginRead(Document))
    {
        m_bLoading = false;
        return false;
    }
    int32_t version = 0;
    if (context->readInt(FormatVersion, version))
        context->setFormatVersion(version);
    int64_t date = 0;
    // Before the finish, whose minimum span depends on it. A missing date keeps its present value.
    if (context->readInt64(StartDate, date))
        setStartDate(date);
    if (context->readInt64(FinishDate, date))
        setFinishDate(date);

    bool result = true;
    if (context->beginRead(ProjectsArray))
    {
        const int count = context->arraySize();
        // The registry takes all of the file's items without rehashing.
        const std::size_t items = nestedArraySize(context, ItemsArray);
        m_itemsGraph.reserveItems(items);
        m_pendingItems.reserve(items);
        m_bDeferRegistration = true;
        for (int i = 0; i < count; ++i)
        {
            auto* project = new TLProject(this);
            // Listed before it is read, so a project that fails to load is still owned and freed
            // by the document. Bypassing addChild builds no command.
            m_projects.push_back(project);
            result = project->deserialize(context, i) && result;
        }
        // The graph must know the items before it reads its connections below.
        registerPendingItems();
        context->endRead();
    }
    // Pointers obtained earlier from getStyle become invalid here.
    m_pStyle = std::make_unique<TLStyle>();
    result = m_pStyle->deserialize(context) && result;
    // After the projects, so that the connections' identifiers resolve.
    result = m_itemsGraph.deserialize(context) && result;
    // The backlog is written in every format but read only from version 6 on; for older files it
    // stays as it was.
    if (context->formatVersion() >= 6)
        result = m_backlogDB.deserialize(context) && result;
    context->endRead();
    m_bLoading = false;
    return result;
}
