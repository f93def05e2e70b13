// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/sound/speaker.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/input/input.h"
#include "library/sound/delay.h"
#include "pc/machine.h"

namespace {

// Checks the speaker gate, tones, beeps and delays by watching the emulated machine. Library calls
// change the machine's port and timer, the listener set in SetUp appends each reported event to
// events, and tests compare that list or the port value with what they expect. Time is read from
// the machine's own clock and expressed in delay passes, so the durations can be compared exactly.
class SpeakerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_input_state();
        pc::machine().set_speaker_listener([this](const pc::SpeakerEvent& e) { events.push_back(e); });
    }
    uint8_t port61() { return pc::machine().port_in(0x61); }
    uint64_t pass_ns() { return pc::machine().cost_ns(pc::Cost::delay_pass); }
    std::vector<pc::SpeakerEvent> events;
};

TEST_F(SpeakerTest, GateFollowsTheSoundMask) {
    lib::speaker_on();
    // Bit 0 of port 0x61 is the timer gate and bit 1 the speaker data, so 3 is sounding and 1 is
    // silent.
    EXPECT_EQ(port61() & 3, 3);
    lib::speaker_off();
    EXPECT_EQ(port61() & 3, 1);  // the timer gate stays open
    lib::input_state().sound_mask = 0;
    lib::speaker_on();
    EXPECT_EQ(port61() & 3, 1);
    // A sound already on when the mask drops keeps going until the next speaker_off.
    lib::input_state().sound_mask = 3;
    lib::speaker_on();
    lib::input_state().sound_mask = 0;
    lib::speaker_on();
    EXPECT_EQ(port61() & 3, 3);
    lib::speaker_off();
    EXPECT_EQ(port61() & 3, 1);
}

TEST_F(SpeakerTest, SetToneLoadsLowThenHighByte) {
    // The two bytes differ, so loading them in the wrong order would give 0x3412.
    lib::set_tone(0x1234);
    EXPECT_EQ(pc::machine().pit_count(), 0x1234);
    // Both byte writes together produce a single event, which carries the complete count.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, pc::SpeakerEvent::Kind::pit_count);
    EXPECT_EQ(events[0].value, 0x1234);
    // The mask holds back speaker_on but not set_tone, which still loads the new count.
    lib::input_state().sound_mask = 0;
    lib::set_tone(2047);
    EXPECT_EQ(pc::machine().pit_count(), 2047);
}

TEST_F(SpeakerTest, BeepTimesAndCounts) {
    lib::beep(880, 2, 500, 2000);
    // Each of the two rounds lasts 500 passes on and 2000 off, 5000 passes in total.
    EXPECT_EQ(pc::machine().now_ns(), 2 * 2500 * pass_ns());
    std::vector<std::pair<uint64_t, uint16_t>> gates;
    for (const auto& e : events)
        if (e.kind == pc::SpeakerEvent::Kind::port61) gates.emplace_back(e.time_ns / pass_ns(), e.value);
    // Times are in passes: the second round starts at 2500 and its sound ends at 3000.
    const std::vector<std::pair<uint64_t, uint16_t>> expect = {{0, 3}, {500, 1}, {2500, 3}, {3000, 1}};
    EXPECT_EQ(gates, expect);
    EXPECT_EQ(pc::machine().pit_count(), 880);

    events.clear();
    lib::beep(583, 0, 1500, 1500);  // a count of 0 only loads the tone
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(pc::machine().pit_count(), 583);
}

TEST_F(SpeakerTest, DelaysChargeOnePassEach) {
    // The cost must be exactly c passes at zero, on both sides of 1000 and at the 16-bit maximum.
    const uint16_t counts[] = {0, 1, 999, 1000, 1001, 65535};
    for (uint16_t c : counts) {
        const uint64_t start = pc::machine().now_ns();
        lib::delay(c);
        EXPECT_EQ(pc::machine().now_ns() - start, c * pass_ns()) << c;
    }
    const uint64_t start = pc::machine().now_ns();
    lib::long_delay(2);
    // One unit of long_delay is worth 60000 passes.
    EXPECT_EQ(pc::machine().now_ns() - start, 120000 * pass_ns());
}

// count_quit is a plain function and cannot reach the fixture, so its counter is at namespace
// scope and the test zeroes it first.
int quits = 0;
void count_quit() {
    ++quits;
}

TEST_F(SpeakerTest, AWindowCloseEndsTheProgramAtADelay) {
    quits = 0;
    pc::machine().set_quit_routine(&count_quit);
    lib::delay(5000);
    EXPECT_EQ(quits, 0);
    pc::machine().request_close();
    // The quit routine runs once and then the exception leaves delay, so code after an interrupted
    // delay is not reached.
    EXPECT_THROW(lib::delay(5000), pc::ProgramExit);
    EXPECT_EQ(quits, 1);
    lib::delay(0);  // no pass, no look at the close request
}

}  // namespace
