#pragma once

#include <cstdint>
#include <string>

#include "kernel/IDriven.h"
#include "kernel/ISerializable.h"

class ITLCompositionObserver;
class ITLUndoCommand;

// One scheduled piece of work, drawn from its start day to its finish day.
// Every setter that changes a value reports it as a command to the observer.
class TLItem : public ISerializable, public IDriven
{
public:
    explicit TLItem(ITLCompositionObserver* observer);
    // An item about to be read: its identifier is made only when the file
    // gives none, since making one is a good part of reading an item.
    struct ForReading {};
    TLItem(ITLCompositionObserver* observer, ForReading);
    TLItem(const TLItem&) = delete;
    TLItem& operator=(const TLItem&) = delete;
    ~TLItem() override = default;

    const std::string& getID() const { return m_sID; }
    const std::string& getTitle() const { return m_sTitle; }
    int64_t getStartDate() const { return m_nStartDate; }
    int64_t getFinishDate() const { return m_nFinishDate; }
    const std::string& getNotes() const { return m_sNotes; }
    bool isComplete() const { return m_bComplete; }

    void setTitle(const std::string& title);
    void setNotes(const std::string& notes);
    void setComplete(bool complete);
    // Both normalise to 00:00 UTC; a start after the finish pulls the finish along.
    void setStartDate(int64_t date);
    void setFinishDate(int64_t date);

    bool serialize(ISerializeContext* context) override;
    using ISerializable::deserialize;
    bool deserialize(ISerializeContext* context, const int& index) override;

    // The project, seen as its owner side.
    IOwner* getOwner() override;

private:
    void send(ITLUndoCommand* command);
    // The dates a file gives, set as the setters set them while the
    // observer loads, which would drop their commands unrecorded.
    void readDates(bool hasStart, int64_t start, bool hasFinish, int64_t finish);

    ITLCompositionObserver* m_pObserver;
    std::string m_sID;
    bool m_bIDPending = false;
    std::string m_sTitle;
    int64_t m_nStartDate;
    int64_t m_nFinishDate;
    std::string m_sNotes;
    bool m_bComplete = false;
};
