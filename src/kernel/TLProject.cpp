/*
 * Keeps a titled, coloured list of items and stands between those items and the observer given at
 * construction. Its own edits and the commands passed to it both leave through send, while
 * additions and removals are reported directly when the observer is a TLDocument. Reading and
 * writing nest the items in an array inside the project's scope, so begin and end calls must pair
 * up on each path.
 */
#include "kernel/TLProject.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "kernel/ISerializeContext.h"
#include "kernel/ITLIDGenerator.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLUndoCommand_Project.h"

TLProject::TLProject(ITLCompositionObserver* observer)
    : m_pObserver(observer), m_color(0.0f, 0.0f, 0.0f, 1.0f), m_sID(getIDGenerator()->generateID())
{
}

TLProject::~TLProject()
{
    // The same item may be listed twice; free it once.
    std::unordered_set<TLItem*> freed;
    for (TLItem* item : m_items)
        if (freed.insert(item).second)
            delete item;
}

void TLProject::send(ITLUndoCommand* command)
{
    // Owned from the start, so that without an observer the command is freed on return; with one,
    // release hands ownership over.
    std::unique_ptr<ITLUndoCommand> owned(command);
    if (m_pObserver)
        m_pObserver->onCommand(owned.release());
}

void TLProject::setTitle(const std::string& title)
{
    if (title == m_sTitle)
        return;
    // Sent while the old title is still in place.
    send(new TLUndoCommand_Project(this, Title, m_sTitle, title));
    m_sTitle = title;
}

void TLProject::setColor(const TLColor& color)
{
    // The command takes the old colour from m_color, so it has to be built before the assignment
    // below.
    send(new TLUndoCommand_Project(this, Color, m_color, color));
    m_color = color;
}

bool TLProject::serialize(ISerializeContext* context)
{
    context->beginWrite(Project, TLScopeKind_Object);
    context->writeString(Title, m_sTitle);
    context->writeString(ID, m_sID);
    bool result = m_color.serialize(context);
    context->beginWrite(ItemsArray, TLScopeKind_Array);
    // The call stands before && so that a failed item does not keep the later ones from being
    // written.
    for (TLItem* item : m_items)
        result = item->serialize(context) && result;
    context->endWrite();
    context->endWrite();
    return result;
}

bool TLProject::deserialize(ISerializeContext* context, const int& index)
{
    if (!context->beginReadElement(index))
        return false;
    context->readString(Title, m_sTitle);
    // Older files carry no project identifier; the generated one stays.
    if (context->formatVersion() >= 5)
        context->readString(ID, m_sID);
    bool result = m_color.deserialize(context);
    if (!context->beginRead(ItemsArray))
    {
        // Only the project's element is open here, hence one endRead against the two at the end,
        // which close the array and then the element.
        context->endRead();
        return result;
    }
    const int count = context->arraySize();
    for (int i = 0; i < count; ++i)
    {
        auto* item = new TLItem(this, TLItem::ForReading{});
        // Read before addChild, so the document is told of an item whose fields have already been
        // read.
        result = item->deserialize(context, i) && result;
        // Kept even when its read failed; the document read fails as a whole.
        addChild(item);
    }
    context->endRead();
    context->endRead();
    return result;
}

void TLProject::onCommand(ITLUndoCommand* command)
{
    send(command);
}

bool TLProject::isLoading() const
{
    return m_pObserver && m_pObserver->isLoading();
}

void TLProject::onItemDatesRead(TLItem* item, bool withFinish)
{
    if (m_pObserver)
        m_pObserver->onItemDatesRead(item, withFinish);
}

IOwner* TLProject::getOwner()
{
    return m_pObserver ? dynamic_cast<IOwner*>(m_pObserver) : nullptr;
}

void TLProject::addChild(IDriven* child)
{
    auto* item = dynamic_cast<TLItem*>(child);
    // The cast also gives null for a null child, which is ignored like any child that is not an
    // item.
    if (!item)
        return;
    m_items.push_back(item);
    if (auto* document = m_pObserver ? dynamic_cast<TLDocument*>(m_pObserver) : nullptr)
        document->onItemAdded(item, this);
}

void TLProject::removeChild(IDriven* child)
{
    auto* item = dynamic_cast<TLItem*>(child);
    if (!item)
        return;
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return;
    // The item is taken off the list but not deleted, and a second listing of it stays.
    m_items.erase(it);
    if (auto* document = m_pObserver ? dynamic_cast<TLDocument*>(m_pObserver) : nullptr)
        document->onItemRemoved(item, this);
}
