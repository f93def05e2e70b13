// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Launching and steering a piece: the fly-in, moves, bounds, flips, drops, the clock charges,
// the move note's cut-off, the keyboard flushes and the time-out.
#include <gtest/gtest.h>

#include "game/game.h"
#include "hosts/core/keyboard_layout.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/input/timer.h"
#include "library/sound/sound.h"
#include "tests/game/game_fixture.h"
#include "tests/game/screen_reader.h"
#include "tests/game/test_player.h"

namespace game_test {
namespace {

using game::state;

// Drives game::launch_piece and game::steer_piece on a staged puzzle and reads the outcome from
// the game state, the recorded speaker events and the screen. The usual order is launch, place_at,
// act: launch leaves a piece with its bitmap and saved background, place_at moves it to the spot
// under test, and act carries out one key. Tests of a person's keys set human_turn back to 1 after
// the launch and feed the keyboard while the game polls. Table tests rebuild the fixture for every
// case, so no clock, tune or screen state carries over.
class PieceFlight : public GameTest {
  protected:
    // Launches the staged piece under the computer's controls, so each action returns.
    void launch(int16_t level, uint8_t slot) {
        stage_puzzle(level, slot);
        game::human_turn() = 0;
        game::launch_piece();
    }
    // One action with the given key, delivered on the first poll.
    int16_t act(uint16_t key) {
        game::planned_key() = static_cast<int16_t>(key);
        game::pace() = 1;
        // Cleared for every action, so that polls counted during an earlier one do not shift the
        // moment this key is delivered.
        game::pace_count() = 0;
        return game::steer_piece();
    }
    // Puts the piece anywhere without the rules of steering: no bounds, charge or note. The old
    // position is kept because sprite_move needs it along with the new one, and the state is
    // changed too, since the next action starts from there.
    void place_at(int16_t x, int16_t y) {
        game::GameState& g = state();
        const int16_t ox = g.piece_x, oy = g.piece_y;
        g.piece_x = x;
        g.piece_y = y;
        lib::sprite_move(x, y, ox, oy, g.piece_bitmap, g.composite, g.saved_background, game::scratch());
    }
};

TEST_F(PieceFlight, FliesInAtTheLeftEdgeWithAFallingTone) {
    stage_puzzle(0, 4);
    const auto before = screen();
    game::human_turn() = 0;
    game::launch_piece();
    const game::GameState& g = state();
    EXPECT_EQ(g.piece_x, 1);
    EXPECT_EQ(g.piece_y, 120);
    EXPECT_EQ(g.target_x, 41);
    EXPECT_EQ(g.target_y, 95);
    EXPECT_EQ(g.pieces_left, 0);
    std::vector<uint16_t> expected;
    // The fly-in sounds one tone per 10 lines, from line -50 to 110, which makes 17. The divisors
    // run from 533 to 693, and a larger timer divisor gives a lower pitch.
    for (int y = -50; y < 120; y += 10) expected.push_back(static_cast<uint16_t>(583 + y));
    EXPECT_EQ(speaker.tones(), expected);
    EXPECT_EQ(expected.size(), 17u);
    EXPECT_EQ(pc::machine().port_in(0x61) & 2, 0) << "speaker off after the fly-in";
    EXPECT_TRUE(shows_sprite(1, 120, g.piece_bitmap));
    // Everything the piece passed over is as it was.
    const auto after = screen();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 80; ++x) {
            const size_t o = lib::row_offset[static_cast<size_t>(y)] + static_cast<size_t>(x);
            ASSERT_EQ(after[o], before[o]) << x << "," << y;
        }
    // The move tune stands at its first note after a launch; the note checks in the later tests
    // count from there.
    EXPECT_EQ(lib::tune_player().divisor_pos, lib::move_tune.divisors.data());
}

TEST_F(PieceFlight, LevelOnePiecesArriveAsTheyFitAndLaterLevelsTurnThemAtRandom) {
    int turned = 0;
    for (uint16_t seed = 1; seed <= 40; ++seed) {
        // Rebuilt by hand, as one test body covers 40 launches; TearDown comes first to balance
        // the SetUp already done.
        GameTest::TearDown();
        GameTest::SetUp();
        const int16_t level = seed % 2 == 0 ? 0 : 2;
        stage_puzzle(level, 0);
        const lib::Bitmap piece = state().piece_bitmaps[0];
        // Copied before the launch, which turns the pixels in place; piece still refers to those
        // same pixels afterwards.
        std::vector<uint8_t> original(piece.pixels(), piece.pixels() + piece.size());
        lib::timer_state().random_seed = static_cast<uint16_t>(seed * 977);
        game::human_turn() = 0;
        game::launch_piece();
        const uint16_t flags = state().flip_flags;
        if (level == 0) {
            EXPECT_EQ(flags, 0);
            continue;
        }
        turned += flags != 0 ? 1 : 0;
        // Turning the arrived piece back by its flags gives the picture it came with.
        if (flags & game::flip_upside_down) lib::flip_bitmap(piece, game::scratch());
        // Each turn undoes itself and the two work on different axes, so their order does not
        // matter when both flags are set.
        if (flags & game::flip_mirrored) lib::mirror_bitmap(piece, game::scratch());
        EXPECT_TRUE(std::equal(original.begin(), original.end(), piece.pixels())) << "flags " << flags;
    }
    // The 20 odd seeds are the ones counted, so 6 to 19 turned pieces pass: turning must happen,
    // but not every time.
    EXPECT_GT(turned, 5);
    EXPECT_LT(turned, 20);
}

// One key pressed again and again from a start position. The path holds the position after each
// press, without the start, so its length sets the number of presses; a refused step appears as
// the same position repeated.
struct MoveCase {
    const char* what;
    int16_t x, y;
    uint8_t slot;
    uint16_t key;
    std::vector<std::pair<int16_t, int16_t>> path;
};

// A full step is 3 columns or 10 lines, cut short when it would pass the target: 40 goes to 41
// instead of 43, and the next press goes on to 44. A step over a bound is dropped whole, so column
// 62 stays 62 instead of creeping nearer. Going down from 140, a cut step may still reach 146
// where a full one to 150 is refused.
TEST_F(PieceFlight, MovesLandExactlyOnTheTargetAndStopAtTheBounds) {
    const MoveCase cases[] = {
        {"right to column 41: 13 steps of 3, then 1",
         1,
         120,
         4,
         lib::key_right,
         {{4, 120},
          {7, 120},
          {10, 120},
          {13, 120},
          {16, 120},
          {19, 120},
          {22, 120},
          {25, 120},
          {28, 120},
          {31, 120},
          {34, 120},
          {37, 120},
          {40, 120},
          {41, 120},
          {44, 120}}},
        {"up to line 95", 1, 120, 4, lib::key_up, {{1, 110}, {1, 100}, {1, 95}, {1, 85}}},
        {"away from the target is a full step", 1, 120, 1, lib::key_down, {{1, 130}, {1, 140}}},
        {"a step past the left edge is refused", 1, 120, 0, lib::key_left, {{1, 120}, {1, 120}}},
        {"right bound", 59, 120, 0, lib::key_right, {{62, 120}, {62, 120}}},
        {"lower bound", 1, 140, 0, lib::key_down, {{1, 140}}},
        {"upper bound", 1, 50, 7, lib::key_up, {{1, 50}}},
        {"down onto line 146", 1, 130, 7, lib::key_down, {{1, 140}, {1, 146}, {1, 146}}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameTest::TearDown();
        GameTest::SetUp();
        launch(0, c.slot);
        place_at(c.x, c.y);
        speaker.events.clear();
        size_t n = 0;
        for (const auto& [x, y] : c.path) {
            // Refilled before every press so that the charges of a long path, 15 presses in the
            // first case, do not run the clock down.
            state().clock_polls = 500;
            ASSERT_EQ(act(c.key), 1);
            EXPECT_EQ(state().piece_x, x) << "move " << n;
            EXPECT_EQ(state().piece_y, y) << "move " << n;
            EXPECT_TRUE(shows_sprite(x, y, state().piece_bitmap));
            ++n;
        }
        // Every move, refused or not, sounds the next note of the move tune.
        std::vector<uint16_t> notes;
        // The last entry of the table is not sounded as a note, so it is left out and the index
        // wraps back to the first.
        const size_t tune_length = lib::move_tune.divisors.size() - 1;
        for (size_t i = 0; i < n; ++i) notes.push_back(lib::move_tune.divisors[i % tune_length]);
        EXPECT_EQ(speaker.tones(), notes);
    }
}

TEST_F(PieceFlight, EveryActionChargesTheClock) {
    struct Case {
        const char* what;
        int16_t level, x, y;
        uint16_t key;
        int16_t charge;
        uint16_t flags;
    };
    const Case cases[] = {
        {"a move", 1, 1, 120, lib::key_up, 75, 0},
        {"a move against a bound", 1, 0, 120, lib::key_left, 75, 0},
        {"SPACE where the piece arrives is a wrong drop", 1, 1, 120, lib::key_space, 150, 0},
        {"SPACE at the left edge at level 1", 0, 1, 100, lib::key_space, 150, 0},
        {"SPACE outside the flip-zone column", 1, 10, 100, lib::key_space, 150, 0},
        {"upper zone turns the piece upside down", 1, 1, 84, lib::key_space, 40, 1},
        {"upper zone, its last line", 1, 9, 109, lib::key_space, 40, 1},
        {"lower zone mirrors the piece", 2, 1, 137, lib::key_space, 40, 2},
        {"lower zone, the lowest reachable line", 2, 0, 149, lib::key_space, 40, 2},
        {"between the zones", 1, 1, 110, lib::key_space, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameTest::TearDown();
        GameTest::SetUp();
        launch(c.level, 8);
        // The launch may have turned the piece at random, and SPACE in a zone toggles its flag, so
        // the expected flags hold only from a cleared start.
        state().flip_flags = 0;
        place_at(c.x, c.y);
        state().clock_polls = 400;
        ASSERT_EQ(act(c.key), 1);
        // The poll itself takes one, the action its charge.
        EXPECT_EQ(state().clock_polls, c.level == 0 ? 400 - c.charge : 400 - 1 - c.charge);
        EXPECT_EQ(state().flip_flags, c.flags);
        EXPECT_EQ(state().pieces_placed, 0);
        EXPECT_EQ(state().piece_x, c.key == lib::key_left ? 0 : c.x);
    }
}

TEST_F(PieceFlight, FlipsTurnThePieceWithBeepsAndAFlashingOutline) {
    launch(1, 8);
    const game::GameState& g = state();
    state().flip_flags = 0;
    std::vector<uint8_t> original(g.piece_bitmap.pixels(), g.piece_bitmap.pixels() + g.piece_bitmap.size());
    place_at(1, 100);
    speaker.events.clear();
    ASSERT_EQ(act(lib::key_space), 1);
    EXPECT_EQ(g.flip_flags, 1);
    EXPECT_EQ(speaker.tones(), std::vector<uint16_t>{880});
    EXPECT_EQ(speaker.sounds(), 2);
    // The outline ends in colour 2: lines 93 and 146 across the chute, pixel columns 0 and 79.
    EXPECT_EQ(screen_byte(10, 93), 0xAA);
    // A byte holds four pixels of two bits, so 0xAA is binary 10 four times over, colour 2.
    EXPECT_EQ(screen_byte(10, 146), 0xAA);
    EXPECT_EQ(pixel(0, 120), 2);
    EXPECT_EQ(pixel(79, 120), 2);
    EXPECT_EQ(lib::line_style().line_colour, 0xAAAA);
    EXPECT_TRUE(shows_sprite(1, 100, g.piece_bitmap));
    lib::flip_bitmap(g.piece_bitmap, game::scratch());
    EXPECT_TRUE(std::equal(original.begin(), original.end(), g.piece_bitmap.pixels()));
    // Turns the picture upside down again after the comparison. Otherwise it would disagree with
    // flip_flags, and the SPACE below would leave it turned with the flag clear.
    lib::flip_bitmap(g.piece_bitmap, game::scratch());

    // A second SPACE there turns it back.
    ASSERT_EQ(act(lib::key_space), 1);
    EXPECT_EQ(g.flip_flags, 0);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), g.piece_bitmap.pixels()));

    place_at(1, 140);
    speaker.events.clear();
    ASSERT_EQ(act(lib::key_space), 1);
    EXPECT_EQ(g.flip_flags, 2);
    EXPECT_EQ(speaker.tones(), std::vector<uint16_t>{440});
    EXPECT_EQ(speaker.sounds(), 2);
}

TEST_F(PieceFlight, SpaceOnTheSlotPlacesAnUnturnedPieceOnly) {
    launch(1, 0);
    game::GameState& g = state();
    place_at(g.target_x, g.target_y);
    g.flip_flags = 1;
    g.clock_polls = 400;
    ASSERT_EQ(act(lib::key_space), 1);
    EXPECT_EQ(g.pieces_placed, 0) << "a turn still pending: a wrong drop";
    EXPECT_EQ(g.clock_polls, 400 - 1 - 150);
    EXPECT_EQ(g.piece_x, g.target_x);

    // The piece still lies on its target, so the flag is all that differs between the refused drop
    // and this one.
    g.flip_flags = 0;
    speaker.events.clear();
    ASSERT_EQ(act(lib::key_space), 1);
    EXPECT_EQ(g.pieces_placed, 1);
    EXPECT_TRUE(shows_sprite(g.target_x, g.target_y, g.piece_bitmap));
    // The fit tune's first note.
    ASSERT_FALSE(speaker.tones().empty());
    EXPECT_EQ(speaker.tones()[0], lib::fit_tune.divisors[0]);
}

TEST_F(PieceFlight, AWrongDropSetsTheMoveTuneBackToItsStart) {
    launch(0, 0);
    ASSERT_EQ(act(lib::key_up), 1);
    ASSERT_EQ(act(lib::key_up), 1);
    ASSERT_EQ(act(lib::key_space), 1);
    speaker.events.clear();
    ASSERT_EQ(act(lib::key_up), 1);
    // The two moves before the drop used up the first two notes, so without the reset a later note
    // would sound here.
    EXPECT_EQ(speaker.tones(), std::vector<uint16_t>{lib::move_tune.divisors[0]});
}

TEST_F(PieceFlight, APersonsKeysMoveOncePerKeyAndTheLastMoveNoteStopsAfter250Polls) {
    launch(0, 4);
    // Set after launch, which hands control to the computer.
    game::human_turn() = 1;
    int polls = 0;
    int speaker_off_at = -1;
    pc::machine().set_key_source([&](pc::Machine& m) {
        ++polls;
        if (polls == 1) {
            // Three arrows typed at once: the first moves, the flush drops the others.
            for (int i = 0; i < 3; ++i) m.push_key({host::scan::up, 0});
        }
        // The speaker is off from the fly-in until the first move, so an earlier look would record
        // that silence instead of the end of the note.
        if (polls > 2 && speaker_off_at < 0 && (m.port_in(0x61) & 2) == 0) speaker_off_at = polls;
        // With a person steering, the call goes on waiting for keys, so the exception is the way
        // out; 400 leaves room beyond the expected poll 253.
        if (polls == 400) throw StopPlaying{};
    });
    EXPECT_THROW(game::steer_piece(), StopPlaying);
    EXPECT_EQ(state().piece_y, 110);
    // An arrow arrives on the second poll (0, then its code); the note ends at the 250th idle
    // poll after that move, seen at the next read.
    EXPECT_EQ(speaker_off_at, 2 + 250 + 1);
}

TEST_F(PieceFlight, KeysTypedWhileAPieceIsPlacedAreKeptForTheNext) {
    launch(0, 4);
    game::GameState& g = state();
    place_at(g.target_x, g.target_y);
    game::human_turn() = 1;
    bool typed = false;
    pc::machine().set_key_source([&](pc::Machine& m) {
        if (typed) return;
        typed = true;
        m.push_key({host::scan::space, ' '});
        m.push_key({host::scan::up, 0});
    });
    EXPECT_EQ(game::steer_piece(), 1);
    EXPECT_EQ(g.pieces_placed, 1);
    // SPACE was read and the up arrow remains. Placing a piece does not flush the keyboard,
    // whereas a move does.
    EXPECT_EQ(pc::machine().keys_waiting(), 1u);
}

TEST_F(PieceFlight, TheTimeOutComesBeforeTheKeyAndEndsTheTurnWithItsMessage) {
    launch(1, 4);
    game::GameState& g = state();
    game::human_turn() = 1;
    g.clock_seconds = 0;
    // One count left in second 0: the first poll uses it up and takes the seconds to -1, in the
    // same poll that brings the key.
    g.clock_polls = 1;
    const int16_t y = g.piece_y;
    TestPlayer player;
    bool typed = false;
    player.on_poll = [&](const TestPlayer&) {
        if (typed) return;
        typed = true;
        // H has character code 72, the same number as the up arrow's scan code, and arrives in a
        // single poll where an arrow needs two.
        pc::machine().push_key(*host::stroke_for_char('H'));
    };
    EXPECT_EQ(game::steer_piece(), 0);
    EXPECT_EQ(g.piece_y, y) << "the key of the last poll is lost";
    EXPECT_EQ(g.clock_seconds, -1);
    EXPECT_EQ(g.players[0].seconds_left, -1);
    EXPECT_EQ(g.players[0].playing, 0);
    ASSERT_EQ(player.log().panels.size(), 1u);
    EXPECT_EQ(player.log().panels[0].name, "TESTER");
    EXPECT_EQ(player.log().panels[0].first, "You're out of time!");
    EXPECT_EQ(player.log().panels[0].second, "Too bad!");
    // The clock on screen stays at 0:00 although the state holds -1.
    EXPECT_EQ(read_text(46, 15, 4, 2, true), "0:00");
}

TEST_F(PieceFlight, APersonPlaysEveryPieceOfThePuzzleAndIsToldSo) {
    stage_puzzle(2, 0, 5);
    TestPlayer player;
    // This one call runs through all five pieces and the closing panel, with the TestPlayer
    // supplying keys as the game polls.
    game::launch_piece();
    const game::GameState& g = state();
    EXPECT_EQ(g.pieces_placed, 5);
    EXPECT_EQ(g.pieces_left, 0);
    ASSERT_EQ(player.log().panels.size(), 1u);
    EXPECT_EQ(player.log().panels[0].first, "YOU DID IT!");
    EXPECT_EQ(player.log().panels[0].second, "A PERFECT FIT!");
    for (int i = 0; i < 5; ++i) {
        // slot_of leads from a piece to its slot, and the slot tables give the position. As the
        // panel has gone by now, this also shows that the finished puzzle came back from under it.
        const uint8_t s = g.slot_of[static_cast<size_t>(i)];
        EXPECT_TRUE(shows_sprite(game::slot_x[s], game::slot_y[s], g.piece_bitmaps[static_cast<size_t>(i)]));
    }
}

}  // namespace
}  // namespace game_test
