// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The match clock: 500 polls a second, at most one second a poll, drawn a second behind.
#include <gtest/gtest.h>

#include "game/game.h"
#include "library/graphics/graphics.h"
#include "tests/game/game_fixture.h"
#include "tests/game/screen_reader.h"

namespace game_test {
namespace {

using game::state;

// Checks how game::clock_tick turns polls into seconds and what it then draws. The tests set
// level, seconds and polls in the shared game state, call the tick, and compare the state and the
// digits read back from the screen. A second passes when the poll count reaches zero or less; the
// digits drawn are the seconds as they stood before the tick took one off, and the count starts
// again at 500. Graphics are set up after the machine is reset, as the tests read the screen.
class GameClock : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        lib::graphics_setup();
    }
};

TEST_F(GameClock, TicksCountPollsAndLetOneSecondPassAtMost) {
    struct Case {
        const char* what;
        int16_t level, seconds, polls;
        int16_t seconds_after, polls_after;
        bool drawn;
    };
    const Case cases[] = {
        {"level 1 has no clock", 0, 1, 1, 1, 1, false},
        {"a poll of the second", 1, 100, 300, 100, 299, false},
        {"the last poll of a second", 2, 100, 1, 99, 500, true},
        {"a charge past the second's end lets one second pass", 1, 100, -49, 99, 500, true},
        {"the last second runs out", 1, 0, 1, -1, 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has run SetUp once already, so the fixture is taken down and set up again by hand
        // to give this case a fresh state and screen.
        GameTest::TearDown();
        SetUp();
        game::GameState& g = state();
        g.level = c.level;
        g.current_player = 1;
        g.clock_seconds = c.seconds;
        g.players[1].seconds_left = c.seconds;
        // A count of -49 goes to -50 on the tick and then becomes 500, not 450: the overshoot is
        // dropped.
        g.clock_polls = c.polls;
        game::clock_tick();
        EXPECT_EQ(g.clock_seconds, c.seconds_after);
        EXPECT_EQ(g.players[1].seconds_left, c.seconds_after);
        EXPECT_EQ(g.players[0].seconds_left, 0);
        EXPECT_EQ(g.clock_polls, c.polls_after);
        EXPECT_EQ(read_text(46, 15, 4, c.seconds < 31 ? 2 : 3, true).empty(), !c.drawn);
    }
}

TEST_F(GameClock, ShowsTheSecondsBeforeTheTickInColourTwoFromHalfAMinute) {
    struct Case {
        int16_t seconds;
        const char* text;
        int ink;
    };
    const Case cases[] = {
        {360, "6:00", 3}, {125, "2:05", 3}, {31, "0:31", 3}, {30, "0:30", 2}, {0, "0:00", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        game::GameState& g = state();
        g.level = 1;
        g.clock_seconds = c.seconds;
        // One poll left, so this tick ends the second: 31 is drawn in colour 3 although the clock
        // then holds 30.
        g.clock_polls = 1;
        game::clock_tick();
        EXPECT_EQ(read_text(46, 15, 4, c.ink, true), c.text);
        EXPECT_EQ(g.clock_seconds, c.seconds - 1);
    }
}

// What docs/quirks.md says of it: a second behind, 0:01 through the last second.
TEST_F(GameClock, TheLastSecondShowsOneAndZeroComesOnlyAsTheTimeRunsOut) {
    game::GameState& g = state();
    g.level = 1;
    g.clock_seconds = 1;
    g.clock_polls = 1;
    game::clock_tick();
    ASSERT_EQ(g.clock_seconds, 0);  // the last second has begun
    // The first tick left 500 polls; 499 more leave one, so the digits are still those drawn when
    // the second began.
    for (int i = 0; i < 499; ++i) game::clock_tick();
    EXPECT_EQ(g.clock_seconds, 0);
    EXPECT_EQ(read_text(46, 15, 4, 2, true), "0:01");
    game::clock_tick();
    EXPECT_EQ(g.clock_seconds, -1);  // out of time
    EXPECT_EQ(read_text(46, 15, 4, 2, true), "0:00");
}

TEST_F(GameClock, ASecondTakesFiveHundredPolls) {
    game::GameState& g = state();
    g.level = 2;
    g.clock_seconds = 180;
    g.clock_polls = 1;
    int seconds_passed = 0;
    // The first poll ends a second at once and 1500 more end three: 180 goes to 176.
    for (int poll = 0; poll < 1 + 500 * 3; ++poll) {
        const int16_t before = g.clock_seconds;
        game::clock_tick();
        seconds_passed += before - g.clock_seconds;
    }
    EXPECT_EQ(seconds_passed, 4);
    EXPECT_EQ(g.clock_seconds, 176);
}

}  // namespace
}  // namespace game_test
