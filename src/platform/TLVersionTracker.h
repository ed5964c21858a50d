#pragma once

#include <string>
#include <vector>

class IUserDefaults;

// The versions of the program that have run for this user, oldest first,
// kept in the settings.
class TLVersionTracker {
public:
    static constexpr const char* kSettingKey = "TLVersionHistory";

    TLVersionTracker(IUserDefaults& defaults, std::string currentVersion);

    // Records this launch; call once per run, before the questions below.
    void track();
    bool isFirstLaunchEver() const { return m_firstLaunchEver; }
    bool isFirstLaunchForCurrentVersion() const { return m_firstLaunchForVersion; }
    std::string currentVersion() const { return m_currentVersion; }
    std::string previousVersion() const;
    std::vector<std::string> versionHistory() const;

private:
    IUserDefaults& m_defaults;
    std::string m_currentVersion;
    bool m_firstLaunchEver = false;
    bool m_firstLaunchForVersion = false;
};
