#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/ISerializable.h"

// An unscheduled entry of a project's backlog. A plain value: copies carry the
// identifier too, and the setters only store.
class TLBacklogItem : public ISerializable
{
public:
    TLBacklogItem();
    // An entry about to be read: it draws an identifier only when the file
    // gives none.
    struct ForReading {};
    explicit TLBacklogItem(ForReading);
    TLBacklogItem(const TLBacklogItem&) = default;
    TLBacklogItem& operator=(const TLBacklogItem&) = default;
    TLBacklogItem(TLBacklogItem&&) = default;
    TLBacklogItem& operator=(TLBacklogItem&&) = default;
    ~TLBacklogItem() override = default;

    const std::string& getItemID() const { return m_sItemID; }
    const std::string& getTitle() const { return m_sTitle; }
    const std::string& getNotes() const { return m_sNotes; }
    const std::string& getProjectID() const { return m_sProjectID; }
    int32_t getPriority() const { return m_nPriority; }
    int64_t getDate() const { return m_nDate; }
    // Places the store keeps for the entry: among its project's entries in
    // the file, and among entries of equal priority in listings. Not
    // written; they follow from the order of the file's entries.
    uint64_t getFileOrder() const { return m_nFileOrder; }
    uint64_t getListOrder() const { return m_nListOrder; }

    void setTitle(const std::string& title) { m_sTitle = title; }
    void setNotes(const std::string& notes) { m_sNotes = notes; }
    void setProjectID(const std::string& projectID) { m_sProjectID = projectID; }
    void setPriority(int32_t priority) { m_nPriority = priority; }

    // Const so that entries stored in the backlog can write themselves.
    bool write(ISerializeContext* context) const;
    bool serialize(ISerializeContext* context) override;
    using ISerializable::deserialize;
    bool deserialize(ISerializeContext* context, const int& index) override;

    std::string m_sItemID;
    std::string m_sTitle;
    std::string m_sNotes;
    std::string m_sProjectID;  // not written per entry: the group's owner
    int32_t m_nPriority = 0;
    int64_t m_nDate;  // creation time to the second, not normalised

private:
    friend class TLBacklogDB;
    uint64_t m_nFileOrder = 0;
    uint64_t m_nListOrder = 0;
    std::size_t m_nIDHash = 0;  // set by the store, see TLBacklogDB::IDKey
    bool m_bIDPending = false;
};
