/*
 * Keeps set values and registered defaults in two tables, the set value winning on lookup. Values
 * are kept as given, with no conversion to text.
 */
#pragma once

#include "platform/IUserDefaults.h"

// Settings held in memory only, for tests.
class TLMemoryUserDefaults : public IUserDefaults {
public:
    void registerDefaults(const TLDefaultsTable& defaults) override
    {
        for (const auto& [key, value] : defaults)
            m_registered[key] = value;
    }
    std::optional<TLDefaultsValue> valueForKey(const std::string& key) const override
    {
        if (auto it = m_stored.find(key); it != m_stored.end())
            return it->second;
        if (auto it = m_registered.find(key); it != m_registered.end())
            return it->second;
        return std::nullopt;
    }
    void setValue(const std::string& key, const TLDefaultsValue& value) override { m_stored[key] = value; }
    // Leaves the registered default in place, so the next lookup finds that again.
    void removeValue(const std::string& key) override { m_stored.erase(key); }

    // Leaves out registered defaults, so a test can see what was really set.
    const TLDefaultsTable& stored() const { return m_stored; }

private:
    TLDefaultsTable m_stored;
    TLDefaultsTable m_registered;
};
