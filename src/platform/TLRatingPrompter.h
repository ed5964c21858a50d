#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/TLWindowRef.h"

class IAlerts;
class IClock;
class IURLOpener;
class IUserDefaults;

// Asks a user who has worked with the program for a while to rate it.
// With no store on this system, agreeing opens the product page. The
// counters live in the settings; each is counted for the current version.
class TLRatingPrompter {
public:
    using Localizer = std::function<std::string(const std::string&)>;

    static constexpr const char* kVersionKey = "TLRatingVersion";
    static constexpr const char* kFirstUseKey = "TLRatingFirstUse";
    static constexpr const char* kUsesKey = "TLRatingUses";
    static constexpr const char* kEventsKey = "TLRatingEvents";
    static constexpr const char* kDeclinedKey = "TLRatingDeclined";
    static constexpr const char* kRatedKey = "TLRatingRated";

    TLRatingPrompter(IUserDefaults& defaults, const IClock& clock, IAlerts& alerts, IURLOpener& opener,
                     Localizer localize, std::string currentVersion);

    void setVerboseLogging(bool verbose) { m_verbose = verbose; }
    void setThresholds(int events, int uses, double days);
    // One launch of the program.
    void appLaunched();
    // One significant event; unless deferred, asks at once when due.
    void logEvent(bool deferPrompt);
    bool ratingConditionsHaveBeenMet() const;
    // The user asked to rate: the rating page (here the product page)
    // opens, and the prompt is not shown again for this version.
    void rateApp();
    void setParentWindow(TLWindowRef parent) { m_parent = parent; }

private:
    void startVersionIfNeeded();
    void prompt();
    void log(const std::string& text) const;

    IUserDefaults& m_defaults;
    const IClock& m_clock;
    IAlerts& m_alerts;
    IURLOpener& m_opener;
    Localizer m_localize;
    std::string m_version;
    TLWindowRef m_parent;
    bool m_verbose = false;
    int m_eventsUntilPrompt = 5;
    int m_usesUntilPrompt = 2;
    double m_daysUntilPrompt = 3.0;
};
