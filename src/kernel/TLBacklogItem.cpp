/*
 * Creates, writes and reads one backlog entry as an object scope. A default-constructed entry
 * draws its identifier at once, while one made with ForReading leaves that to deserialize, which
 * fills the gap whichever way it returns.
 */
#include "kernel/TLBacklogItem.h"

#include <chrono>

#include "kernel/ISerializeContext.h"
#include "kernel/ITLIDGenerator.h"

TLBacklogItem::TLBacklogItem()
    : m_sItemID(getIDGenerator()->generateID()),
      m_nDate(std::chrono::duration_cast<std::chrono::seconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count())
{
}

TLBacklogItem::TLBacklogItem(ForReading)
    : m_nDate(std::chrono::duration_cast<std::chrono::seconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count()),
      m_bIDPending(true)
{
}

bool TLBacklogItem::write(ISerializeContext* context) const
{
    context->beginWrite(BacklogItem, TLScopeKind_Object);
    context->writeString(ID, m_sItemID);
    context->writeString(Title, m_sTitle);
    context->writeString(Notes, m_sNotes);
    context->writeInt(Priority, m_nPriority);
    context->writeInt64(Date, m_nDate);
    context->endWrite();
    return true;
}

bool TLBacklogItem::serialize(ISerializeContext* context)
{
    return write(context);
}

bool TLBacklogItem::deserialize(ISerializeContext* context, const int& index)
{
    // Whatever the file gives, the entry leaves with an identifier.
    struct PendingID {
        TLBacklogItem& entry;
        // Runs at every return below, the early false ones included. An entry built by the default
        // constructor is not pending, so no second identifier is drawn for it.
        ~PendingID()
        {
            if (entry.m_bIDPending)
                entry.m_sItemID = getIDGenerator()->generateID();
            entry.m_bIDPending = false;
        }
    } pending{*this};
    // The backlog came into the file with version 6.
    if (context->formatVersion() < 6)
        return false;
    if (!context->beginReadElement(index))
        return false;
    // A successful read cancels the generation. The results of the reads after it are ignored, so
    // a missing title or date does not fail the entry.
    if (context->readString(ID, m_sItemID))
        m_bIDPending = false;
    context->readString(Title, m_sTitle);
    context->readString(Notes, m_sNotes);
    context->readInt(Priority, m_nPriority);
    context->readInt64(Date, m_nDate);
    context->endRead();
    return true;
}
