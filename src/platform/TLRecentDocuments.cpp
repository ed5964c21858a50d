/*
 * Keeps the list of recent paths as one settings value that is read, changed and written back
 * whole. Reading filters the stored entries, so noting a document also writes back a cleaned list.
 */
#include "platform/TLRecentDocuments.h"

#include <algorithm>

#include "platform/IUserDefaults.h"

// A capacity of 0 becomes 1; otherwise the size test in recentDocuments, made after an entry is
// added, would never match and the list would be unbounded.
TLRecentDocuments::TLRecentDocuments(IUserDefaults& defaults, std::size_t capacity)
    : m_defaults(defaults), m_capacity(std::max<std::size_t>(capacity, 1))
{
}

void TLRecentDocuments::noteNewRecentDocument(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return;
    auto list = recentDocuments();
    // Removing the path before inserting it keeps it unique and moves a known document to the
    // front.
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.insert(list.begin(), path);
    if (list.size() > m_capacity)
        list.resize(m_capacity);
    m_defaults.setValue(kSettingKey, list);
}

std::vector<std::string> TLRecentDocuments::recentDocuments() const
{
    // A hand-edited settings file may hold anything; keep only what a note could have stored.
    std::vector<std::string> list;
    for (const auto& path : m_defaults.stringListForKey(kSettingKey)) {
        if (path.empty() || path.front() != '/' || std::find(list.begin(), list.end(), path) != list.end())
            continue;
        list.push_back(path);
        if (list.size() == m_capacity)
            break;
    }
    return list;
}

void TLRecentDocuments::clearRecentDocuments()
{
    m_defaults.removeValue(kSettingKey);
}
