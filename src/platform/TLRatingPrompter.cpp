/*
 * Counts launches and events in the settings and asks for a rating once enough of both, and enough
 * days, have gathered for the running version. appLaunched and logEvent first call
 * startVersionIfNeeded, then raise their own count; only logEvent goes on to ask. The reply marks
 * the version as rated, records a lasting refusal, or starts the counts again.
 */
#include "platform/TLRatingPrompter.h"

#include <cstdio>
#include <utility>

#include "platform/IAlerts.h"
#include "platform/IClock.h"
#include "platform/IURLOpener.h"
#include "platform/IUserDefaults.h"

TLRatingPrompter::TLRatingPrompter(IUserDefaults& defaults, const IClock& clock, IAlerts& alerts,
                                   IURLOpener& opener, Localizer localize, std::string currentVersion)
    : m_defaults(defaults),
      m_clock(clock),
      m_alerts(alerts),
      m_opener(opener),
      m_localize(std::move(localize)),
      m_version(std::move(currentVersion))
{
}

void TLRatingPrompter::setThresholds(int events, int uses, double days)
{
    m_eventsUntilPrompt = events;
    m_usesUntilPrompt = uses;
    m_daysUntilPrompt = days;
}

// Resets the counts and the rated mark when the stored version differs. kDeclinedKey is left
// alone, which is what lets a refusal outlast a version change.
void TLRatingPrompter::startVersionIfNeeded()
{
    // A new version asks again, unless the user said never.
    if (m_defaults.stringForKey(kVersionKey) == m_version)
        return;
    m_defaults.setValue(kVersionKey, m_version);
    m_defaults.setValue(kFirstUseKey, m_clock.now());
    m_defaults.setValue(kUsesKey, std::int64_t{0});
    m_defaults.setValue(kEventsKey, std::int64_t{0});
    m_defaults.setValue(kRatedKey, false);
}

void TLRatingPrompter::appLaunched()
{
    startVersionIfNeeded();
    m_defaults.setValue(kUsesKey, m_defaults.integerForKey(kUsesKey) + 1);
    log("use " + std::to_string(m_defaults.integerForKey(kUsesKey)));
}

void TLRatingPrompter::logEvent(bool deferPrompt)
{
    startVersionIfNeeded();
    m_defaults.setValue(kEventsKey, m_defaults.integerForKey(kEventsKey) + 1);
    log("event " + std::to_string(m_defaults.integerForKey(kEventsKey)));
    if (!deferPrompt && ratingConditionsHaveBeenMet())
        prompt();
}

// Stays false until a launch or event of this version has been counted, because counts stored
// under another version do not apply.
bool TLRatingPrompter::ratingConditionsHaveBeenMet() const
{
    if (m_defaults.boolForKey(kDeclinedKey) || m_defaults.boolForKey(kRatedKey))
        return false;
    if (m_defaults.stringForKey(kVersionKey) != m_version)
        return false;
    // The difference is in seconds: 259200 of them over 86400 give 3.0 days, just enough for the
    // default threshold.
    const double days = static_cast<double>(m_clock.now() - m_defaults.integerForKey(kFirstUseKey)) / 86400.0;
    return days >= m_daysUntilPrompt && m_defaults.integerForKey(kUsesKey) >= m_usesUntilPrompt
        && m_defaults.integerForKey(kEventsKey) >= m_eventsUntilPrompt;
}

void TLRatingPrompter::rateApp()
{
    // Stored before the page opens, so the conditions are already unmet by then; the next version
    // clears it.
    m_defaults.setValue(kRatedKey, true);
    m_opener.openAddress(TLFixedAddress::ProductPage);
}

void TLRatingPrompter::prompt()
{
    TLAlert alert;
    alert.messageText = m_localize("S_RATE_TITLE");
    alert.informativeText = m_localize("S_RATE_DETAILS");
    alert.buttons = {m_localize("S_RATE_NOW"), m_localize("S_RATE_LATER"), m_localize("S_RATE_NEVER")};
    // The index is zero-based, so Escape means the second button, Later, which takes the default
    // branch below.
    alert.escapeButton = 1;
    switch (m_alerts.runPrompt(m_parent, alert)) {
    case TLAlertFirstButtonReturn:
        rateApp();
        break;
    case TLAlertThirdButtonReturn:
        m_defaults.setValue(kDeclinedKey, true);
        break;
    default:
        // Later: count afresh from now.
        m_defaults.setValue(kFirstUseKey, m_clock.now());
        m_defaults.setValue(kUsesKey, std::int64_t{0});
        m_defaults.setValue(kEventsKey, std::int64_t{0});
        break;
    }
}

void TLRatingPrompter::log(const std::string& text) const
{
    if (m_verbose)
        std::fprintf(stderr, "rating: %s\n", text.c_str());
}
