// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// snapfit's whole session in the window host, for the tests of a player without a keyboard: the
// launcher's own set-up (the player's folder under a scratch XDG_DATA_HOME, a replay kept of
// each game), SDL's dummy video driver and a simulated clock, and a player in the test who looks
// at the window at every keyboard read.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/window/presenter.h"
#include "hosts/window/window_host.h"
#include "pc/machine.h"

namespace window_test {

// What a test's player does: at the start of each program ("title" or "game"), and at every
// keyboard read.
struct SessionPlayer {
    std::function<void(const char* program)> program;
    std::function<void(pc::Machine&)> read;
};

struct SessionSeen {
    int launched = -1;  // the launcher's status
    int status = -1;    // the session's
    std::vector<std::string> programs;
    std::array<uint8_t, 320 * 200 * 3> last_screen{};  // at the last keyboard read
    uint64_t last_ms = 0;                              // its session time
};

// Runs the session, recording to record_file, with the player make_player returns once the
// window and its host stand; sdl_flags are SDL's subsystems besides video.
SessionSeen run_window_session(
    const std::string& data_home, const std::string& record_file, uint32_t sdl_flags,
    const std::function<SessionPlayer(host::WindowHost&, host::Presenter&)>& make_player);

// A recording's keys (not its stick lines), and whether its last line is the host's quit.
std::vector<std::string> recorded_keys(const std::string& recorded, bool& ends_in_quit);

// Whether every replay the launcher kept in the player's folder verifies; the failures said.
::testing::AssertionResult replays_verify(const std::string& player_folder, size_t expected);

// Whether the recording, replayed headless through snapfit on fresh scores, ends on the window's
// last screen.
::testing::AssertionResult replays_to(const std::string& record_file, const SessionSeen& seen,
                                      const std::string& scratch);

std::string read_file(const std::string& path);

}  // namespace window_test
