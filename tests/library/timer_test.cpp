// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/input/timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "pc/machine.h"

namespace {

// Checks the random numbers, the shuffle and the slowdown of fast machines against fixed values on
// a virtual PC. The fixture resets the machine and then the timer state, and the tests set seeds
// and loop counts through t(), which is the same shared state the library functions change.
// Calibration turns a count into slowdown_loops and slowdown_enabled and, above a threshold, puts
// slowdown_tick on vector 1C, where it uses up virtual time.
class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_timer_state();
    }
    lib::TimerState& t() { return lib::timer_state(); }
};

TEST_F(TimerTest, RandomFromSeedOne) {
    t().random_seed = 1;
    const uint16_t expected[] = {8, 7, 1, 2, 2};
    for (uint16_t e : expected) EXPECT_EQ(lib::random(10), e);
    EXPECT_EQ(t().random_seed, 17690);
}

TEST_F(TimerTest, ZeroSeedIsReplacedByTheReserve) {
    t().random_seed = 0;
    t().seed_reserve = 5;
    // The seed is 0, so the step starts from the reserve, 5, and leaves 32482. That is 0x7EE2, and
    // its high byte, 0x7E, is the 126 returned for a range of 256.
    EXPECT_EQ(lib::random(256), 126);
    EXPECT_EQ(t().random_seed, 32482);
    t().random_seed = 0;
    t().seed_reserve = 0;
    EXPECT_EQ(lib::random(256), 0);
    EXPECT_EQ(t().random_seed, 1);
}

TEST_F(TimerTest, RangesOfOneAndZeroGiveZeroButStillStep) {
    t().random_seed = 1234;
    EXPECT_EQ(lib::random(1), 0);
    EXPECT_NE(t().random_seed, 1234);
    const uint16_t before = t().random_seed;
    EXPECT_EQ(lib::random(0), 0);
    EXPECT_NE(t().random_seed, before);
}

TEST_F(TimerTest, TheSeedThatStepsToZero) {
    t().random_seed = 42587;
    lib::random(2);
    // Zero can come up in normal running, so the replacement by the reserve is not just for an
    // unset seed.
    EXPECT_EQ(t().random_seed, 0);
}

TEST_F(TimerTest, ReadTicksSplitsTheCount) {
    // The low word of the tick count becomes the seed and the high word the reserve.
    pc::machine().set_start_ticks(0x00051234);
    lib::read_ticks();
    EXPECT_EQ(t().random_seed, 0x1234);
    EXPECT_EQ(t().seed_reserve, 0x0005);
}

TEST_F(TimerTest, ShuffleMakesTenNDrawsAndAPermutation) {
    pc::machine().set_start_ticks(777);
    std::array<uint8_t, 3> a{};
    // The shuffle seeds itself from the ticks, which is why the replay below starts at 777. Three
    // elements cost 60 draws, 20 for each.
    lib::shuffle(3, a.data());
    // Replaying 60 draws from the same seed lands on the same state.
    const uint16_t after = t().random_seed;
    t().random_seed = 777;
    for (int i = 0; i < 60; ++i) lib::random(3);
    EXPECT_EQ(t().random_seed, after);
    std::array<uint8_t, 3> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<uint8_t, 3>{0, 1, 2}));
    std::array<uint8_t, 1> one{9};
    lib::shuffle(1, one.data());
    // The old 9 is gone: the shuffle fills the array with 0 to n-1 and does not rearrange what was
    // there.
    EXPECT_EQ(one[0], 0);
}

TEST_F(TimerTest, CalibrationThresholdAndFormula) {
    struct Case {
        uint32_t count;
        uint16_t enabled;
        uint32_t loops;
    };
    const Case cases[] = {{131071, 0, 0}, {131072, 1, 900}, {10000000, 1, 97650}};
    for (const Case& c : cases) {
        // A reset for each case, so that a handler hooked by one case cannot satisfy the next.
        pc::reset_machine();
        lib::reset_timer_state();
        lib::apply_calibration(c.count);
        EXPECT_EQ(t().slowdown_enabled, c.enabled) << c.count;
        EXPECT_EQ(t().slowdown_loops, c.loops) << c.count;
        EXPECT_EQ(pc::machine().get_vector_1c() == &lib::slowdown_tick, c.enabled == 1) << c.count;
    }
    EXPECT_EQ(t().slowdown_loops >> 16, 1u);
    EXPECT_EQ(t().slowdown_loops & 0xFFFF, 32114u);
}

TEST_F(TimerTest, HandlerRunsHighWordTimes65535PlusLowWordUnits) {
    t().slowdown_loops = 97650;
    const uint64_t before = pc::machine().now_ns();
    lib::slowdown_tick();
    const uint64_t units = (pc::machine().now_ns() - before) / pc::machine().cost_ns(pc::Cost::work_unit);
    // 97650 is 1 * 65536 + 32114, but the high word counts for 65535 units, so the handler does
    // 97649, one fewer than slowdown_loops.
    EXPECT_EQ(units, 65535u + 32114u);
}

TEST_F(TimerTest, UnhookedMachineChangesNoVector) {
    lib::hook_timer();
    EXPECT_EQ(pc::machine().get_vector_1c(), &pc::Machine::bios_default_1c);
    lib::unhook_timer();
    EXPECT_EQ(pc::machine().get_vector_1c(), &pc::Machine::bios_default_1c);
}

TEST_F(TimerTest, CalibrationAtNormalSpeedTakesFiveSecondsAndStaysUnhooked) {
    lib::calibrate_slowdown();
    EXPECT_EQ(t().slowdown_enabled, 0);
    // 4998 ms is 91 timer ticks of about 54.925 ms; the tolerance is a little over one tick.
    EXPECT_NEAR(static_cast<double>(pc::machine().now_ms()), 4998.0, 60.0);
}

// Polls that fit into a virtual minute after calibration, at a machine speed.
int polls_in_a_minute(double speed) {
    pc::reset_machine();
    lib::reset_timer_state();
    pc::machine().set_speed(speed);
    lib::calibrate_slowdown();
    // Taken after calibration, so its seconds do not count towards the minute.
    const uint64_t end = pc::machine().now_ns() + 60000000000ull;
    int polls = 0;
    while (pc::machine().now_ns() < end) {
        pc::machine().dos_direct_input();
        ++polls;
    }
    return polls;
}

TEST_F(TimerTest, FastMachineIsSlowedDownToAboutTheNormalPollRate) {
    const int normal = polls_in_a_minute(1.0);
    EXPECT_EQ(lib::timer_state().slowdown_enabled, 0);
    const int fast = polls_in_a_minute(8.0);
    EXPECT_EQ(lib::timer_state().slowdown_enabled, 1);
    EXPECT_EQ(pc::machine().get_vector_1c(), &lib::slowdown_tick);
    EXPECT_NEAR(fast, normal, normal * 0.15) << "normal " << normal << ", fast " << fast;
    // Unslowed, the fast machine would poll eight times as often.
    EXPECT_LT(fast, normal * 2);
}

TEST_F(TimerTest, HandlerTakesItsShareOfEveryTick) {
    pc::machine().set_speed(8.0);
    lib::calibrate_slowdown();
    ASSERT_EQ(t().slowdown_enabled, 1);
    const uint64_t per_tick = t().slowdown_loops * pc::machine().cost_ns(pc::Cost::work_unit);
    const double share = static_cast<double>(per_tick) / 54925494.0;
    // To bring a machine of eight times the speed back to normal, the handler would have to take
    // 7/8 of each tick, 0.875, which lies within these bounds.
    EXPECT_GT(share, 0.62);
    EXPECT_LT(share, 0.89);
    lib::unhook_timer();
    EXPECT_EQ(pc::machine().get_vector_1c(), &pc::Machine::bios_default_1c);
    // Unhooking keeps the calibration result, so hooking again needs no new measurement.
    lib::hook_timer();
    EXPECT_EQ(pc::machine().get_vector_1c(), &lib::slowdown_tick);
}

}  // namespace
