// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/input/joystick.h"

#include <gtest/gtest.h>

#include "library/input/input.h"
#include "pc/machine.h"

namespace {

// Sets stick positions on the emulated machine and checks which key code polling turns them into,
// and on which poll. The port is read only after a run of polls counted in joystick_divider, so
// most tests go through first_reading or set the divider back to 0 before they expect a reading.
// SetUp switches the joystick on, because the input state starts with it off. The last test checks
// the same path through poll_input, where a real key comes first.
class JoystickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_input_state();
        lib::input_state().joystick_enabled = 1;
    }
    void stick(uint16_t x, uint16_t y, bool b1 = false, bool b2 = false) {
        pc::JoystickState js;
        js.attached = true;
        js.x_count = x;
        js.y_count = y;
        js.button1 = b1;
        js.button2 = b2;
        pc::machine().set_joystick(js);
    }
    // The code of the first game-port reading: 49 polls that only count, then the reading.
    uint16_t first_reading() {
        for (int i = 0; i < 49; ++i) EXPECT_EQ(lib::poll_joystick(), 0) << i;
        return lib::poll_joystick();
    }
};

TEST_F(JoystickTest, ReadingsToKeyCodes) {
    struct Case {
        uint16_t x, y;
        bool b1, b2;
        uint16_t key;
    };
    // The pairs near the edges fix the bounds: 10 and 200 still count as the middle, while 201 is
    // down. Up or down wins over left, and a button wins over a direction.
    const Case cases[] = {
        {100, 100, false, false, 0},  {100, 5, false, false, 72},
        {100, 250, false, false, 80}, {5, 100, false, false, 75},
        {250, 100, false, false, 77}, {5, 5, false, false, 72},  // up and left: up
        {100, 100, true, true, 13},   {100, 100, false, true, 32},
        {5, 5, true, false, 13},      {10, 200, false, false, 0},
        {9, 201, false, false, 80},
    };
    for (const Case& c : cases) {
        // Clears the key and the divider left by the case before, so that the 49 counting polls
        // start over.
        SetUp();
        stick(c.x, c.y, c.b1, c.b2);
        EXPECT_EQ(first_reading(), c.key) << c.x << "," << c.y << " " << c.b1 << c.b2;
    }
}

TEST_F(JoystickTest, ReadsOnTheFiftiethPollThenEveryFortyNinth) {
    stick(100, 5);
    std::vector<int> at;
    for (int i = 1; i <= 50 + 49 * 2; ++i) {
        // A code left in current_key would stop the counting, as the next test shows, and only the
        // first reading would come.
        lib::input_state().current_key = 0;
        if (lib::poll_joystick() != 0) at.push_back(i);
    }
    // 50, then 50 + 49 = 99, then 99 + 49 = 148.
    EXPECT_EQ(at, (std::vector<int>{50, 99, 148}));
}

TEST_F(JoystickTest, AKeyOrTheSwitchKeepsThePortUnread) {
    stick(100, 5);
    lib::input_state().current_key = 'a';
    for (int i = 0; i < 100; ++i) EXPECT_EQ(lib::poll_joystick(), 'a');
    // Still 0 after 100 polls, so polls that find a key are not even counted.
    EXPECT_EQ(lib::input_state().joystick_divider, 0);
    lib::input_state().current_key = 0;
    lib::input_state().joystick_enabled = 0;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(lib::poll_joystick(), 0);
    EXPECT_EQ(lib::input_state().joystick_divider, 0);
}

TEST_F(JoystickTest, NoStickGivesNoDirection) {
    pc::machine().set_joystick(pc::JoystickState{});  // nothing attached: every bit reads high
    EXPECT_EQ(first_reading(), 0);
    // An axis count that reaches the bound is no reading.
    stick(100, lib::joystick_axis_bound + 50);
    lib::input_state().joystick_divider = 0;
    EXPECT_EQ(first_reading(), 0);
    stick(lib::joystick_axis_bound + 50, 5);
    lib::input_state().joystick_divider = 0;
    // The two axes are judged apart: x is out of range and ignored, while y = 5 still means up.
    EXPECT_EQ(first_reading(), 72);
}

TEST_F(JoystickTest, PollInputUsesTheStickWhenNoKeyCame) {
    stick(100, 250);
    uint16_t last = 0;
    for (int i = 0; i < 50; ++i) last = lib::poll_input();
    EXPECT_EQ(last, 80);
    lib::input_state().joystick_divider = 0;
    pc::machine().set_key_source([](pc::Machine& m) { m.push_key({0x1E, 'a'}); });
    // 60 polls are more than the 50 a reading needs, so a counted poll would show in the divider
    // below.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(lib::poll_input(), 'a');
    EXPECT_EQ(lib::input_state().joystick_divider, 0);
}

}  // namespace
