// The window's pacing against a simulated clock.
#include "platform/sdl/throttle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint64_t ms = 1000000;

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

struct Paced {
    FakeClock clock;
    host::Throttle throttle{clock};
    int wakes = 0;
    void pace(uint64_t v) {
        throttle.pace(v, [this] { ++wakes; });
    }
};

TEST(Throttle, SleepsOnlyOnceTheLeadIsUsedUpAndThenUntilRealTimeCatchesUp) {
    Paced r;
    r.throttle.start(0);
    r.pace(8 * ms);  // exactly the allowed lead: no sleep
    EXPECT_TRUE(r.clock.sleeps.empty());
    r.pace(9 * ms);
    ASSERT_EQ(r.clock.sleeps.size(), 1u);
    EXPECT_EQ(r.clock.sleeps[0], 9 * ms);
    EXPECT_EQ(r.wakes, 1);
    EXPECT_EQ(r.clock.now, 1000 * ms + 9 * ms);
}

TEST(Throttle, LongWaitsAreCutIntoChunksWithAWakeAfterEach) {
    Paced r;
    r.throttle.start(0);
    r.pace(64 * ms);  // one long step, such as a full-screen copy
    EXPECT_EQ(r.clock.sleeps.size(), 7u);
    for (uint64_t s : r.clock.sleeps) EXPECT_LE(s, pc::host_pace.sleep_chunk_ns);
    EXPECT_EQ(r.wakes, 7);
    EXPECT_EQ(r.clock.now, 1064 * ms);
}

TEST(Throttle, FallingFarBehindStartsAfreshInsteadOfRacing) {
    Paced r;
    r.throttle.start(0);
    r.clock.now += 500 * ms;  // the process was stopped
    r.pace(2 * ms);
    EXPECT_TRUE(r.clock.sleeps.empty());
    EXPECT_EQ(r.throttle.resyncs(), 1u);
    // From here the program is in step again: running 10 ms ahead means a 10 ms sleep.
    r.pace(12 * ms);
    ASSERT_EQ(r.clock.sleeps.size(), 1u);
    EXPECT_EQ(r.clock.sleeps[0], 10 * ms);
    EXPECT_EQ(r.throttle.paced_real_ns(), 12 * ms);
}

TEST(Throttle, ASmallLagIsMadeUpWithoutASleepOrAResync) {
    Paced r;
    r.throttle.start(0);
    r.clock.now += 15 * ms;
    r.pace(2 * ms);
    EXPECT_EQ(r.throttle.resyncs(), 0u);
    r.pace(20 * ms);  // 5 ms ahead: within the lead
    EXPECT_TRUE(r.clock.sleeps.empty());
    r.pace(30 * ms);  // 15 ms ahead: sleeps until real time has caught up
    EXPECT_EQ(r.clock.now, 1030 * ms);
}

TEST(Throttle, APollLoopWakesRarelyAndKeepsRealTimeWhenWakingLate) {
    // A program polling every 2 ms of virtual time for 10 s, each poll costing 20 us of real
    // time, on a system that wakes sleepers 100 us late.
    Paced r;
    r.clock.oversleep = 100000;
    r.throttle.start(0);
    const uint64_t start = r.clock.now;
    for (uint64_t v = 0; v <= 10000 * ms; v += 2 * ms) {
        r.clock.now += 20000;
        r.pace(v);
    }
    const double real = static_cast<double>(r.clock.now - start);
    EXPECT_NEAR(real / (10000.0 * ms), 1.0, 0.002);
    // Chunks of about the lead, not one per poll.
    EXPECT_LT(r.clock.sleeps.size(), 10000u / 8u + 10u);
    EXPECT_EQ(r.throttle.resyncs(), 0u);
}

}  // namespace
