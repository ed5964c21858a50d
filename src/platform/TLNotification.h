#pragma once

#include <any>
#include <map>
#include <string>

// Values of a notification's user info, by key ("ITEM_OBJECT" and the like);
// object values are kept as non-owning pointers.
using TLUserInfo = std::map<std::string, std::any>;

struct TLNotification {
    std::string name;
    // Identity of the poster, never dereferenced by the centre; null for none.
    const void* object = nullptr;
    TLUserInfo userInfo;

    bool hasUserInfo(const std::string& key) const { return userInfo.count(key) != 0; }
    // The value under key when it holds a T, else T{}.
    template <typename T>
    T userInfoValue(const std::string& key) const
    {
        const auto it = userInfo.find(key);
        if (it == userInfo.end())
            return T{};
        if (const T* value = std::any_cast<T>(&it->second))
            return *value;
        return T{};
    }
};
