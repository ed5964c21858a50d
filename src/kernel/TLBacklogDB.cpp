/*
 * Keeps a document's backlog entries in one multi-index container and turns changes into undo
 * commands. Both add overloads pass through store, which sets the identifier hash, and
 * storeHashed, which gives the entry its places; edit and remove work on the identifier index
 * directly. Outside loading, a change is sent to the document before the container is touched.
 * m_nNextOrder is the last place handed out and never goes back. Writing makes one group per
 * project, and reading feeds the groups' entries through storeHashed in batches.
 */
#include "kernel/TLBacklogDB.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "kernel/ISerializeContext.h"
#include "kernel/TLDocument.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoCommand_Project_Add_Backlog.h"
#include "kernel/TLUndoCommand_Project_Edit_Backlog.h"
#include "kernel/TLUndoCommand_Project_Remove_Backlog.h"

TLBacklogDB::TLBacklogDB(TLDocument* document) : m_pDocument(document) {}

// Takes ownership of the command: the document receives it through release, and without a document
// it is destroyed here, so a store on its own works but records nothing.
void TLBacklogDB::send(ITLUndoCommand* command)
{
    std::unique_ptr<ITLUndoCommand> owned(command);
    if (m_pDocument)
        m_pDocument->onCommand(owned.release());
}

void TLBacklogDB::add(const TLBacklogItem& entry)
{
    TLBacklogItem stored(entry);
    store(std::move(stored));
}

void TLBacklogDB::add(TLBacklogItem&& entry)
{
    store(std::move(entry));
}

void TLBacklogDB::store(TLBacklogItem&& stored)
{
    stored.m_nIDHash = hashOf(stored.m_sItemID);
    storeHashed(std::move(stored));
}

void TLBacklogDB::storeHashed(TLBacklogItem&& stored)
{
    // Both places take the next number, but the counter moves only when the entry is stored: with
    // the counter at 4 an entry carries 5, and a refused duplicate leaves 5 for the next one.
    stored.m_nFileOrder = stored.m_nListOrder = m_nNextOrder + 1;
    // A file's entries are no undo steps: no command is made for them, and
    // the unique index alone refuses a duplicate.
    if (m_pDocument && m_pDocument->isLoading())
    {
        if (insert(std::move(stored)))
        {
            ++m_nNextOrder;
            m_pDocument->setModified(true);
        }
        return;
    }
    // Recording a duplicate would let its undo delete the stored entry.
    if (find(stored.getItemID()))
        return;
    // The command is built from stored before the move below empties it.
    send(new TLUndoCommand_Project_Add_Backlog(this, BacklogItem, stored));
    ++m_nNextOrder;
    insert(std::move(stored));
}

bool TLBacklogDB::insert(TLBacklogItem&& stored)
{
    // A new entry is last in the file among its project's entries, and a
    // file's groups come in project order: the end is where it mostly goes,
    // which the hint checks with one comparison instead of a descent.
    auto& byProject = m_records.get<by_project_id>();
    // A hinted insert returns only an iterator, which for a duplicate points at the entry already
    // there, so the size tells whether anything was stored.
    const std::size_t before = byProject.size();
    byProject.insert(byProject.end(), std::move(stored));
    return byProject.size() != before;
}

bool TLBacklogDB::edit(const std::string& id, const TLBacklogItem& entry)
{
    auto& byID = m_records.get<by_item_id>();
    auto it = byID.find(keyOf(id));
    if (it == byID.end())
        return false;
    // Keeping the identifier is allowed. Taking one that another entry has is refused here,
    // because the replace below would fail on the unique index after the change had been recorded.
    if (entry.getItemID() != id && byID.find(keyOf(entry.getItemID())) != byID.end())
        return false;
    // Sent while *it still holds the old values, which the replace overwrites.
    send(new TLUndoCommand_Project_Edit_Backlog(this, BacklogItem, *it, entry));
    TLBacklogItem stored(entry);
    const bool sameProject = it->getProjectID() == entry.getProjectID();
    // With the counter at 7, a new priority alone keeps the file place and takes list place 8; a
    // new project takes file place 8 and list place 9, even at the same priority; a new title
    // alone keeps both.
    stored.m_nFileOrder = sameProject ? it->m_nFileOrder : ++m_nNextOrder;
    stored.m_nListOrder =
        sameProject && it->getPriority() == entry.getPriority() ? it->m_nListOrder : ++m_nNextOrder;
    // The entry passed in may carry the hash of another identifier or none, and the unique index
    // would then file it under a key that find does not look for.
    stored.m_nIDHash = hashOf(stored.m_sItemID);
    byID.replace(it, stored);
    return true;
}

bool TLBacklogDB::remove(const std::string& id)
{
    auto& byID = m_records.get<by_item_id>();
    auto it = byID.find(keyOf(id));
    if (it == byID.end())
        return false;
    // The command needs the entry's values, so it is made before the erase destroys them.
    send(new TLUndoCommand_Project_Remove_Backlog(this, BacklogItem, *it));
    byID.erase(it);
    return true;
}

// Null when the identifier is unknown. The pointer leads into the container and lasts until that
// entry is removed; an edit changes what it points at.
const TLBacklogItem* TLBacklogDB::find(const std::string& id) const
{
    const auto& byID = m_records.get<by_item_id>();
    auto it = byID.find(keyOf(id));
    return it == byID.end() ? nullptr : &*it;
}

TLBacklogDB::Records TLBacklogDB::itemsOfProject(const std::string& projectID) const
{
    Records result;
    // The project alone matches the first part of the composite key, so the range holds that
    // project's entries sorted by file place.
    auto range = m_records.get<by_project_id>().equal_range(boost::make_tuple(projectID));
    result.get<by_item_id>().reserve(static_cast<std::size_t>(std::distance(range.first, range.second)));
    // The copies bring their places and hash along, so result orders them as this store does.
    for (auto it = range.first; it != range.second; ++it)
        result.insert(*it);
    return result;
}

bool TLBacklogDB::writeGroup(ISerializeContext* context, const std::string& projectID) const
{
    bool result = true;
    context->beginWrite(Project, TLScopeKind_Object);
    context->writeString(OwnerID, projectID);
    context->beginWrite(ItemsArray, TLScopeKind_Array);
    auto range = m_records.get<by_project_id>().equal_range(boost::make_tuple(projectID));
    // write stands before && so that a failed entry does not keep the later ones from being
    // written.
    for (auto it = range.first; it != range.second; ++it)
        result = it->write(context) && result;
    context->endWrite();
    context->endWrite();
    return result;
}

bool TLBacklogDB::serialize(ISerializeContext* context)
{
    std::set<std::string> projects;
    for (const TLBacklogItem& entry : m_records)
        projects.insert(entry.getProjectID());
    bool result = true;
    context->beginWrite(BacklogList, TLScopeKind_Object);
    context->beginWrite(ProjectsArray, TLScopeKind_Array);
    for (const std::string& projectID : projects)
        result = writeGroup(context, projectID) && result;
    context->endWrite();
    context->endWrite();
    return result;
}

bool TLBacklogDB::serializeProject(ISerializeContext* context, TLProject* project) const
{
    context->beginWrite(BacklogList, TLScopeKind_Object);
    context->beginWrite(ProjectsArray, TLScopeKind_Array);
    // A null project is written as the group with an empty owner identifier.
    const bool result = writeGroup(context, project ? project->getID() : std::string());
    context->endWrite();
    context->endWrite();
    return result;
}

// Adds to what is stored; nothing is cleared first. False when the version is below 6, the list is
// absent or some entry failed to read; in the last case the entries, failed ones included, still
// go to storeHashed.
bool TLBacklogDB::deserialize(ISerializeContext* context)
{
    const int version = context->formatVersion();
    if (version < 6)
        return false;
    if (!context->beginRead(BacklogList))
        return false;
    if (!context->beginRead(ProjectsArray))
    {
        // The list scope is open by now and must be closed although it has no array.
        context->endRead();
        return true;
    }
    bool result = true;
    std::vector<TLBacklogItem> batch;
    batch.reserve(kReadBatch);
    const int groups = context->arraySize();
    // The identifier index grows once to the file's size, not by rehashing
    // as the entries arrive.
    auto& byID = m_records.get<by_item_id>();
    byID.reserve(m_records.size() + nestedArraySize(context, ItemsArray));
    for (int g = 0; g < groups; ++g)
    {
        if (!context->beginReadElement(g))
            continue;
        // Version 6 named the owner "ID".
        std::string owner;
        context->readString(version < 7 ? ID : OwnerID, owner);
        if (context->beginRead(ItemsArray))
        {
            const int count = context->arraySize();
            for (int first = 0; first < count; first += kReadBatch)
            {
                // 70 entries are read as 0 to 31, 32 to 63 and 64 to 69.
                const int last = std::min(count, first + kReadBatch);
                batch.clear();
                for (int i = first; i < last; ++i)
                {
                    TLBacklogItem& entry = batch.emplace_back(TLBacklogItem::ForReading{});
                    result = entry.deserialize(context, i) && result;
                    entry.setProjectID(owner);
                    // Only now is the identifier final, whether read or generated, and both the
                    // bucket look-up below and storeHashed depend on this hash.
                    entry.m_nIDHash = hashOf(entry.m_sItemID);
                }
                // In a large store each entry's bucket, and the entry
                // already in it, is a cache miss of its own. Touched for a
                // batch in one pass the misses overlap; one after the other
                // they would be paid in turn.
                for (const TLBacklogItem& entry : batch)
                {
                    const std::size_t n = byID.bucket(IDKeyOf{}(entry));
                    const auto resident = byID.begin(n);
                    if (resident != byID.end(n))
                    {
                        __builtin_prefetch(&resident->m_sItemID);
                        __builtin_prefetch(&resident->m_nIDHash);
                    }
                }
                // Stored in file order, so of two entries with one identifier the first stays.
                // Outside loading, each stored entry also becomes an add command.
                for (TLBacklogItem& entry : batch)
                    storeHashed(std::move(entry));
            }
            context->endRead();
        }
        context->endRead();
    }
    context->endRead();
    context->endRead();
    return result;
}

IOwner* TLBacklogDB::getOwner()
{
    return m_pDocument;
}
