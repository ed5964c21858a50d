/*
 * Checks the small services behind the application's settings: the defaults store, recent
 * documents, version tracking, the rating prompt and the address book. Each test works on its own
 * in-memory defaults, so nothing carries over from one test to the next. The services keep their
 * state in that store, which lets a second object on the same defaults stand in for a later
 * launch. The rating tests add a fixed clock, recorded alerts and a recorded URL opener, so no
 * time passes and nothing really opens.
 */
#include <gtest/gtest.h>

#include "platform/TLAddressBook.h"
#include "platform/TLFixedClock.h"
#include "platform/TLRatingPrompter.h"
#include "platform/TLRecentDocuments.h"
#include "platform/TLVersionTracker.h"
#include "platform/testing/TLFakeAlerts.h"
#include "platform/testing/TLFakeURLOpener.h"
#include "platform/testing/TLMemoryUserDefaults.h"

namespace {

using Paths = std::vector<std::string>;

TEST(UserDefaults, StoredValueWinsOverRegisteredDefaultAndRemovingRestoresIt)
{
    TLMemoryUserDefaults defaults;
    defaults.registerDefaults({{"Flag", true}, {"Name", std::string("a")}});
    EXPECT_TRUE(defaults.boolForKey("Flag"));
    // A stored false has to count as a value: if it were taken for "not set", the registered true
    // would show through here.
    defaults.setValue("Flag", false);
    EXPECT_FALSE(defaults.boolForKey("Flag"));
    defaults.removeValue("Flag");
    EXPECT_TRUE(defaults.boolForKey("Flag"));
    // A value of another type reads as the zero value, not as garbage.
    EXPECT_EQ(defaults.integerForKey("Name"), 0);
    EXPECT_EQ(defaults.stringForKey("Missing"), "");
}

TEST(RecentDocuments, MostRecentFirstEachOnceCappedAndAbsoluteOnly)
{
    TLMemoryUserDefaults defaults;
    TLRecentDocuments recents(defaults, 3);
    recents.noteNewRecentDocument("/a.tvd");
    recents.noteNewRecentDocument("/b.tvd");
    // Noting a listed path again moves it to the front: the list goes from b, a to a, b, still
    // with two entries.
    recents.noteNewRecentDocument("/a.tvd");
    EXPECT_EQ(recents.recentDocuments(), (Paths{"/a.tvd", "/b.tvd"}));
    // Relative and empty paths are ignored and take up none of the three places. After them come
    // c, a, b and then d, c, a: b is the oldest and falls off the end.
    recents.noteNewRecentDocument("relative.tvd");
    recents.noteNewRecentDocument("");
    recents.noteNewRecentDocument("/c.tvd");
    recents.noteNewRecentDocument("/d.tvd");
    EXPECT_EQ(recents.recentDocuments(), (Paths{"/d.tvd", "/c.tvd", "/a.tvd"}));
    recents.clearRecentDocuments();
    EXPECT_TRUE(recents.recentDocuments().empty());
}

TEST(RecentDocuments, AHandEditedListIsCleanedOnReading)
{
    TLMemoryUserDefaults defaults;
    // Written straight to the setting, past the checks made when a document is noted. Cleaning has
    // to come before the cap: the first two raw entries hold only one usable path, while the
    // cleaned list /x, /y, /z cut to two gives /x, /y.
    defaults.setValue(TLRecentDocuments::kSettingKey, Paths{"/x", "rel", "/x", "", "/y", "/z"});
    EXPECT_EQ(TLRecentDocuments(defaults, 2).recentDocuments(), (Paths{"/x", "/y"}));
}

TEST(VersionTracker, RecordsEachVersionOnceAndKnowsTheFirstLaunch)
{
    TLMemoryUserDefaults defaults;
    TLVersionTracker first(defaults, "1.0.0");
    first.track();
    EXPECT_TRUE(first.isFirstLaunchEver());
    EXPECT_TRUE(first.isFirstLaunchForCurrentVersion());

    // A new tracker on the same defaults acts as the next launch, so its answers must come from
    // what the first one stored.
    TLVersionTracker again(defaults, "1.0.0");
    again.track();
    EXPECT_FALSE(again.isFirstLaunchEver());
    EXPECT_FALSE(again.isFirstLaunchForCurrentVersion());

    TLVersionTracker upgraded(defaults, "1.1.0");
    upgraded.track();
    EXPECT_FALSE(upgraded.isFirstLaunchEver());
    EXPECT_TRUE(upgraded.isFirstLaunchForCurrentVersion());
    EXPECT_EQ(upgraded.previousVersion(), "1.0.0");
    // Version 1.0.0 was tracked by two launches but is listed once, and the history runs from
    // oldest to newest.
    EXPECT_EQ(upgraded.versionHistory(), (Paths{"1.0.0", "1.1.0"}));
}

// A prompter with everything it depends on. Members are initialised in the order they are
// declared, so the prompter must stay below the four objects it is built from. The text lookup
// returns the key itself, so no string table is needed.
struct Rating {
    TLMemoryUserDefaults defaults;
    TLFixedClock clock{1'800'000'000};
    TLFakeAlerts alerts;
    TLFakeURLOpener opener;
    TLRatingPrompter prompter{defaults, clock, alerts, opener, [](const std::string& k) { return k; }, "1.0.0"};

    // Two launches and five events, `days` apart from the first use.
    void use(double days)
    {
        // The order is events, launches, days since first use.
        prompter.setThresholds(5, 2, 3.0);
        prompter.appLaunched();
        prompter.appLaunched();
        // Four events fall before the clock moves and leave the count one short, so the fifth,
        // logged afterwards, is the one that can bring up the alert.
        for (int i = 0; i < 4; ++i)
            prompter.logEvent(false);
        // The clock counts whole seconds and the cast drops any fraction: 3.0 days adds 259200,
        // and 2.9 days falls about 8640 short of that.
        clock.set(clock.now() + static_cast<std::int64_t>(days * 86400));
        prompter.logEvent(false);
    }
};

TEST(RatingPrompter, AsksOnlyOnceEveryThresholdIsMet)
{
    Rating early;
    // Launches and events reach their thresholds here; the missing tenth of a day alone holds the
    // alert back.
    early.use(2.9);
    EXPECT_TRUE(early.alerts.shown().empty());

    Rating due;
    due.use(3.0);
    // An assertion that ends the test, because the lines below index the first alert.
    ASSERT_EQ(due.alerts.shown().size(), 1u);
    EXPECT_TRUE(due.alerts.shown()[0].waited);
    EXPECT_EQ(due.alerts.shown()[0].alert.buttons.size(), 3u);
}

TEST(RatingPrompter, RepliesRateLaterAndNever)
{
    struct Case {
        int reply;
        std::size_t opened;
    };
    for (const Case c : {Case{TLAlertFirstButtonReturn, 1}, Case{TLAlertSecondButtonReturn, 0},
                         Case{TLAlertThirdButtonReturn, 0}}) {
        Rating r;
        // The reply must be queued before use(), since the alert is shown and answered inside its
        // last logEvent().
        r.alerts.queueReply(c.reply);
        r.use(3.0);
        EXPECT_EQ(r.opener.opened().size(), c.opened) << c.reply;
        if (c.opened) {
            EXPECT_EQ(r.opener.opened()[0], TLFixedAddress::ProductPage);
        }
        // The thresholds are still met, but after any of the three replies another event at the
        // same clock time must not ask again.
        r.prompter.logEvent(false);
        EXPECT_EQ(r.alerts.shown().size(), 1u) << c.reply;
    }
}

TEST(RatingPrompter, ADeferredEventNeverAsks)
{
    Rating r;
    // One event is enough here, with no launches and no waiting, so only the deferral can keep the
    // alert away.
    r.prompter.setThresholds(1, 0, 0.0);
    r.prompter.logEvent(true);
    EXPECT_TRUE(r.alerts.shown().empty());
    EXPECT_TRUE(r.prompter.ratingConditionsHaveBeenMet());
}

TEST(AddressBook, EveryAddressIsASettingWithAnOpenableDefault)
{
    TLMemoryUserDefaults defaults;
    defaults.registerDefaults(TLAddressBook::defaults());
    // The list is written out by hand: a new address has to be added here to be covered.
    for (auto a : {TLFixedAddress::WelcomePage, TLFixedAddress::ProductPage, TLFixedAddress::Feedback,
                   TLFixedAddress::Support}) {
        EXPECT_EQ(TLAddressBook::address(defaults, a), TLAddressBook::defaultAddress(a));
        EXPECT_TRUE(TLAddressBook::isOpenable(TLAddressBook::address(defaults, a)));
    }
    defaults.setValue(TLAddressBook::settingKey(TLFixedAddress::ProductPage), std::string("https://other.example/"));
    EXPECT_EQ(TLAddressBook::address(defaults, TLFixedAddress::ProductPage), "https://other.example/");
}

TEST(AddressBook, OnlyWebAndMailAddressesCanBeOpened)
{
    struct Case {
        const char* address;
        bool openable;
    };
    // The scheme is compared without regard to case. A permitted scheme is not enough by itself: a
    // web address also needs a host and may not contain a space, and "mailto:nobody" is refused
    // for want of a full mail address.
    for (const Case c : {Case{"https://tavrel.example/", true}, Case{"HTTP://tavrel.example", true},
                         Case{"mailto:a@tavrel.example", true}, Case{"file:///etc/passwd", false},
                         Case{"/home/user/plan.tvd", false}, Case{"javascript:alert(1)", false},
                         Case{"https://", false}, Case{"https://a.example/x y", false},
                         Case{"mailto:nobody", false}, Case{"", false}}) {
        EXPECT_EQ(TLAddressBook::isOpenable(c.address), c.openable) << c.address;
    }
}

} // namespace
