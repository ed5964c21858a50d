/*
 * Owns the fake fields and hands out weak pointers only, so a field can be freed as soon as it is
 * removed.
 */
#include "platform/testing/TLFakeTextFieldHost.h"

#include <algorithm>

#include "platform/testing/TLFakeTextField.h"

std::weak_ptr<ITLTextField> TLFakeTextFieldHost::addTextField(const TLRect& frame)
{
    auto field = std::make_shared<TLFakeTextField>(this, frame);
    m_fields.push_back(field);
    ++m_added;
    return field;
}

void TLFakeTextFieldHost::remove(TLFakeTextField* field)
{
    const auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const auto& f) { return f.get() == field; });
    if (it == m_fields.end())
        return;
    // The focus is a raw pointer and would dangle once the field is freed.
    if (m_focused == field)
        m_focused = nullptr;
    ++m_removed;
    // Held until the erase is done: the field may be the caller.
    const auto keep = *it;
    m_fields.erase(it);
}
