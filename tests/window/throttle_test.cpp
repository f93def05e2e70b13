// The window's pacing against a simulated clock.
#include "platform/throttle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint64_t ms = 1000000;
constexpr uint64_t lead = pc::host_pace.lead_ns;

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
    r.pace(lead);  // exactly the allowed lead: no sleep
    EXPECT_TRUE(r.clock.sleeps.empty());
    r.pace(lead + ms);
    EXPECT_FALSE(r.clock.sleeps.empty());
    EXPECT_EQ(r.clock.now, 1000 * ms + lead + ms);  // slept until real time caught up
    EXPECT_EQ(r.wakes, static_cast<int>(r.clock.sleeps.size()));
}

TEST(Throttle, LongWaitsAreCutIntoChunksWithAWakeAfterEach) {
    Paced r;
    r.throttle.start(0);
    r.pace(64 * ms);  // one long step, such as a full-screen copy
    const uint64_t chunks = (64 * ms + pc::host_pace.sleep_chunk_ns - 1) / pc::host_pace.sleep_chunk_ns;
    EXPECT_EQ(r.clock.sleeps.size(), chunks);
    for (uint64_t s : r.clock.sleeps) EXPECT_LE(s, pc::host_pace.sleep_chunk_ns);
    EXPECT_EQ(r.wakes, static_cast<int>(chunks));
    EXPECT_EQ(r.clock.now, 1064 * ms);
}

TEST(Throttle, FallingFarBehindStartsAfreshInsteadOfRacing) {
    Paced r;
    r.throttle.start(0);
    r.clock.now += 500 * ms;  // the process was stopped
    r.pace(2 * ms);
    EXPECT_TRUE(r.clock.sleeps.empty());
    EXPECT_EQ(r.throttle.resyncs(), 1u);
    // From here the program is in step again: running past the lead means sleeping until
    // real time catches up.
    r.pace(2 * ms + lead + ms);
    ASSERT_FALSE(r.clock.sleeps.empty());
    EXPECT_EQ(r.clock.now, 1500 * ms + lead + ms);
    EXPECT_EQ(r.throttle.paced_real_ns(), 2 * ms + lead + ms);
}

TEST(Throttle, ASmallLagIsMadeUpWithoutASleepOrAResync) {
    Paced r;
    r.throttle.start(0);
    r.clock.now += 15 * ms;
    r.pace(2 * ms);
    EXPECT_EQ(r.throttle.resyncs(), 0u);
    r.pace(20 * ms);  // 5 ms ahead: within the lead
    EXPECT_TRUE(r.clock.sleeps.empty());
    r.pace(17 * ms + lead);  // past the lead: sleeps until real time has caught up
    EXPECT_EQ(r.clock.now, 1017 * ms + lead);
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
    EXPECT_LT(r.clock.sleeps.size(), 10000u * ms / lead + 10u);
    EXPECT_EQ(r.throttle.resyncs(), 0u);
}

}  // namespace
