/*
 * Keeps a settings list of the versions that have run and derives the first-launch answers from
 * it. Both flags stay false until track has run.
 */
#include "platform/TLVersionTracker.h"

#include <algorithm>
#include <utility>

#include "platform/IUserDefaults.h"

TLVersionTracker::TLVersionTracker(IUserDefaults& defaults, std::string currentVersion)
    : m_defaults(defaults), m_currentVersion(std::move(currentVersion))
{
}

// The flags are taken from the history before the current version is added, so a second call in
// the same run would clear them.
void TLVersionTracker::track()
{
    auto history = versionHistory();
    m_firstLaunchEver = history.empty();
    m_firstLaunchForVersion = std::find(history.begin(), history.end(), m_currentVersion) == history.end();
    if (m_firstLaunchForVersion) {
        history.push_back(m_currentVersion);
        m_defaults.setValue(kSettingKey, history);
    }
}

std::string TLVersionTracker::previousVersion() const
{
    const auto history = versionHistory();
    const auto it = std::find(history.begin(), history.end(), m_currentVersion);
    if (it == history.begin() || history.empty())
        return {};
    // With 1.0, 1.1, 1.2 stored and 1.1 running, this gives 1.0; a version not yet recorded gives
    // the last entry.
    return *std::prev(it == history.end() ? history.end() : it);
}

std::vector<std::string> TLVersionTracker::versionHistory() const
{
    return m_defaults.stringListForKey(kSettingKey);
}
