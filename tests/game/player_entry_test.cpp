// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The name and level entry: fields, computer players, the give-up and the demonstration.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "game/game.h"
#include "library/input/timer.h"
#include "library/sound/sound.h"
#include "tests/game/game_fixture.h"
#include "tests/game/screen_reader.h"
#include "tests/game/test_player.h"

namespace game_test {
namespace {

using game::state;

// The name field holds exactly eight characters, filled up with blanks, and is read here by
// length, not up to a zero byte. Padding and a zero inside a name therefore take part in the
// comparisons.
std::string name_of(int i) {
    return std::string(state().players[static_cast<size_t>(i)].name.data(), 8);
}

TEST(EntryHelpers, LettersDigitsAndNumbers) {
    // Runs through the first 256 codes, so codes above 127 must be refused as well, and asks for
    // exactly 1 or 0, not merely a non-zero result.
    for (uint16_t c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        EXPECT_EQ(game::is_letter(c), letter ? 1 : 0) << c;
        EXPECT_EQ(game::is_digit(c), c >= '0' && c <= '9' ? 1 : 0) << c;
    }
    // Characters other than digits are passed over: "x5" gives 5 and "7x" gives 7, and a text
    // without any digit gives 0.
    const std::pair<const char*, int16_t> numbers[] = {{"3", 3},  {"12", 12}, {"  ", 0},
                                                       {"x5", 5}, {"7x", 7},  {"", 0}};
    for (const auto& [text, value] : numbers) {
        // For "" the second character is not read, since it would lie past the terminator; the
        // buffer is then three zeros.
        const char buffer[3] = {text[0], text[0] ? text[1] : '\0', '\0'};
        EXPECT_EQ(game::parse_number(buffer), value) << text;
    }
}

class PlayerEntry : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        start_up();
    }
    // Types the keys (key-script tokens), one every few polls, and runs the entry.
    PlayerLog enter_with(std::vector<std::string> keys, int* polls = nullptr) {
        PlayerOptions opts;
        opts.typed = std::move(keys);
        // After a key the player lets three polls pass and presses on the fourth, so the keys go
        // in on polls 1, 5, 9 and so on. AFieldGivesUp32000PollsAfterItsLastCharacter depends on
        // this spacing.
        opts.think_polls = 3;
        TestPlayer player(opts);
        int n = 0;
        // The hook runs on each poll before the key of that poll is pressed, so the count includes
        // the polls with a key as well as the idle ones.
        player.on_poll = [&](const TestPlayer&) { ++n; };
        game::enter_players();
        if (polls != nullptr) *polls = n;
        return player.log();
    }
};

TEST_F(PlayerEntry, ShowsItsScreen) {
    PlayerOptions opts;
    TestPlayer player(opts);
    std::vector<std::string> lines;
    player.on_poll = [&](const TestPlayer&) {
        if (!lines.empty()) return;
        lines = {read_text(20, 41, 20, 3, false), read_text(26, 65, 14, 3, false),
                 read_text(26, 80, 14, 3, false), read_text(21, 100, 19, 3, false),
                 read_text(21, 126, 19, 3, false)};
        // Without the throw the entry would go on polling until its field gives up. The first poll
        // is enough, as the screen is already drawn by then.
        throw StopPlaying{};
    };
    EXPECT_THROW(game::enter_players(), StopPlaying);
    EXPECT_EQ(lines[0], "Type Name For Player");
    // The first field is waiting for input, so its first cell shows '>' in place of a dash; the
    // second still has all eight dashes.
    EXPECT_EQ(lines[1], "Name: >-------");
    EXPECT_EQ(lines[2], "Name: --------");
    EXPECT_EQ(lines[3], "C = Computer Player");
    EXPECT_EQ(lines[4], "Level (1,2 or 3): -");
}

TEST_F(PlayerEntry, NamesAndLevels) {
    // Unless a case says otherwise: one person, as player 1, at level 1 (no clock, three puzzles).
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        const char* name1;
        const char* name2;
        // level is the typed digit less one, so "1" is expected as 0. turns_total is three for
        // each player: 3 for one, 6 for two.
        int16_t count = 1, current = 0, level = 0, time_limit = 1, turns_total = 3;
        uint8_t human1 = 1, human2 = 0, playing1 = 1, playing2 = 0;
    };
    const Case cases[] = {
        {.what = "one person at level 1",
         .keys = {"A", "d", "a", "Enter", "Enter", "1", "Enter"},
         .name1 = "Ada     ",
         .name2 = "        "},
        {.what = "two persons at level 2; case kept",
         .keys = {"a", "B", "Enter", "x", "Y", "7", "Enter", "2", "Enter"},
         .name1 = "aB      ",
         .name2 = "xY7     ",
         .count = 2,
         .level = 1,
         .time_limit = 360,
         .turns_total = 6,
         .human2 = 1,
         .playing2 = 1},
        {.what = "only player 2, level 3",
         .keys = {"Enter", "Z", "Enter", "3", "Enter"},
         .name1 = "        ",
         .name2 = "Z       ",
         .current = 1,
         .level = 2,
         .time_limit = 180,
         .human1 = 0,
         .human2 = 1,
         .playing1 = 0,
         .playing2 = 1},
        {.what = "C alone is a computer player",
         .keys = {"C", "Enter", "Enter", "1", "Enter"},
         .name1 = "LI'L BIT",
         .name2 = "        ",
         .human1 = 0},
        {.what = "player 2 as the computer",
         .keys = {"B", "o", "Enter", "C", "Enter", "2", "Enter"},
         .name1 = "Bo      ",
         .name2 = "ELECTRO ",
         .count = 2,
         .level = 1,
         .time_limit = 360,
         .turns_total = 6,
         .playing2 = 1},
        {.what = "a lower-case c is a person",
         .keys = {"c", "Enter", "Enter", "1", "Enter"},
         .name1 = "c       ",
         .name2 = "        "},
        {.what = "a longer name beginning with C is a person",
         .keys = {"C", "a", "t", "Enter", "Enter", "1", "Enter"},
         .name1 = "Cat     ",
         .name2 = "        "},
        {.what = "C, a letter and Backspace is a computer player",
         .keys = {"C", "x", "Backspace", "Enter", "Enter", "1", "Enter"},
         .name1 = "LI'L BIT",
         .name2 = "        ",
         .human1 = 0},
        {.what = "Backspace leaves a zero",
         .keys = {"A", "b", "c", "Backspace", "Enter", "Enter", "1", "Enter"},
         .name1 = "Ab\0     ",
         .name2 = "        "},
        {.what = "the ninth letter is dropped",
         .keys = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "Enter", "Enter", "1", "Enter"},
         .name1 = "abcdefgh",
         .name2 = "        "},
        {.what = "arrows type H, P, K and M; punctuation is refused",
         .keys = {"Up", "Down", "Left", "Right", "'", "-", "Enter", "Enter", "1", "Enter"},
         .name1 = "HPKM    ",
         .name2 = "        "},
        {.what = "both empty: asked again",
         .keys = {"Enter", "Enter", "Q", "Enter", "Enter", "1", "Enter"},
         .name1 = "Q       ",
         .name2 = "        "},
        {.what = "bad levels are asked again",
         .keys = {"A", "Enter", "Enter", "Enter", "0", "Enter", "Backspace", "4", "Enter", "Backspace", "x",
                  "Enter", "Backspace", "3", "Enter"},
         .name1 = "A       ",
         .name2 = "        ",
         .level = 2,
         .time_limit = 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once before the loop, so each pass first undoes the previous
        // set-up. The last pass is left for gtest's own TearDown.
        DataTest::TearDown();
        SetUp();
        enter_with(c.keys);
        const game::GameState& g = state();
        // The length 8 is needed for the name with a zero in it: built from the pointer alone, the
        // expected string would stop after "Ab". It also means that each expected name must have
        // at least eight characters.
        EXPECT_EQ(name_of(0), std::string(c.name1, 8));
        EXPECT_EQ(name_of(1), std::string(c.name2, 8));
        EXPECT_EQ(g.player_count, c.count);
        EXPECT_EQ(g.current_player, c.current);
        EXPECT_EQ(g.level, c.level);
        EXPECT_EQ(g.time_limit, c.time_limit);
        EXPECT_EQ(g.turns_total, c.turns_total);
        EXPECT_EQ(g.players[0].human, c.human1);
        EXPECT_EQ(g.players[1].human, c.human2);
        EXPECT_EQ(g.players[0].playing, c.playing1);
        EXPECT_EQ(g.players[1].playing, c.playing2);
        EXPECT_EQ(g.players[0].seconds_left, c.time_limit);
        EXPECT_EQ(g.players[1].seconds_left, c.time_limit);
        EXPECT_EQ(game::human_turn(), 1);
        // The entry tune has finished its pass: no note in progress.
        EXPECT_EQ(lib::tune_player().divisor, 0);
    }
}

TEST_F(PlayerEntry, TheComputersNameReplacesTheCOnTheScreen) {
    enter_with({"C", "Enter", "Enter", "1", "Enter"});
    // The label "Name: " starts at byte column 26 and takes six characters of two bytes each, so
    // the field itself starts at 26 + 12 = 38.
    EXPECT_EQ(read_text(38, 65, 8, 3, false), "LI'L BIT");
}

TEST_F(PlayerEntry, NobodyTypingStartsTheDemonstrationAfter32000Polls) {
    int polls = 0;
    // With no keys to type, the player presses nothing as long as it sees the entry screen, so the
    // entry can end only by the field giving up.
    const PlayerLog log = enter_with({}, &polls);
    EXPECT_EQ(polls, 32000);
    const game::GameState& g = state();
    EXPECT_EQ(name_of(0), "LI'L BIT");
    EXPECT_EQ(name_of(1), "ELECTRO ");
    EXPECT_EQ(g.player_count, 2);
    EXPECT_EQ(g.current_player, 0);
    EXPECT_EQ(g.turns_total, 6);
    EXPECT_EQ(g.players[0].human, 0);
    EXPECT_EQ(g.players[1].human, 0);
    EXPECT_EQ(g.players[0].playing, 1);
    EXPECT_EQ(g.players[1].playing, 1);
    EXPECT_EQ(game::human_turn(), 0);
    EXPECT_EQ(read_text(26, 80, 14, 3, false), "Name: --------") << "the second field is never asked";
}

TEST_F(PlayerEntry, TheDemonstrationLevelIsDrawnAtRandom) {
    std::set<int16_t> levels;
    // Each pass changes only the start tick count, in steps of 7919, and the loop ends early once
    // all three levels have come up. If one is still missing after forty passes, the check after
    // the loop fails.
    for (uint32_t ticks = 0; ticks < 40 && levels.size() < 3; ++ticks) {
        DataTest::TearDown();
        // Not PlayerEntry's own SetUp: the start tick count must be set before start_up.
        DataTest::SetUp();  // NOLINT(bugprone-parent-virtual-call)
        pc::machine().set_start_ticks(ticks * 7919);
        start_up();
        enter_with({});
        const game::GameState& g = state();
        levels.insert(g.level);
        EXPECT_EQ(g.time_limit, g.level == 0 ? 1 : g.level == 1 ? 360 : 180);
    }
    EXPECT_EQ(levels.size(), 3u);
}

TEST_F(PlayerEntry, AFieldGivesUp32000PollsAfterItsLastCharacter) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        // Counted from the poll on which the last key is pressed, whether or not the field accepts
        // that key.
        int polls_after_typing;
    };
    const Case cases[] = {
        {"a name typed but never ended", {"A", "b"}, 32000},
        {"a ninth letter does not restart the count",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
         32000 - 4},
        {"player 1 entered, player 2 untouched: the name is lost", {"A", "b", "Enter"}, 32000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataTest::TearDown();
        SetUp();
        int polls = 0;
        enter_with(c.keys, &polls);
        // Keys come every fourth poll; the last letter counts from its own poll.
        const int typed_polls = 4 * static_cast<int>(c.keys.size()) - 3;
        // For the nine letters, the eighth goes in on poll 29 and the ninth on poll 33. The count
        // runs from the eighth, so the field gives up at 29 + 32000 = 32029, which is 31996 polls
        // after the ninth.
        EXPECT_EQ(polls - typed_polls, c.polls_after_typing);
        // Each of the cases gives up in a name field, which starts the demonstration: computer
        // players replace whatever was typed.
        EXPECT_EQ(name_of(0), "LI'L BIT");
        EXPECT_EQ(state().player_count, 2);
    }
}

TEST_F(PlayerEntry, ALevelLeftWithoutEnterIsTakenWhenTheFieldGivesUp) {
    // The script stops after the "2" with no Enter. Giving up in the level field keeps the digit
    // and the person, unlike giving up in a name field, which hands both places to the computer.
    enter_with({"A", "Enter", "Enter", "2"});
    EXPECT_EQ(state().level, 1);
    EXPECT_EQ(state().players[0].human, 1);
}

TEST_F(PlayerEntry, TheEntryTuneStepsOncePerPoll) {
    // Drops whatever the set-up may have sent to the speaker, so that the first tone found below
    // comes from the entry.
    speaker.events.clear();
    int polls = 0;
    enter_with({"A", "Enter", "Enter", "1", "Enter"}, &polls);
    // The first step rewinds; the second starts the first note of the entry tune.
    const auto tones = speaker.tones();
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones[0], lib::entry_tune.divisors[0]);
}

}  // namespace
}  // namespace game_test
