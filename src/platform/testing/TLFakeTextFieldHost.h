#pragma once

#include <memory>
#include <vector>

#include "platform/ITLTextFieldHost.h"

class ITLTextField;
class TLFakeTextField;

// Holds the fake fields laid over a fake canvas and counts what happened.
class TLFakeTextFieldHost : public ITLTextFieldHost {
public:
    std::weak_ptr<ITLTextField> addTextField(const TLRect& frame) override;

    const std::vector<std::shared_ptr<TLFakeTextField>>& fields() const { return m_fields; }
    // The one open field, or none.
    TLFakeTextField* field() const { return m_fields.empty() ? nullptr : m_fields.back().get(); }
    int added() const { return m_added; }
    int removed() const { return m_removed; }

    TLFakeTextField* focusedField() const { return m_focused; }
    void setFocusedField(TLFakeTextField* field) { m_focused = field; }
    void remove(TLFakeTextField* field);

private:
    std::vector<std::shared_ptr<TLFakeTextField>> m_fields;
    TLFakeTextField* m_focused = nullptr;
    int m_added = 0;
    int m_removed = 0;
};
