// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The computer player: its keys, their pace, its zone visits and mistakes, the back-off.
#include <gtest/gtest.h>

#include "game/game.h"
#include "hosts/core/keyboard_layout.h"
#include "library/input/input.h"
#include "library/input/timer.h"
#include "tests/game/game_fixture.h"
#include "tests/game/test_player.h"

namespace game_test {
namespace {

using game::state;

// One key the computer presses, with the piece as it stood just before the key acted. polls_waited
// is counted by the test, pace is what the game had planned, so comparing them checks the timing.
struct Press {
    uint16_t key;
    int16_t x, y;
    uint16_t flags;
    int16_t pieces_left;
    int polls_waited;
    int16_t pace;
};

class ComputerPlayer : public GameTest {
  protected:
    // Runs the computer's turn, noting each key it presses and the state before it acts.
    std::vector<Press> play(const std::function<void(pc::Machine&)>& extra = {}) {
        // The key source is called for each poll, so counting its calls measures the wait. It
        // notes a press one poll ahead, while the game state is still untouched by the key.
        std::vector<Press> presses;
        int polls = 0;
        pc::machine().set_key_source([&](pc::Machine& m) {
            ++polls;
            // Called on every poll, before the press is noted, so a test can push keys of its own
            // while the computer plays.
            if (extra) extra(m);
            const game::GameState& g = state();
            // The poll about to happen delivers the planned key.
            if (game::pace_count() + 1 == game::pace() && !panel_visible()) {
                presses.push_back({static_cast<uint16_t>(game::planned_key()), g.piece_x, g.piece_y,
                                   g.flip_flags, g.pieces_left, polls, game::pace()});
                // The noting poll is itself counted: at pace 60 the count has reached 60 here, and
                // the next wait starts from 0.
                polls = 0;
            }
        });
        game::human_turn() = 0;
        game::computer_turn();
        return presses;
    }
};

TEST_F(ComputerPlayer, AtLevelOneGoesStraightToEachSlot) {
    stage_puzzle(0, 4);
    const auto presses = play();
    std::vector<uint16_t> keys;
    for (const Press& p : presses) keys.push_back(p.key);
    // Fourteen steps right, three up and one drop are the whole turn. The full list is compared,
    // so a detour or a second try would fail.
    std::vector<uint16_t> expected(14, lib::key_right);
    expected.insert(expected.end(), 3, lib::key_up);
    expected.push_back(lib::key_space);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(state().pieces_placed, 1);
    // Each key comes exactly pace polls after the last action; a plan draws its pace from 60 to 240.
    for (const Press& p : presses) {
        EXPECT_EQ(p.polls_waited, p.pace);
        EXPECT_GE(p.pace, 60);
        EXPECT_LE(p.pace, 240);
    }
}

// Judges chance behaviour over 40 rounds of 5 pieces, 200 in all. The seeds are fixed, so the
// counts are the same from run to run and the bounds at the end are not left to luck.
TEST_F(ComputerPlayer, ZoneVisitsMistakesAndBackingOff) {
    int slot_drops = 0, wrong_drops = 0, needless_turns = 0, pieces = 0;
    for (uint16_t round = 0; round < 40; ++round) {
        // A fresh game for each round. The test framework calls SetUp before the body and TearDown
        // after it, so this order keeps the calls paired.
        GameTest::TearDown();
        GameTest::SetUp();
        stage_puzzle(2, static_cast<uint8_t>(round % 9), 5);
        // Plenty of time, so that the clock does not end a round before its five pieces are
        // placed.
        state().clock_seconds = 30000;
        // Cut to 16 bits: round 1 gives 4106, and round 16 gives 65591, which wraps to 55.
        lib::timer_state().random_seed = static_cast<uint16_t>(round * 4099 + 7);
        const auto presses = play();
        ASSERT_EQ(state().pieces_placed, 5);
        pieces += 5;
        bool lower_visited = false;
        for (size_t i = 0; i < presses.size(); ++i) {
            const Press& p = presses[i];
            EXPECT_EQ(p.polls_waited, p.pace);
            if (p.key != lib::key_space) continue;
            // The position tells what a Space did: in the left column it is a visit to the upper
            // or lower zone, anywhere else a drop on a slot.
            const bool in_column = p.x <= 9;
            if (in_column && p.y >= 84 && p.y <= 109) {
                EXPECT_FALSE(lower_visited) << "the upper zone comes first in a plan";
                // The flags are from before the press. If the zone's bit is still clear, the piece
                // needed no turn there; bit 1 belongs to the upper zone and bit 2 to the lower.
                needless_turns += (p.flags & 1) == 0 ? 1 : 0;
            } else if (in_column && p.y >= 137) {
                lower_visited = true;
                needless_turns += (p.flags & 2) == 0 ? 1 : 0;
            } else {
                ++slot_drops;
                // A drop ends the plan, so the next one may start with the upper zone again.
                lower_visited = false;
                if (p.flags != 0) {
                    ++wrong_drops;
                    // Backing off in steps of 2 ends in the flip-zone column: from the slot
                    // columns 41 and 61 at column 1, from 22 at column 0.
                    size_t j = i + 1;
                    while (j < presses.size() && presses[j].key == lib::key_left) ++j;
                    // A wrong drop leaves the piece unplaced, so another press must follow the run
                    // of Left keys; its x is where backing off stopped.
                    ASSERT_LT(j, presses.size());
                    EXPECT_EQ(presses[j].x, p.x % 2 == 0 ? 0 : 1);
                }
            }
        }
    }
    // A drop is right with odds 16/25, so a piece takes 25/16 plans on average.
    EXPECT_EQ(slot_drops - wrong_drops, pieces);
    // The expected average is 25/16, about 1.56, or some 312 drops for 200 pieces. The bounds
    // allow more than 260 and fewer than 380.
    const double plans_per_piece = static_cast<double>(slot_drops) / pieces;
    EXPECT_GT(plans_per_piece, 1.3);
    EXPECT_LT(plans_per_piece, 1.9);
    EXPECT_GT(needless_turns, 0) << "a piece that needs no turn is still turned now and then";
}

TEST_F(ComputerPlayer, APersonsKeysAreIgnoredButEscAndF1StillAct) {
    stage_puzzle(1, 5, 3);
    lib::timer_state().random_seed = 99;
    const auto quiet = play();
    GameTest::TearDown();
    GameTest::SetUp();
    stage_puzzle(1, 5, 3);
    lib::timer_state().random_seed = 99;
    int n = 0;
    const auto noisy = play([&](pc::Machine& m) {
        const char* keys[] = {"Up", "Space", "Left", "x", "Enter"};
        // A key on every seventh poll: poll 7 pushes "Space", poll 14 "Left", poll 35 "Up". Poll
        // 1000 is not a multiple of 7, so F1 comes alone.
        if (++n % 7 == 0) m.push_key(*host::stroke_for_token(keys[(n / 7) % 5]));
        if (n == 1000) m.push_key(*host::stroke_for_token("F1"));
    });
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(quiet.size(), noisy.size());
    for (size_t i = 0; i < quiet.size(); ++i) {
        EXPECT_EQ(quiet[i].key, noisy[i].key);
        EXPECT_EQ(quiet[i].x, noisy[i].x);
        EXPECT_EQ(quiet[i].y, noisy[i].y);
    }
    EXPECT_EQ(lib::input_state().sound_mask, 0) << "F1 muted the sound";

    GameTest::TearDown();
    GameTest::SetUp();
    stage_puzzle(1, 5, 3);
    int polls = 0;
    pc::machine().set_key_source([&](pc::Machine& m) {
        if (++polls == 500) m.push_key(*host::stroke_for_token("Esc"));
    });
    game::human_turn() = 0;
    // Esc is expected to end the program, not just the turn, so the turn runs inside run() and an
    // exit status of 0 is asked for.
    const auto status = run([] { game::computer_turn(); });
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

TEST_F(ComputerPlayer, RunningOutOfTimeEndsTheTurnAtOnce) {
    stage_puzzle(2, 8, 5);
    game::GameState& g = state();
    g.clock_seconds = 1;
    g.clock_polls = 300;
    // Set up before the turn so that its log holds the panels shown during it.
    TestPlayer watcher;
    game::human_turn() = 0;
    game::computer_turn();
    EXPECT_EQ(g.players[0].playing, 0);
    EXPECT_LT(g.pieces_placed, 5);
    // Stops here if no panel was logged, as back() needs at least one.
    ASSERT_FALSE(watcher.log().panels.empty());
    EXPECT_EQ(watcher.log().panels.back().first, "You're out of time!");
}

}  // namespace
}  // namespace game_test
