#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using TLDefaultsValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>>;
using TLDefaultsTable = std::map<std::string, TLDefaultsValue>;

// The user's settings by key. A key never written reads as its registered
// default; registered defaults live for the run only and are never stored.
class IUserDefaults {
public:
    virtual ~IUserDefaults() = default;

    virtual void registerDefaults(const TLDefaultsTable& defaults) = 0;
    // The stored value, else the registered default, else none.
    virtual std::optional<TLDefaultsValue> valueForKey(const std::string& key) const = 0;
    virtual void setValue(const std::string& key, const TLDefaultsValue& value) = 0;
    // Back to the registered default.
    virtual void removeValue(const std::string& key) = 0;

    // Typed reads give the zero value when the key is unset or holds another type.
    bool boolForKey(const std::string& key) const { return typed<bool>(key).value_or(false); }
    std::int64_t integerForKey(const std::string& key) const { return typed<std::int64_t>(key).value_or(0); }
    double doubleForKey(const std::string& key) const { return typed<double>(key).value_or(0.0); }
    std::string stringForKey(const std::string& key) const { return typed<std::string>(key).value_or(std::string()); }
    std::vector<std::string> stringListForKey(const std::string& key) const
    {
        return typed<std::vector<std::string>>(key).value_or(std::vector<std::string>());
    }

private:
    template <typename T>
    std::optional<T> typed(const std::string& key) const
    {
        const auto value = valueForKey(key);
        if (value && std::holds_alternative<T>(*value))
            return std::get<T>(*value);
        return std::nullopt;
    }
};
