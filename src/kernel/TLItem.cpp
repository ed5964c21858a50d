/*
 * Holds a work item's texts, dates and completion, and turns edits into undo commands for the
 * observer. The setters compare, store, then send, so an unchanged value makes no command. Dates
 * from setters and files pass through startOfDay, while the constructors store the current time as
 * it is. Deserializing uses the date setters, or readDates while the observer is loading, which
 * notifies the observer without making commands.
 */
#include "kernel/TLItem.h"

#include <chrono>
#include <memory>

#include "kernel/IOwner.h"
#include "kernel/ISerializeContext.h"
#include "kernel/ITLCompositionObserver.h"
#include "kernel/ITLIDGenerator.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLUndoCommand_Item.h"

namespace
{
int64_t now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

// The finish is copied from the start, which relies on m_nStartDate being declared first. Both
// keep the time of day, so setting the start to today's midnight usually still counts as a change.
TLItem::TLItem(ITLCompositionObserver* observer)
    : m_pObserver(observer),
      m_sID(getIDGenerator()->generateID()),
      m_nStartDate(now()),
      m_nFinishDate(m_nStartDate)
{
}

// getID() returns an empty string until deserialize has run, so an item made this way must be read
// before it is registered by its identifier.
TLItem::TLItem(ITLCompositionObserver* observer, ForReading)
    : m_pObserver(observer), m_nStartDate(now()), m_nFinishDate(m_nStartDate)
{
    m_bIDPending = true;
}

void TLItem::send(ITLUndoCommand* command)
{
    // With no observer the command is destroyed here; otherwise the pointer is released into
    // onCommand.
    std::unique_ptr<ITLUndoCommand> owned(command);
    if (m_pObserver)
        m_pObserver->onCommand(owned.release());
}

void TLItem::setTitle(const std::string& title)
{
    if (title == m_sTitle)
        return;
    // Copied before the overwrite, since the command needs both the old and the new text.
    std::string old = m_sTitle;
    m_sTitle = title;
    send(new TLUndoCommand_Item(this, Title, old, m_sTitle));
}

void TLItem::setNotes(const std::string& notes)
{
    if (notes == m_sNotes)
        return;
    std::string old = m_sNotes;
    m_sNotes = notes;
    send(new TLUndoCommand_Item(this, Notes, old, m_sNotes));
}

void TLItem::setComplete(bool complete)
{
    if (complete == m_bComplete)
        return;
    m_bComplete = complete;
    send(new TLUndoCommand_Item(this, Complete, !complete, complete));
}

void TLItem::setStartDate(int64_t date)
{
    // Normalised before comparing, so that another time on the same day is no change.
    const int64_t normalised = startOfDay(date);
    if (normalised == m_nStartDate)
        return;
    const int64_t old = m_nStartDate;
    m_nStartDate = normalised;
    send(new TLUndoCommand_Item(this, StartDate, old, m_nStartDate));
    // Goes through the setter, so a start moved past the finish sends two commands, the start's
    // first. With a plan from the 5th to the 7th, a start on the 9th also moves the finish to the
    // 9th.
    if (m_nStartDate > m_nFinishDate)
        setFinishDate(m_nStartDate);
}

void TLItem::setFinishDate(int64_t date)
{
    const int64_t normalised = startOfDay(date);
    if (normalised == m_nFinishDate)
        return;
    const int64_t old = m_nFinishDate;
    m_nFinishDate = normalised;
    send(new TLUndoCommand_Item(this, FinishDate, old, m_nFinishDate));
}

// Uses m_pObserver without a test: the caller must have made sure there is one.
void TLItem::readDates(bool hasStart, int64_t start, bool hasFinish, int64_t finish)
{
    if (hasStart)
    {
        const int64_t normalised = startOfDay(start);
        if (normalised != m_nStartDate)
        {
            m_nStartDate = normalised;
            // Until the file's finish is set, the finish is the time the
            // item was made, not a date of the plan: it widens nothing.
            m_pObserver->onItemDatesRead(this, !hasFinish);
            // With a finish still to come from the file, this compares against the creation time,
            // so a start in the future moves the finish here for the moment.
            if (m_nStartDate > m_nFinishDate)
            {
                m_nFinishDate = startOfDay(m_nStartDate);
                m_pObserver->onItemDatesRead(this, true);
            }
        }
    }
    // Comes after the start, so that the file's finish replaces one the start pulled along.
    if (hasFinish)
    {
        const int64_t normalised = startOfDay(finish);
        if (normalised != m_nFinishDate)
        {
            m_nFinishDate = normalised;
            m_pObserver->onItemDatesRead(this, true);
        }
    }
}

bool TLItem::serialize(ISerializeContext* context)
{
    context->beginWrite(Item, TLScopeKind_Object);
    context->writeString(ID, m_sID);
    context->writeString(Title, m_sTitle);
    context->writeInt64(StartDate, m_nStartDate);
    context->writeInt64(FinishDate, m_nFinishDate);
    context->writeString(Notes, m_sNotes);
    context->writeBool(Complete, m_bComplete);
    context->endWrite();
    return true;
}

bool TLItem::deserialize(ISerializeContext* context, const int& index)
{
    // Whatever the file gives, the item leaves with an identifier.
    struct PendingID {
        TLItem& item;
        ~PendingID()
        {
            // Runs on each way out, the early return included. The flag is still set when the
            // element could not be opened, the format is older than 2 or the identifier could not
            // be read. An item that already had an identifier is left alone.
            if (item.m_bIDPending)
                item.m_sID = getIDGenerator()->generateID();
            item.m_bIDPending = false;
        }
    } pending{*this};
    if (!context->beginReadElement(index))
        return false;
    // Files before version 2 carry no item identifiers.
    bool result = true;
    if (context->formatVersion() >= 2) {
        result = context->readString(ID, m_sID);
        if (result)
            m_bIDPending = false;
    }
    context->readString(Title, m_sTitle);
    int64_t start = 0;
    int64_t finish = 0;
    const bool hasStart = context->readInt64(StartDate, start);
    const bool hasFinish = context->readInt64(FinishDate, finish);
    // Outside loading, the setters make the dates undoable. The title, notes and completion are
    // read straight into their fields and send nothing either way.
    if (m_pObserver && m_pObserver->isLoading())
    {
        readDates(hasStart, start, hasFinish, finish);
    }
    else
    {
        if (hasStart)
            setStartDate(start);
        if (hasFinish)
            setFinishDate(finish);
    }
    context->readString(Notes, m_sNotes);
    context->readBool(Complete, m_bComplete);
    context->endRead();
    // Reflects the identifier alone; failed reads of the other fields do not make it false.
    return result;
}

IOwner* TLItem::getOwner()
{
    // A cast across to another interface: null when the observer is not an owner as well.
    return m_pObserver ? dynamic_cast<IOwner*>(m_pObserver) : nullptr;
}
