/*
 * Exercises a notification centre whose observers live as long as the token returned on
 * registration. A post reaches observers by name and, if they gave one, by object. The later tests
 * cover tokens that are moved, dropped while a post is being delivered, or kept longer than the
 * centre.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TLNotificationCenter.h"

namespace {

TEST(TLNotificationCenter, ObserversHearTheirNameAndObject)
{
    TLNotificationCenter centre;
    int canvasA = 0, canvasB = 0;
    std::vector<std::string> heard;
    // A null object on registration means no filter, so this one hears each post of "N". A null
    // object on a post does not reach an observer tied to canvasA.
    auto any = centre.addObserver("N", nullptr, [&](const TLNotification&) { heard.push_back("any"); });
    auto onlyA = centre.addObserver("N", &canvasA, [&](const TLNotification&) { heard.push_back("A"); });
    auto other = centre.addObserver("M", nullptr, [&](const TLNotification&) { heard.push_back("M"); });

    struct Case {
        const void* object;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {&canvasA, {"any", "A"}},
        {&canvasB, {"any"}},
        {nullptr, {"any"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        centre.post("N", c.object);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST(TLNotificationCenter, CarriesUserInfo)
{
    TLNotificationCenter centre;
    int item = 0;
    int* received = nullptr;
    bool hadKey = true;
    auto token = centre.addObserver("NOTIFICATION_ITEM_REMOVED", nullptr, [&](const TLNotification& n) {
        received = n.userInfoValue<int*>("ITEM_OBJECT");
        hadKey = n.hasUserInfo("ITEM_EDIT_OBJECT");
    });
    centre.post("NOTIFICATION_ITEM_REMOVED", nullptr, {{"ITEM_OBJECT", &item}});
    EXPECT_EQ(received, &item);
    EXPECT_FALSE(hadKey);
}

TEST(TLNotificationCenter, TokenRemovesTheObserver)
{
    TLNotificationCenter centre;
    int count = 0;
    {
        auto token = centre.addObserver("N", nullptr, [&](const TLNotification&) { ++count; });
        centre.post("N");
        // Moving hands over the registration without ending it, so the second post still counts.
        // The block's end then drops it and the third post is unheard.
        TLObserverToken moved = std::move(token);
        centre.post("N");
    }
    centre.post("N");
    EXPECT_EQ(count, 2);
}

TEST(TLNotificationCenter, RemovalAndAdditionDuringDelivery)
{
    TLNotificationCenter centre;
    std::vector<std::string> heard;
    TLObserverToken second;
    TLObserverToken late;
    // Changes made by a running handler: an observer removed before its turn is skipped in the
    // same post, and one added waits for the next post. The isActive check keeps later posts from
    // registering again.
    auto first = centre.addObserver("N", nullptr, [&](const TLNotification&) {
        heard.push_back("first");
        second.reset();
        if (!late.isActive())
            late = centre.addObserver("N", nullptr, [&](const TLNotification&) { heard.push_back("late"); });
    });
    second = centre.addObserver("N", nullptr, [&](const TLNotification&) { heard.push_back("second"); });
    centre.post("N");
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    heard.clear();
    centre.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
}

TEST(TLNotificationCenter, ObserverMayRemoveItselfAndTokenMayOutliveCentre)
{
    TLObserverToken survivor;
    {
        auto centre = std::make_unique<TLNotificationCenter>();
        int calls = 0;
        // Declared before registration because the handler captures it by reference and resets it
        // from inside its own call.
        TLObserverToken self;
        self = centre->addObserver("N", nullptr, [&](const TLNotification&) {
            ++calls;
            self.reset();  // destroys the running handler's observer entry
        });
        centre->post("N");
        centre->post("N");
        EXPECT_EQ(calls, 1);
        survivor = centre->addObserver("N", nullptr, [](const TLNotification&) {});
        EXPECT_TRUE(survivor.isActive());
    }
    // The centre is destroyed at the block's end, which must turn the token inactive and leave its
    // reset harmless.
    EXPECT_FALSE(survivor.isActive());
    survivor.reset();
}

}  // namespace
