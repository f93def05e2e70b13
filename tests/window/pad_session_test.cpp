// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A whole session with a pad and no keyboard, in the window host: SDL's virtual game controller
// shuts the keyboard with Back as the title's menu comes and brings it back with B, reads the
// fourteen instruction pages (an A past the last opens them again, never the game), types "p",
// a name and level 2 (level 1 keeps no scores), plays the match with the stick and A (the host
// has switched the game's joystick on: the player never presses Start), clears the score table
// with "c", answers "n", plays a second match under another name, goes on from its table with A,
// answers "n" again, and ends with the on-screen keyboard's Esc at the next entry. No keyboard
// event comes at all. The host runs on SDL's dummy video driver and a simulated clock; the
// session is the launcher's own, which keeps each match as a replay: both verify, and the whole
// recording replays headless, through snapfit, to the same last screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/window/pad_player.h"
#include "tests/window/window_session.h"

namespace {

using window_test::PadPlan;
using window_test::PadPlayer;

std::vector<std::string> repeated(const std::string& s, size_t n) {
    return std::vector<std::string>(n, s);
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PadSession, TheTitlesPagesTwoMatchesAndTheScoreTableWithAPadAlone) {
    testing_support::ScratchDir dir;
    const PadPlan pages = repeated("A", 14);
    const PadPlan plan =
        PadPlan{"Back", "B", "i"} + pages + PadPlan{"A"} + pages + PadPlan{"p"} +   // the title
        PadPlan{"a", "b", "c", "Start", "Start", "2", "Start", "Back", "c", "n"} +  // the first match
        PadPlan{"d", "e", "Start", "Start", "2", "Start", "A", "n"} +               // the second
        PadPlan{"esc"};
    std::unique_ptr<PadPlayer> player;
    const window_test::SessionSeen seen = window_test::run_window_session(
        dir.file("home"), dir.file("pad.txt"), SDL_INIT_GAMECONTROLLER,
        [&](host::WindowHost& host, host::Presenter&) {
            const int index = SDL_JoystickAttachVirtual(
                SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
            EXPECT_GE(index, 0) << SDL_GetError();
            player = std::make_unique<PadPlayer>(SDL_JoystickOpen(index), host.onscreen_keyboard(), plan);
            return window_test::SessionPlayer{[&](const char* name) { player->set_program(name); },
                                              [&](pc::Machine& m) { player->read(m); }};
        });
    ASSERT_TRUE(player);
    const window_test::PadLog& log = player->log();

    EXPECT_EQ(seen.launched, 0);
    EXPECT_EQ(seen.status, 0);
    EXPECT_TRUE(player->followed_all());
    EXPECT_EQ(seen.programs, (std::vector<std::string>{"title", "game", "game", "game"}));
    EXPECT_EQ(log.pages_turned, 28);
    EXPECT_EQ(log.pages_covered, 0) << "the keyboard stays off the pages";
    EXPECT_EQ(log.joystick_off_goes, 0) << "A on a message or the board with the joystick off does nothing";
    EXPECT_EQ(log.drops, 18);  // two matches of three puzzles of three pieces, each dropped where it fits
    EXPECT_GT(log.stick_moves, 0);
    EXPECT_GT(log.flips, 0);
    std::string pressed;
    for (const std::string& p : log.presses_by_name) pressed += p + " ";

    // Every key came from the pad: the keys the on-screen keyboard typed, A's Space on the pages
    // and the second table, and the host's F2 after each entry. The keyboard's Esc is the host's
    // quit, as the real one.
    const std::string recorded = window_test::read_file(dir.file("pad.txt"));
    bool ends_in_quit = false;
    const std::vector<std::string> keys = window_test::recorded_keys(recorded, ends_in_quit);
    EXPECT_TRUE(ends_in_quit) << recorded;
    const std::vector<std::string> title =
        PadPlan{"i"} + repeated("Space", 14) + PadPlan{"i"} + repeated("Space", 14) + PadPlan{"p"};
    const std::vector<std::vector<std::string>> parts = {
        title + PadPlan{"a", "b", "c", "Enter", "Enter", "2", "Enter"},
        {"c", "n", "d", "e", "Enter", "Enter", "2", "Enter"},
        {"Space", "n"},
    };
    size_t at = 0;
    for (const auto& part : parts) {
        ASSERT_LE(at + part.size(), keys.size()) << recorded;
        EXPECT_EQ(std::vector<std::string>(keys.begin() + static_cast<long>(at),
                                           keys.begin() + static_cast<long>(at + part.size())),
                  part)
            << pressed;
        at += part.size();
        if (&part == &parts.back()) break;
        // Between an entry and the score table: the host's F2, typed again only if a flush took it.
        const size_t f2_from = at;
        while (at < keys.size() && keys[at] == "F2") ++at;
        EXPECT_GE(at - f2_from, 1u) << "the host switched the joystick on";
    }
    EXPECT_EQ(at, keys.size()) << recorded;
    // The first table was cleared with "c"; the second match's score is in it.
    const std::string table = window_test::read_file(dir.file("home/snapfit/QOB_ZANH.DB"));
    EXPECT_EQ(table.find("abc"), std::string::npos);
    EXPECT_NE(table.find("de"), std::string::npos);

    // Each match the launcher kept verifies, and the whole session replays to its last screen.
    EXPECT_TRUE(window_test::replays_verify(dir.file("home/snapfit"), 2));
    EXPECT_TRUE(window_test::replays_to(dir.file("pad.txt"), seen, dir.file("replay")));
}

}  // namespace
