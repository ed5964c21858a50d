#pragma once

#include <cstdint>

class ISerializable;

// The value of ITLUndoCommand::getKind, one per command class.
enum TLUndoCommandKind : int
{
    TLUndoCommandKind_Item = 0,
    TLUndoCommandKind_Project = 1,
    TLUndoCommandKind_Project_Add_Item = 2,
    TLUndoCommandKind_Project_Add_Backlog = 3,
    TLUndoCommandKind_Project_Remove_Item = 4,
    TLUndoCommandKind_Project_Remove_Backlog = 5,
    TLUndoCommandKind_Document = 6,
    TLUndoCommandKind_Document_Add = 7,
    TLUndoCommandKind_Document_Remove = 8,
    TLUndoCommandKind_Connection_Add = 9,
    TLUndoCommandKind_Connection_Remove = 10,
    TLUndoCommandKind_Project_Edit_Backlog = 11,
};

// One recorded change of the model that can be taken back and applied again.
// The target is the changed object; the property code says what changed.
class ITLUndoCommand
{
public:
    ITLUndoCommand(ISerializable* target, uint32_t property);
    ITLUndoCommand(const ITLUndoCommand&) = delete;
    ITLUndoCommand& operator=(const ITLUndoCommand&) = delete;
    virtual ~ITLUndoCommand() = default;

    virtual uint32_t getProperty() const;
    virtual ISerializable* getTarget() const;
    virtual TLUndoCommandKind getKind() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Set by the canvas for commands about the object under the mouse.
    virtual void setInteractive(bool interactive);
    virtual bool isInteractive() const;

protected:
    ISerializable* m_pTarget;
    uint32_t m_nProperty;
    bool m_bInteractive = false;
};
