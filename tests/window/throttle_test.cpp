// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The window's pacing against a simulated clock.
#include "hosts/core/throttle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint64_t ms = 1000000;
constexpr uint64_t lead = host::host_timings.lead_ns;

// A clock that moves only when the throttle sleeps, or when the test says time has passed.
class FakeClock : public host::Clock {
  public:
    uint64_t now = 1000 * ms;
    std::vector<uint64_t> sleeps;  // lengths
    uint64_t oversleep = 0;        // the system wakes the sleeper this much late
    uint64_t now_ns() override { return now; }
    void sleep_until(uint64_t t) override {
        sleeps.push_back(t - now);
        now = t + oversleep;
    }
};

struct InStep {
    FakeClock clock;
    host::Throttle throttle{clock};
    int wakes = 0;
    void keep_in_step(uint64_t v) {
        throttle.keep_in_step(v, [this] {
            ++wakes;
            return UINT64_MAX;
        });
    }
};

TEST(Throttle, SleepsOnlyOnceTheLeadIsUsedUpAndThenUntilRealTimeCatchesUp) {
    InStep r;
    r.throttle.start(0);
    r.keep_in_step(lead);  // exactly the allowed lead: no sleep
    EXPECT_TRUE(r.clock.sleeps.empty());
    r.keep_in_step(lead + ms);
    EXPECT_FALSE(r.clock.sleeps.empty());
    EXPECT_EQ(r.clock.now, 1000 * ms + lead + ms);  // slept until real time caught up
    EXPECT_EQ(r.wakes, static_cast<int>(r.clock.sleeps.size()));
}

TEST(Throttle, ALongWaitIsOneSleepUnlessTheHostHasADeadlineBefore) {
    InStep r;
    r.throttle.start(0);
    r.keep_in_step(64 * ms);  // one long step, such as a full-screen copy
    EXPECT_EQ(r.clock.sleeps, (std::vector<uint64_t>{64 * ms}));
    EXPECT_EQ(r.wakes, 1);
    // With a picture due after 10 ms, and then every 16 ms, the sleep ends at each.
    FakeClock& c = r.clock;
    c.sleeps.clear();
    const uint64_t begin = c.now;
    std::vector<uint64_t> woke;
    r.throttle.keep_in_step(
        128 * ms,
        [&] {
            woke.push_back(c.now - begin);
            return c.now + 16 * ms;
        },
        begin + 10 * ms);
    EXPECT_EQ(woke, (std::vector<uint64_t>{10 * ms, 26 * ms, 42 * ms, 58 * ms, 64 * ms}));
    // A deadline already past does not end the sleep at once.
    c.sleeps.clear();
    r.throttle.keep_in_step(
        192 * ms, [] { return UINT64_MAX; }, c.now - ms);
    EXPECT_EQ(c.sleeps, (std::vector<uint64_t>{64 * ms}));
}

// The page's sleeps end at once on a key: the host says go on, and the program takes the key
// while still ahead of real time; the next call past the lead sleeps again.
TEST(Throttle, InputThatCannotWaitEndsTheSleepWithTheProgramStillAhead) {
    InStep r;
    r.throttle.start(0);
    FakeClock& c = r.clock;
    const uint64_t begin = c.now;
    EXPECT_FALSE(r.throttle.would_sleep(lead));
    EXPECT_TRUE(r.throttle.would_sleep(lead + ms));
    int wakes = 0;
    r.throttle.keep_in_step(
        64 * ms,
        [&] {
            ++wakes;
            return wakes == 2 ? host::Throttle::go_on : c.now + 16 * ms;
        },
        begin + 10 * ms);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(c.now, begin + 26 * ms);
    EXPECT_TRUE(r.throttle.would_sleep(64 * ms));
    r.keep_in_step(64 * ms);
    EXPECT_EQ(c.now, begin + 64 * ms);
    EXPECT_FALSE(r.throttle.would_sleep(64 * ms));
    // Paused, nothing sleeps.
    r.throttle.pause();
    EXPECT_FALSE(r.throttle.would_sleep(200 * ms));
}

TEST(Throttle, WhilePausedVirtualTimeStandsStillAndGoesOnWhereItStood) {
    InStep r;
    r.throttle.start(0);
    r.keep_in_step(100 * ms);  // in step: real time is now 100 ms on
    ASSERT_EQ(r.clock.now, 1100 * ms);
    const int64_t before = r.throttle.offset();
    r.throttle.pause();
    r.clock.now += 5000 * ms;  // five seconds in another window
    r.keep_in_step(100 * ms);  // nothing to do while paused
    EXPECT_TRUE(r.throttle.paused());
    r.throttle.resume();
    // Real time now stands for the virtual time at the pause; the next 20 ms of the program
    // take 20 ms, not a resync or a race to catch up.
    EXPECT_EQ(r.throttle.offset(), before - static_cast<int64_t>(5000 * ms));
    r.clock.sleeps.clear();
    r.keep_in_step(120 * ms);
    EXPECT_EQ(r.clock.now, 6120 * ms);
    EXPECT_EQ(r.throttle.resyncs(), 0u);
    EXPECT_EQ(r.throttle.in_step_real_ns(), 120 * ms);
}

TEST(Throttle, FallingFarBehindStartsAfreshInsteadOfRacing) {
    InStep r;
    r.throttle.start(0);
    r.clock.now += 500 * ms;  // the process was stopped
    r.keep_in_step(2 * ms);
    EXPECT_TRUE(r.clock.sleeps.empty());
    EXPECT_EQ(r.throttle.resyncs(), 1u);
    // From here the program is in step again: running past the lead means sleeping until
    // real time catches up.
    r.keep_in_step(2 * ms + lead + ms);
    ASSERT_FALSE(r.clock.sleeps.empty());
    EXPECT_EQ(r.clock.now, 1500 * ms + lead + ms);
    EXPECT_EQ(r.throttle.in_step_real_ns(), 2 * ms + lead + ms);
}

TEST(Throttle, ASmallLagIsMadeUpWithoutASleepOrAResync) {
    InStep r;
    r.throttle.start(0);
    r.clock.now += 15 * ms;
    r.keep_in_step(2 * ms);
    EXPECT_EQ(r.throttle.resyncs(), 0u);
    r.keep_in_step(20 * ms);  // 5 ms ahead: within the lead
    EXPECT_TRUE(r.clock.sleeps.empty());
    r.keep_in_step(17 * ms + lead);  // past the lead: sleeps until real time has caught up
    EXPECT_EQ(r.clock.now, 1017 * ms + lead);
}

TEST(Throttle, APollLoopWakesRarelyAndKeepsRealTimeWhenWakingLate) {
    // A program polling every 2 ms of virtual time for 10 s, each poll costing 20 us of real
    // time, on a system that wakes sleepers 100 us late.
    InStep r;
    r.clock.oversleep = 100000;
    r.throttle.start(0);
    const uint64_t start = r.clock.now;
    for (uint64_t v = 0; v <= 10000 * ms; v += 2 * ms) {
        r.clock.now += 20000;
        r.keep_in_step(v);
    }
    const double real = static_cast<double>(r.clock.now - start);
    EXPECT_NEAR(real / (10000.0 * ms), 1.0, 0.002);
    // Chunks of about the lead, not one per poll.
    EXPECT_LT(r.clock.sleeps.size(), 10000u * ms / lead + 10u);
    EXPECT_EQ(r.throttle.resyncs(), 0u);
}

// At a real-time factor of 4 the same program takes a quarter of the real time, a pause still stands
// for no virtual time, and the lead is real time: the host wakes as rarely as at a factor of 1.
TEST(Throttle, APaceFactorRunsVirtualTimeThatManyTimesAsFast) {
    InStep r;
    r.throttle.set_real_time_factor(4.0);
    r.throttle.start(0);
    r.keep_in_step(4 * lead);  // a lead's worth of real time ahead: no sleep
    EXPECT_TRUE(r.clock.sleeps.empty());
    r.keep_in_step(400 * ms);
    EXPECT_EQ(r.clock.now, 1100 * ms);
    r.throttle.pause();
    r.clock.now += 5000 * ms;
    r.throttle.resume();
    r.keep_in_step(800 * ms);
    EXPECT_EQ(r.clock.now, 6200 * ms);
    EXPECT_EQ(r.throttle.in_step_real_ns(), 200 * ms);
    // A program that cannot keep up starts afresh, as at a factor of 1.
    r.clock.now += 500 * ms;
    r.keep_in_step(804 * ms);
    EXPECT_EQ(r.throttle.resyncs(), 1u);
    r.keep_in_step(804 * ms + 4 * lead + 4 * ms);
    EXPECT_EQ(r.clock.now, 6700 * ms + lead + ms);
}

}  // namespace
