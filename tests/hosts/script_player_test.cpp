// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/script_player.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr uint64_t ms = 1000000;

host::KeyScript script(const std::string& text) {
    std::istringstream in(text);
    host::KeyScript s;
    std::string error;
    EXPECT_TRUE(host::parse_key_script(in, s, error)) << error;
    return s;
}

// The next stick change follows the script as it is played, whatever comes between: keys that
// wait for a read, changes due at once, a program that starts later in the session.
TEST(ScriptPlayer, NextStickChangeFollowsThePlay) {
    pc::reset_machine();
    pc::Machine& m = pc::machine();
    host::KeyRecorder no_recorder;
    host::ScriptPlayer player(script("10 a\n20 joy 1 2 0 0\n30 b\n40 joy none\n41 joy 5 5 1 1\n50 c d e\n"));
    EXPECT_EQ(player.next_joystick_ns(), 20 * ms);
    m.advance_ns(25 * ms);
    // Outside a read the key before the stick change holds it back.
    player.admit(m, /*at_read=*/false, no_recorder);
    EXPECT_EQ(player.next_joystick_ns(), 20 * ms);
    player.admit(m, /*at_read=*/true, no_recorder);
    EXPECT_EQ(m.keys_waiting(), 1u);
    EXPECT_EQ(player.next_joystick_ns(), 40 * ms);
    m.advance_ns(15 * ms);
    player.admit(m, /*at_read=*/true, no_recorder);
    EXPECT_EQ(player.next_joystick_ns(), 41 * ms);
    m.advance_ns(10 * ms);
    player.admit(m, /*at_read=*/false, no_recorder);
    EXPECT_TRUE(m.joystick().attached);
    EXPECT_EQ(player.next_joystick_ns(), UINT64_MAX);

    // A program that starts at 30 ms of the session sees the first change at once.
    pc::reset_machine();
    host::ScriptPlayer later(script("10 a\n35 joy 1 2 0 0\n"));
    later.start_program(36 * ms);
    EXPECT_EQ(later.next_joystick_ns(), 0u);
    later.start_program(30 * ms);
    EXPECT_EQ(later.next_joystick_ns(), 5 * ms);
    host::ScriptPlayer keys_only(script("10 a\n20 b\n"));
    EXPECT_EQ(keys_only.next_joystick_ns(), UINT64_MAX);
}

}  // namespace
