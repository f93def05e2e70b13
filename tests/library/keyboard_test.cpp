// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/input/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/input/input.h"
#include "pc/machine.h"

namespace {

// Feeds keys to the emulated machine and checks the codes that polling, waiting and flushing hand
// back, for a person and for the computer player. Keys go in through type or a key source, and
// polls collects the results in order. The tests share the library's input state and this counter,
// which quit_routine raises; SetUp resets both, so no test sees what another left.
int quits = 0;
void quit_routine() {
    ++quits;
}

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_input_state();
        quits = 0;
        pc::machine().set_quit_routine(&quit_routine);
    }
    lib::InputState& s() { return lib::input_state(); }
    // The ASSERT here ends only this helper; the test itself goes on after a refused key.
    void type(uint8_t scan, uint8_t ascii) { ASSERT_TRUE(pc::machine().push_key({scan, ascii})); }
    // The codes of n polls.
    std::vector<uint16_t> polls(int n, uint16_t (*poll)() = &lib::poll_key) {
        std::vector<uint16_t> out;
        for (int i = 0; i < n; ++i) out.push_back(poll());
        return out;
    }
};

TEST_F(KeyboardTest, StartValues) {
    EXPECT_EQ(s().current_key, 0);
    EXPECT_EQ(s().joystick_enabled, 0);
    EXPECT_EQ(s().joystick_divider, 0);
    EXPECT_EQ(s().sound_mask, 3);
    EXPECT_EQ(s().human_turn, 1);
    EXPECT_EQ(s().pace_count, 1);
}

TEST_F(KeyboardTest, KeyCodesThroughTheTwoCallForm) {
    type(0x48, 0);    // up arrow
    type(0x23, 'H');  // capital H: the same code
    type(0x23, 'h');  // lower case: not an arrow
    type(0x1C, 13);   // Enter
    type(0x4D, 0);    // right arrow
    // A key without a character takes two polls, first 0 and then its scan code: 0x48 gives 0, 72.
    // Keys with a character take one, and the last 0 is the empty buffer.
    EXPECT_EQ(polls(8), (std::vector<uint16_t>{0, 72, 72, 104, 13, 0, 77, 0}));
}

TEST_F(KeyboardTest, F1AndF2SwitchAndNeverReachTheCaller) {
    type(0x3B, 0);    // F1
    type(0x27, ';');  // ";" is the same code
    type(0x3C, 0);    // F2
    type(0x33, '<');
    type(0x3C, 0);
    std::vector<int> masks, sticks;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lib::poll_key(), 0) << i;
        masks.push_back(s().sound_mask);
        sticks.push_back(s().joystick_enabled);
    }
    // F1 takes two polls, so the mask changes on the second; ";" changes it back on the third.
    EXPECT_EQ(masks, (std::vector<int>{3, 0, 3, 3, 3, 3, 3, 3}));
    // F2 acts on the fifth poll, "<" on the sixth and the second F2 on the eighth.
    EXPECT_EQ(sticks, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 1}));
}

TEST_F(KeyboardTest, EscRunsTheQuitRoutine) {
    type(0x01, 27);
    EXPECT_THROW(lib::poll_key(), pc::ProgramExit);
    EXPECT_EQ(quits, 1);
}

TEST_F(KeyboardTest, FlushAndWaitIgnoreEarlierKeys) {
    type(0x1E, 'a');
    s().pace_count = 7;
    lib::flush_keys();
    EXPECT_EQ(s().current_key, 0);
    EXPECT_EQ(s().pace_count, 0);
    EXPECT_EQ(pc::machine().keys_waiting(), 0u);

    type(0x1E, 'a');
    int reads = 0;
    pc::machine().set_key_source([&](pc::Machine& m) {
        // The key comes on the fifth request only, so the wait has to go on through empty reads
        // and must not return the earlier 'a'.
        if (++reads == 5) m.push_key({0x30, 'b'});
    });
    EXPECT_EQ(lib::wait_key(), 'b');
    type(0x1E, 'a');
    // Without this the count would be past 5 and the source would never supply 'b' again.
    reads = 0;
    EXPECT_EQ(lib::wait_input(), 'b');
}

TEST_F(KeyboardTest, ComputerPlayerKeyComesAfterPacePolls) {
    s().human_turn = 0;
    s().pace = 3;
    s().planned_key = 77;
    lib::flush_keys();
    // A held-down arrow never reaches the caller; the third poll gives the planned key.
    pc::machine().set_key_source([](pc::Machine& m) { m.push_key({0x48, 0}); });
    EXPECT_EQ(polls(3, &lib::poll_input), (std::vector<uint16_t>{0, 0, 77}));
    // The planned key is given once; the flush below sets pace_count to 0, and the three-poll wait
    // begins anew.
    EXPECT_EQ(polls(2, &lib::poll_input), (std::vector<uint16_t>{0, 0}));
    lib::flush_keys();
    EXPECT_EQ(polls(3, &lib::poll_input), (std::vector<uint16_t>{0, 0, 77}));
}

TEST_F(KeyboardTest, F1StillActsWhileTheComputerPlays) {
    s().human_turn = 0;
    // Long enough that the planned key cannot come due during the two polls F1 needs.
    s().pace = 100;
    type(0x3B, 0);
    polls(2, &lib::poll_input);
    EXPECT_EQ(s().sound_mask, 0);
}

TEST_F(KeyboardTest, PersonGetsTheirOwnKeys) {
    // With a pace of 1 the planned key would be due on the first poll if it were the computer's
    // turn.
    s().pace = 1;
    s().planned_key = 77;
    type(0x39, ' ');
    EXPECT_EQ(lib::poll_input(), 32);
    EXPECT_EQ(lib::poll_input(), 0);
}

}  // namespace
