/*
 * Tests a scheduler whose time moves only when a test advances it, which makes delayed and
 * main-queue work repeatable, and the two clocks. Each piece of work is tied to a lifetime object
 * and is dropped once that object ends.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TLFixedClock.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLSystemClock.h"

namespace {

TEST(TLManualScheduler, RunsDueWorkInTimeOrderAndHandOffsFirst)
{
    TLManualScheduler s;
    TLLifetime life;
    std::vector<std::string> ran;
    s.after(3.0, life, [&] { ran.push_back("3.0"); });
    s.after(0.1, life, [&] { ran.push_back("0.1a"); });
    s.after(0.1, life, [&] { ran.push_back("0.1b"); });
    s.onMainQueue(life, [&] { ran.push_back("main"); });
    EXPECT_TRUE(ran.empty());  // nothing runs inside the scheduling call

    // Main-queue work goes first although it was added last; equal due times keep their scheduling
    // order.
    s.advance(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "0.1a", "0.1b"}));
    // Stops at 2.99, just short of the last entry.
    s.advance(2.89);
    EXPECT_EQ(ran.size(), 3u);
    s.advance(0.01);
    EXPECT_EQ(ran.back(), "3.0");
    EXPECT_DOUBLE_EQ(s.now(), 3.0);
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(TLManualScheduler, WorkOfAnEndedLifetimeOrCancelledNeverRuns)
{
    TLManualScheduler s;
    int ran = 0;
    auto owner = std::make_unique<TLLifetime>();
    s.after(0.1, *owner, [&] { ++ran; });
    s.onMainQueue(*owner, [&] { ++ran; });
    owner.reset();
    TLLifetime kept;
    const auto id = s.after(1.0, kept, [&] { ++ran; });
    s.cancel(id);
    // Cancelling an id that was not handed out must do no harm.
    s.cancel(12345);
    s.advance(5);
    EXPECT_EQ(ran, 0);
}

TEST(TLManualScheduler, WorkScheduledByWorkRunsWhenDue)
{
    TLManualScheduler s;
    TLLifetime life;
    std::vector<double> at;
    s.after(1.0, life, [&] {
        at.push_back(s.now());
        // The delay counts from the moment this work runs, 1.0, not from the 1.5 that advance is
        // heading for, so it falls due at 2.0.
        s.after(1.0, life, [&] { at.push_back(s.now()); });
        // The minus sign marks the main-queue entry, which runs within the same advance while the
        // time still reads 1.0.
        s.onMainQueue(life, [&] { at.push_back(-s.now()); });
    });
    s.advance(1.5);
    EXPECT_EQ(at, (std::vector<double>{1.0, -1.0}));
    s.advance(0.5);
    EXPECT_EQ(at, (std::vector<double>{1.0, -1.0, 2.0}));
    s.onMainQueue(life, [&] { at.push_back(99); });
    // Runs the queue without moving the time.
    s.runMainQueue();
    EXPECT_EQ(at.back(), 99);
}

TEST(TLClock, FixedAndSystem)
{
    TLFixedClock fixed(86400);
    EXPECT_EQ(fixed.now(), 86400);
    fixed.set(-1);
    EXPECT_EQ(fixed.now(), -1);
    // Some time after this code was written.
    EXPECT_GT(TLSystemClock::shared().now(), 1700000000);
}

}  // namespace
