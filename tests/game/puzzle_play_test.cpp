// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Puzzles from the built data file: the set-up, whole puzzles played by the test player at each
// level, wrong drops, the time-out, and the play-again screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "game/game.h"
#include "library/graphics/graphics.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"
#include "tests/game/game_fixture.h"
#include "tests/game/screen_reader.h"
#include "tests/game/test_player.h"

namespace game_test {
namespace {

using game::state;

// A copy of entry n of the open data file, leaving the arena as it was.
std::vector<uint8_t> entry_bytes(uint16_t n) {
    lib::ArenaState& a = lib::arena();
    // resource_load takes its space from the arena, so the top is noted first and put back once
    // the bytes are copied out. Restoring it before the copy would leave the copy reading space
    // already given back.
    const uint16_t top = a.top;
    const lib::Bitmap b(lib::resource_load(n));
    // The header is copied too, so the result can be wrapped in a Bitmap again or compared whole
    // with a loaded one.
    std::vector<uint8_t> out(b.data(), b.data() + lib::Bitmap::header_size + b.size());
    a.top = top;
    return out;
}

// Whether the screen at (x, y) holds exactly the bitmap's bytes.
bool shows_exactly(int x, int y, lib::Bitmap b) {
    for (int r = 0; r < b.height(); ++r)
        for (int c = 0; c < b.width(); ++c)
            if (y + r < 200 && x + c < 80 && screen_byte(x + c, y + r) != b.pixels()[r * b.width() + c])
                return false;
    return true;
}

// Sorts a copy and compares it with 0 to n - 1: {2, 0, 1} passes, while {0, 0, 2} fails at index
// 1, so both repeats and gaps are caught.
bool is_permutation_of_first(const uint8_t* a, int n) {
    std::vector<int> v(a, a + n);
    std::sort(v.begin(), v.end());
    for (int i = 0; i < n; ++i)
        if (v[static_cast<size_t>(i)] != i) return false;
    return true;
}

class PuzzleSetup : public DataTest {};

TEST_F(PuzzleSetup, DrawsTheBoardSlotsChuteAndNumberAndLoadsThePieces) {
    for (int16_t level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        DataTest::TearDown();
        DataTest::SetUp();
        start_up();
        enter("Ada", "", level);
        game::setup_puzzle();
        const game::GameState& g = state();
        const int n = level == 2 ? 5 : 3;
        EXPECT_EQ(g.pieces_total, n);
        EXPECT_EQ(g.pieces_left, n);
        EXPECT_EQ(g.pieces_placed, 0);
        // All 61 shapes are shuffled, but a puzzle uses only the first 3 or 5 entries. Entry i of
        // slot_of then gives the place, out of nine, for piece i.
        EXPECT_TRUE(is_permutation_of_first(g.shape_order.data(), 61));
        EXPECT_TRUE(is_permutation_of_first(g.slot_of.data(), 9));
        EXPECT_TRUE(is_permutation_of_first(g.launch_order.data(), n));
        EXPECT_EQ(g.clock_seconds, g.time_limit);
        // With one poll left in the current second, the clock counts down on the first poll of
        // play.
        EXPECT_EQ(g.clock_polls, 1);
        EXPECT_LE(lib::arena().top, game::scratch_offset);

        // The zone strip at levels 2 and 3 only.
        EXPECT_EQ(shows_exactly(0, 93, g.zone_picture), level != 0);
        // Each piece's slot picture at the corner the piece will fly to, and the piece loaded.
        std::vector<bool> used(9, false);
        for (int i = 0; i < n; ++i) {
            const uint8_t shape = g.shape_order[static_cast<size_t>(i)];
            const uint8_t s = g.slot_of[static_cast<size_t>(i)];
            used[s] = true;
            auto slot = entry_bytes(lib::entries::slot(shape));
            EXPECT_TRUE(shows_exactly(game::slot_x[s], game::slot_y[s], lib::Bitmap(slot.data()))) << i;
            const auto piece = entry_bytes(lib::entries::piece(shape));
            const lib::Bitmap loaded = g.piece_bitmaps[static_cast<size_t>(i)];
            // Starts at the header of both, so a wrong width or height fails as well as wrong
            // pixels.
            EXPECT_TRUE(std::equal(piece.begin(), piece.end(), loaded.data())) << i;
        }
        // The other places of the grid show the board alone.
        auto board = entry_bytes(lib::entries::board);
        const lib::Bitmap b(board.data());
        for (int s = 0; s < 9; ++s) {
            if (used[static_cast<size_t>(s)]) continue;
            for (int r = 0; r < 40; ++r)
                for (int c = 0; c < 5; ++c) {
                    const int x = game::slot_x[static_cast<size_t>(s)] + c,
                              y = game::slot_y[static_cast<size_t>(s)] + r;
                    ASSERT_EQ(screen_byte(x, y), b.pixels()[(y - 41) * b.width() + (x - 20)]) << s;
                }
        }
        // The chute: double rules at pixel columns 0, 2, 3 and 76, 77, 79, lines 0 to 92.
        for (int y = 0; y <= 92; ++y) {
            for (int x : {0, 2, 3, 76, 77, 79}) ASSERT_EQ(pixel(x, y), 3) << x << "," << y;
            for (int x : {1, 4, 40, 75, 78}) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
        }
        // At level 0 the pixel must not be 3, which a rule running on would give. At the other
        // levels it must not be 0, because the zone strip starts on this line.
        EXPECT_NE(pixel(0, 93), 3 * (level == 0)) << "no rule below line 92";
        EXPECT_EQ(read_text(62, 32, 9, 3, false), "puzzle #1");
    }
}

TEST_F(PuzzleSetup, NumbersThePuzzlesOfAMatch) {
    struct Case {
        const char* second;
        std::vector<const char*> numbers;
    };
    // With two players both get a puzzle under the same number, so turn index 3 shows 2; one
    // player alone reaches 3 at index 2.
    const Case cases[] = {{"", {"1", "2", "3"}}, {"Bob", {"1", "1", "2", "2", "3", "3"}}};
    for (const Case& c : cases) {
        DataTest::TearDown();
        DataTest::SetUp();
        start_up();
        enter("Ada", c.second, 1);
        for (size_t t = 0; t < c.numbers.size(); ++t) {
            state().turns_played = static_cast<int16_t>(t);
            game::setup_puzzle();
            // The ninth character of "puzzle #1" stands at byte column 62 + 8 * 2 = 78.
            EXPECT_EQ(read_text(78, 32, 1, 3, false), c.numbers[t]) << t;
        }
    }
}

class PuzzlePlay : public DataTest, public ::testing::WithParamInterface<int16_t> {
  protected:
    void SetUp() override { DataTest::SetUp(); }
    void TearDown() override { DataTest::TearDown(); }
};

TEST_P(PuzzlePlay, APersonPlaysAWholePuzzle) {
    const int16_t level = GetParam();
    start_up();
    enter("Ada", "", level);
    game::setup_puzzle();
    // Taken before play_turn shows its panel or a piece. Both later comparisons start from this
    // picture: the one on the first steering poll and the one of the finished puzzle.
    const auto before = screen();
    game::GameState& g = state();
    const int n = g.pieces_total;

    PlayerOptions opts;
    opts.wrong_drops_per_piece = 1;
    TestPlayer player(opts);
    // last_left starts at -1 so that the first piece counts as an arrival too.
    int arrivals = 0, turned_bits = 0, seen_wrong = 0, polls_at_press = 0, last_left = -1;
    bool first_poll = true;
    player.on_poll = [&](const TestPlayer& p) {
        if (p.log().wrong_drops > seen_wrong) {
            // A wrong drop costs 150 polls on top of its own poll.
            seen_wrong = p.log().wrong_drops;
            if (level != 0) {
                // The player presses Space after this hook has run, so a wrong drop is noticed one
                // poll later. That poll takes 1 and the penalty 150: from 400 the clock must read
                // 249. From 1 it rolls over to a new second of 500 and must read 350.
                const int left = polls_at_press - 1 > 0 ? polls_at_press - 1 : 500;
                EXPECT_EQ(g.clock_polls, left - 150);
            }
        }
        // Must come after the check above, which needs the value from the poll before.
        polls_at_press = g.clock_polls;
        if (!p.steering()) return;
        EXPECT_TRUE(shows_sprite(g.piece_x, g.piece_y, g.piece_bitmap));
        if (g.pieces_left != last_left) {
            last_left = g.pieces_left;
            ++arrivals;
            EXPECT_EQ(g.piece_x, 1);
            EXPECT_EQ(g.piece_y, 120);
            // Bits 0 and 1 each call for one flip, so flags of 3 add 2. The total must match the
            // flips the player reports at the end.
            turned_bits += (g.flip_flags & 1) + ((g.flip_flags >> 1) & 1);
        }
        if (first_poll) {
            first_poll = false;
            // The panel gave back the screen byte for byte: all is as set up but the piece.
            const auto now = screen();
            const lib::Bitmap piece = g.piece_bitmap;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 80; ++x) {
                    if (x >= 1 && x < 1 + piece.width() && y >= 120 && y < 120 + piece.height()) continue;
                    const size_t o = lib::row_offset[static_cast<size_t>(y)] + static_cast<size_t>(x);
                    ASSERT_EQ(now[o], before[o]) << x << "," << y;
                }
        }
    };
    // Returns only when the turn is over; the hook above does its checks from inside the polls in
    // the meantime.
    game::play_turn();

    EXPECT_EQ(g.pieces_placed, n);
    EXPECT_EQ(arrivals, n);
    EXPECT_EQ(player.log().wrong_drops, n);
    EXPECT_EQ(player.log().flips_upper + player.log().flips_lower, turned_bits);
    if (level == 0) {
        EXPECT_EQ(turned_bits, 0);
    }
    if (level == 2) {
        EXPECT_GT(turned_bits, 0) << "pieces arrive turned at random";
    }
    ASSERT_EQ(player.log().panels.size(), 2u);
    EXPECT_EQ(player.log().panels[0].name, "Ada");
    EXPECT_EQ(player.log().panels[0].first, level == 0 ? "Do your best." : "Watch the clock.");
    EXPECT_EQ(player.log().panels[0].second, "Good Luck!");
    EXPECT_EQ(player.log().panels[1].first, "YOU DID IT!");
    EXPECT_EQ(player.log().panels[1].second, "A PERFECT FIT!");
    EXPECT_EQ(g.current_player, 0);
    EXPECT_EQ(g.players[0].playing, 1);
    if (level == 0) {
        EXPECT_EQ(g.players[0].seconds_left, 1);
    } else {
        EXPECT_LT(g.players[0].seconds_left, g.time_limit);
    }

    // The final screen: each piece merged over its slot picture; the rest as set up, apart from
    // the clock and the flip zones' outlines.
    auto expected = before;
    for (int i = 0; i < n; ++i) {
        const uint8_t s = g.slot_of[static_cast<size_t>(i)];
        const lib::Bitmap piece = g.piece_bitmaps[static_cast<size_t>(i)];
        for (int r = 0; r < piece.height(); ++r) {
            const int y = game::slot_y[s] + r;
            if (y >= 200) continue;
            // Cuts the piece at the right edge of the screen: 6 bytes from byte column 76 would
            // keep 4. Without it the merge would run on past the end of the line.
            const int w = std::min<int>(piece.width(), 80 - game::slot_x[s]);
            const size_t o = lib::row_offset[static_cast<size_t>(y)] + game::slot_x[s];
            lib::merge_masked(static_cast<uint16_t>(w), piece.pixels() + r * piece.width(),
                              expected.data() + o);
        }
    }
    const auto now = screen();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 80; ++x) {
            if (y >= 15 && y <= 30 && x >= 46 && x <= 53) continue;
            if (level != 0 && y >= 93 && (y == 93 || y == 146 || y == 199 || x == 0 || x == 19) && x < 20)
                continue;
            const size_t o = lib::row_offset[static_cast<size_t>(y)] + static_cast<size_t>(x);
            ASSERT_EQ(now[o], expected[o]) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(EachLevel, PuzzlePlay, ::testing::Values(0, 1, 2));

TEST_F(PuzzleSetup, RunningOutOfTimeEndsTheTurnWithItsMessage) {
    start_up();
    enter("Ada", "", 2);
    // Three seconds instead of this level's 180. The first second ends on the first poll and the
    // next three last 500 each, so time is out after 1 + 3 * 500 = 1501 polls, the 4 * 500 - 499
    // expected below.
    state().players[0].seconds_left = 3;
    game::setup_puzzle();
    PlayerOptions opts;
    opts.idle_while_steering = true;
    TestPlayer player(opts);
    game::play_turn();
    const game::GameState& g = state();
    EXPECT_EQ(g.players[0].playing, 0);
    // -1, not 0, marks a clock that has run out, because 0:00 is still shown for a second of its
    // own.
    EXPECT_EQ(g.players[0].seconds_left, -1);
    EXPECT_EQ(g.pieces_placed, 0);
    // 0:03 to 0:00 shown one second after another, then out: four seconds of polls.
    EXPECT_EQ(player.log().steering_polls, 4 * 500 - 499);
    ASSERT_EQ(player.log().panels.size(), 2u);
    EXPECT_EQ(player.log().panels[1].first, "You're out of time!");
    EXPECT_EQ(player.log().panels[1].second, "Too bad!");
    EXPECT_TRUE(shows_sprite(1, 120, g.piece_bitmap)) << "the piece stays where it stood";
}

class PlayAgain : public DataTest {
  protected:
    // A one-player or two-player match just over, as end_turn leaves it.
    void match_over(const char* second) {
        start_up();
        enter("Ada", second, 1);
        game::GameState& g = state();
        // Also makes the test player treat the match as over and look for the closing screens.
        g.turns_played = g.turns_total;
        // Values that differ from a fresh start, so the checks after a new match can see them
        // being reset.
        g.players[0].seconds_left = 12;
        g.players[1].seconds_left = -1;
        g.players[1].playing = 0;
        g.current_player = 1;
        // play_again has to open the data file itself; its name and handle are checked after the
        // answer.
        lib::resource_close();
    }
};

TEST_F(PlayAgain, AsksAndStartsANewMatchOnY) {
    for (const char* answer : {"y", "Y"}) {
        SCOPED_TRACE(answer);
        DataTest::TearDown();
        DataTest::SetUp();
        match_over("Bob");
        PlayerOptions opts;
        // The first four keys are no answer and must leave the question standing; the count of
        // five further down proves that they did.
        opts.typed = {"Enter", "Space", "5", "q", answer};
        TestPlayer player(opts);
        std::vector<std::string> lines;
        player.on_poll = [&](const TestPlayer&) {
            if (!lines.empty()) return;
            lines = {read_text(1, 40, 39, 3, true), read_text(1, 80, 39, 3, true),
                     read_text(1, 110, 39, 3, true), read_text(4, 180, 36, 1, false),
                     read_text(18, 190, 22, 1, false)};
        };
        // run yields a value only when the program ended, so an empty result means play_again
        // returned to its caller.
        EXPECT_FALSE(run([] { game::play_again(); }).has_value());
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "IF YOU WOULD LIKE TO PLAY AGAIN, PRESS:");
        EXPECT_EQ(lines[1], "Y = Same players, same level, new game.");
        EXPECT_EQ(lines[2], "N = New players, new level, new game.");
        EXPECT_EQ(lines[3], "If you are finished playing for now,");
        EXPECT_EQ(lines[4], "turn off the computer.");
        EXPECT_EQ(player.log().keys_pressed, 5) << "only the answer left the screen";
        const game::GameState& g = state();
        EXPECT_EQ(g.turns_played, 0);
        EXPECT_EQ(g.players[0].seconds_left, 360);
        EXPECT_EQ(g.players[1].seconds_left, 360);
        EXPECT_EQ(g.players[0].playing, 1);
        EXPECT_EQ(g.players[1].playing, 1);
        EXPECT_EQ(g.current_player, 1) << "the match starts with the player end_turn left current";
        EXPECT_EQ(g.clock_seconds, 360);
        EXPECT_EQ(lib::resource_file().name, "VAR_OZOR.DB");
        EXPECT_GE(lib::resource_file().handle, 0);
        EXPECT_EQ(read_text(62, 32, 9, 3, false), "puzzle #1");
    }
}

TEST_F(PlayAgain, ANewOnePlayerMatchMarksOnlyThatPlayer) {
    match_over("");
    // The absent player's flag is 0 here; a new match must not mark that player as playing merely
    // because it starts the other one again.
    state().players[1].playing = 0;
    state().current_player = 0;
    PlayerOptions opts;
    opts.typed = {"y"};
    TestPlayer player(opts);
    game::play_again();
    EXPECT_EQ(state().players[0].playing, 1);
    EXPECT_EQ(state().players[1].playing, 0);
}

TEST_F(PlayAgain, NEndsTheProgram) {
    for (const char* answer : {"n", "N"}) {
        DataTest::TearDown();
        DataTest::SetUp();
        match_over("Bob");
        PlayerOptions opts;
        opts.typed = {answer};
        TestPlayer player(opts);
        const auto status = run([] { game::play_again(); });
        ASSERT_TRUE(status.has_value()) << answer;
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(pc::machine().video_mode(), 2);
    }
}

TEST_F(PlayAgain, AMatchWithoutAPersonEndsWithoutAsking) {
    match_over("Bob");
    // Has to follow match_over, whose entry made both players persons.
    state().players[0].human = 0;
    state().players[1].human = 0;
    const auto before = screen();
    int polls = 0;
    // Takes the place of a TestPlayer: it presses nothing and only counts, so even a single poll
    // for an answer would show.
    pc::machine().set_key_source([&](pc::Machine&) { ++polls; });
    const auto status = run([] { game::play_again(); });
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(pc::machine().video_mode(), 2);
    // Nothing of the question was drawn: the match's last screen stands in text mode.
    EXPECT_EQ(screen(), before) << "the play-again screen was shown";
}

}  // namespace
}  // namespace game_test
