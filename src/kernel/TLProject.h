#pragma once

#include <string>
#include <vector>

#include "kernel/IDriven.h"
#include "kernel/IOwner.h"
#include "kernel/ISerializable.h"
#include "kernel/ITLCompositionObserver.h"
#include "kernel/TLColor.h"

class TLItem;

// A titled, coloured, ordered list of items. It owns the items in its list and
// passes their commands on to the document.
class TLProject : public ISerializable,
                  public ITLCompositionObserver,
                  public IOwner,
                  public IDriven
{
public:
    explicit TLProject(ITLCompositionObserver* observer);
    TLProject(const TLProject&) = delete;
    TLProject& operator=(const TLProject&) = delete;
    ~TLProject() override;

    const std::string& getTitle() const { return m_sTitle; }
    const TLColor& getColor() const { return m_color; }
    const std::vector<TLItem*>& getItems() const { return m_items; }
    const std::string& getID() const { return m_sID; }

    void setTitle(const std::string& title);
    // Recorded even when the colour is unchanged.
    void setColor(const TLColor& color);

    bool serialize(ISerializeContext* context) override;
    using ISerializable::deserialize;
    bool deserialize(ISerializeContext* context, const int& index) override;

    void onCommand(ITLUndoCommand* command) override;
    bool isLoading() const override;
    void onItemDatesRead(TLItem* item, bool withFinish) override;
    IOwner* getOwner() override;
    // Items only: appended to the end, and the first occurrence removed.
    void addChild(IDriven* child) override;
    void removeChild(IDriven* child) override;

private:
    friend class TLDocument;  // takes the items over when it frees everything at once

    void send(ITLUndoCommand* command);

    ITLCompositionObserver* m_pObserver;
    std::string m_sTitle;
    TLColor m_color;
    std::vector<TLItem*> m_items;
    std::string m_sID;
};
