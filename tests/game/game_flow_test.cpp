// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Whole runs of the game: the test player plays the real main routine in-process, and the keys
// it pressed are replayed as a key script to the real `game` program in the headless host,
// which must end the same way and leave the same score file.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/game.h"
#include "hosts/core/host_options.h"
#include "tests/game/game_fixture.h"
#include "tests/game/screen_reader.h"
#include "tests/game/test_player.h"
#include "tests/support/png_read.h"

namespace game_test {
namespace {

using game::state;
using EscAt = PlayerOptions::EscAt;

// Plays whole matches twice and compares the two runs. play puts a TestPlayer at the keyboard,
// runs game_main in this process and returns a Session: exit status, what was seen, the keys as a
// script and the machine time at the end. The test checks the log, the game state or the score
// file, and then replay hands the script to the built program in a folder of its own. replay
// compares with the score file in this run's folder, so it must come before that folder is torn
// down.
struct Session {
    std::optional<int> status;
    PlayerLog log;
    std::string script;
    uint64_t ended_ms = 0;
};

class GameFlow : public DataTest {
  protected:
    // DataTest::SetUp sets another start count, so the headless one has to be set after it. The
    // score file is read here, before a match can change it.
    void SetUp() override {
        DataTest::SetUp();
        // As the headless host starts the program, so that the replay runs the same game.
        pc::machine().set_start_ticks(host::headless_default_ticks);
        original_scores = file_bytes("QOB_ZANH.DB");
    }

    // The player must outlive game_main, and its log and script are copied out before it goes. The
    // status stays empty if game_main returns without ending the program.
    Session play(PlayerOptions opts) {
        TestPlayer player(std::move(opts));
        Session r;
        r.status = run([] { game::game_main(); });
        r.log = player.log();
        r.script = player.script();
        r.ended_ms = pc::machine().now_ms();
        return r;
    }

    // The same keys, typed into the real program; its score file must match this run's.
    void replay(const Session& r) {
        testing_support::ScratchDir there;
        // Fresh copies of the built files, so the program begins from the same table as the run it
        // repeats.
        for (const char* f : {"VAR_OZOR.DB", "QOB_ZANH.DB"})
            std::filesystem::copy_file(std::filesystem::path(SNAPFIT_DATA_DIR) / f, there.file(f));
        there.write("keys.txt", r.script);
        // A minute of machine time beyond the end of the first run: one that ended at 45000 ms
        // gets 105000.
        const std::string until = std::to_string(r.ended_ms + 60000);
        const auto out = testing_support::run_program(
            SNAPFIT_GAME_EXE, {"--headless", "--keys", "keys.txt", "--until", until}, there.path());
        ASSERT_TRUE(r.status.has_value());
        EXPECT_EQ(out.status, *r.status) << out.err;
        EXPECT_EQ(testing_support::read_file_bytes(there.file("QOB_ZANH.DB")), file_bytes("QOB_ZANH.DB"))
            << "the program's score file differs from the in-process run's";
    }

    static PlayerOptions typing(std::vector<std::string> keys) {
        PlayerOptions o;
        o.typed = std::move(keys);
        return o;
    }

    std::string original_scores;
};

TEST_F(GameFlow, NobodyTypesSoTheDemonstrationPlaysAndEndsTheProgram) {
    const Session r = play({});
    ASSERT_TRUE(r.status.has_value());
    EXPECT_EQ(*r.status, 0);
    ASSERT_GE(r.log.panels.size(), 3u);
    EXPECT_EQ(r.log.panels[0].name, "LI'L BIT");
    EXPECT_EQ(r.log.panels[1].name, "LI'L BIT");
    // The demonstration's players take turns until the match ends with its result.
    bool electro = false;
    for (const PanelSeen& p : r.log.panels) electro = electro || p.name == "ELECTRO";
    EXPECT_TRUE(electro);
    EXPECT_EQ(r.log.score_screens, 0);
    EXPECT_EQ(r.log.play_again_screens, 0);
    // A person could only press SPACE on the panels, and the computer's panels ignore it.
    size_t lines = 0, spaces = 0;
    // ++at steps past the match just found; without it find would return the same place for ever.
    for (size_t at = 0; (at = r.script.find('\n', at)) != std::string::npos; ++at) ++lines;
    for (size_t at = 0; (at = r.script.find(" Space\n", at)) != std::string::npos; ++at) ++spaces;
    EXPECT_EQ(spaces, lines);
    EXPECT_EQ(file_bytes("QOB_ZANH.DB"), original_scores);
    EXPECT_EQ(pc::machine().video_mode(), 2);
    // The program alone, with no keys at all.
    Session silent = r;
    // Status and end time stay those of the run with Spaces: the demonstration must end the same
    // way without them.
    silent.script.clear();
    replay(silent);
}

TEST_F(GameFlow, ALoneComputerPlayerAtLevelOneEndsAfterItsChampionMessage) {
    // C takes the computer as the first player, the second Enter leaves the second player out, and
    // 1 picks level 1.
    const Session r = play(typing({"C", "Enter", "Enter", "1", "Enter"}));
    ASSERT_TRUE(r.status.has_value());
    EXPECT_EQ(*r.status, 0);
    ASSERT_FALSE(r.log.panels.empty());
    EXPECT_EQ(r.log.panels.back().name, "LI'L BIT");
    EXPECT_EQ(r.log.panels.back().first, "You are a");
    EXPECT_EQ(r.log.panels.back().second, "Champion!");
    int perfect = 0;
    for (const PanelSeen& p : r.log.panels) perfect += p.first == "YOU DID IT!" ? 1 : 0;
    EXPECT_EQ(perfect, 3);
    EXPECT_EQ(r.log.play_again_screens, 0);
    replay(r);
}

TEST_F(GameFlow, APersonOutOfTimeAtLevelThreeGetsNoRatingAndNoScores) {
    PlayerOptions o = typing({"A", "d", "a", "Enter", "Enter", "3", "Enter"});
    // With nobody steering, the clock is left to run out.
    o.idle_while_steering = true;
    const Session r = play(o);
    ASSERT_TRUE(r.status.has_value());
    EXPECT_EQ(*r.status, 0);
    ASSERT_EQ(r.log.panels.size(), 2u);
    EXPECT_EQ(r.log.panels[1].first, "You're out of time!");
    EXPECT_EQ(r.log.panels[1].second, "Too bad!");
    EXPECT_EQ(r.log.score_screens, 0);
    EXPECT_EQ(r.log.play_again_screens, 1);
    EXPECT_EQ(file_bytes("QOB_ZANH.DB"), original_scores);
    replay(r);
}

TEST_F(GameFlow, APersonWhoFinishesLevelTwoIsRatedAndScored) {
    const Session r = play(typing({"A", "d", "a", "Enter", "Enter", "2", "Enter"}));
    ASSERT_TRUE(r.status.has_value());
    EXPECT_EQ(*r.status, 0);
    const game::GameState& g = state();
    const int16_t t = g.players[0].seconds_left;
    // Also keeps the index below in range: 0 seconds left would give 360 / 60 = 6, past the six
    // ratings.
    ASSERT_GT(t, 0);
    const char* ratings[] = {"Champion Score!", "Master Score!",   "Expert Score!",
                             "Novice Score!",   "Beginner Score!", "Beginner Score!"};
    int perfect = 0;
    for (const PanelSeen& p : r.log.panels) perfect += p.first == "YOU DID IT!" ? 1 : 0;
    EXPECT_EQ(perfect, 3);
    // A rating for each minute used: 250 seconds left is 110 used, and 110 / 60 = 1 gives the
    // Master rating. The last two minutes share one rating.
    EXPECT_EQ(r.log.panels.back().second, ratings[(360 - t) / 60]);
    EXPECT_EQ(r.log.score_screens, 1);
    EXPECT_EQ(r.log.play_again_screens, 1);
    // The score in its place: first in a fresh table.
    EXPECT_EQ(game::score_value(0), (t + 1) * 10);
    EXPECT_STREQ(game::score_name(0), "Ada     ");
    EXPECT_NE(file_bytes("QOB_ZANH.DB"), original_scores);
    replay(r);
}

TEST_F(GameFlow, TwoPersonsWithEqualScoresAreEnteredPlayerOneAbovePlayerTwo) {
    PlayerOptions o = typing({"A", "d", "a", "Enter", "B", "o", "b", "Enter", "2", "Enter"});
    // The second player gets fewer thinking polls than the first, and second_player_ties asks for
    // a tie; the check on seconds_left confirms it before the table is looked at.
    o.think_polls = 60;
    o.second_player_think_polls = 10;
    o.second_player_ties = true;
    const Session r = play(o);
    ASSERT_TRUE(r.status.has_value());
    EXPECT_EQ(*r.status, 0);
    const game::GameState& g = state();
    EXPECT_EQ(g.players[0].seconds_left, g.players[1].seconds_left);
    ASSERT_FALSE(r.log.panels.empty());
    EXPECT_EQ(r.log.panels.back().name, "PLAYERS:");
    EXPECT_EQ(r.log.panels.back().first, "Tie Game.");
    EXPECT_EQ(r.log.panels.back().second, "You both win!");
    EXPECT_STREQ(game::score_name(0), "Ada     ");
    EXPECT_STREQ(game::score_name(1), "Bob     ");
    EXPECT_EQ(game::score_value(0), game::score_value(1));
    replay(r);
}

TEST_F(GameFlow, CClearsTheTable) {
    PlayerOptions o = typing({"A", "d", "a", "Enter", "Enter", "2", "Enter"});
    o.score_key = "c";
    const Session r = play(o);
    ASSERT_TRUE(r.status.has_value());
    // The table was shown, so the match did score; the file can equal the original only because c
    // cleared it.
    EXPECT_EQ(r.log.score_screens, 1);
    const std::string b = file_bytes("QOB_ZANH.DB");
    // A fresh table is all zeros: clearing one leaves the file as it was made.
    EXPECT_EQ(b, original_scores);
    replay(r);
}

TEST_F(GameFlow, PlayingAgainStartsANewMatchWithTheSamePlayers) {
    PlayerOptions o = typing({"A", "d", "a", "Enter", "Enter", "1", "Enter"});
    // Y starts the second match and n ends the program, hence two play-again screens. The typed
    // keys cover one entry, so the second match has to take its players from the first.
    o.play_again_answers = {"Y", "n"};
    const Session r = play(o);
    ASSERT_TRUE(r.status.has_value());
    EXPECT_EQ(*r.status, 0);
    EXPECT_EQ(r.log.play_again_screens, 2);
    int champions = 0;
    for (const PanelSeen& p : r.log.panels) champions += p.second == "Champion!" ? 1 : 0;
    EXPECT_EQ(champions, 2);
    replay(r);
}

TEST_F(GameFlow, EscEndsTheProgramAtOnceFromAnyScreen) {
    struct Case {
        const char* what;
        EscAt at;
        int16_t level;
    };
    const Case cases[] = {
        {"the entry", EscAt::entry, 2},
        {"a message panel", EscAt::panel, 2},
        {"steering", EscAt::steering, 2},
        {"the score table", EscAt::score_screen, 2},
        {"the play-again screen", EscAt::play_again, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The SetUp that follows is this fixture's own, which also reads original_scores again
        // from the new folder.
        DataTest::TearDown();
        SetUp();
        // The state counts levels from 0 and the entry from 1, so level 2 is typed as 3.
        PlayerOptions o = typing({"A", "d", "a", "Enter", "Enter", std::to_string(c.level + 1), "Enter"});
        o.esc_at = c.at;
        const Session r = play(o);
        ASSERT_TRUE(r.status.has_value());
        EXPECT_EQ(*r.status, 0);
        EXPECT_NE(r.script.rfind("Esc\n"), std::string::npos);
        // No key follows Esc in the script, so that one press was enough.
        EXPECT_EQ(r.script.substr(r.script.size() - 4), "Esc\n") << "the last key ended it";
        EXPECT_EQ(pc::machine().video_mode(), 2);
        // Bit 1 of port 61h lets sound reach the speaker: Esc in the middle of a note must leave
        // it off.
        EXPECT_EQ(pc::machine().port_in(0x61) & 2, 0);
        replay(r);
    }
}

}  // namespace
}  // namespace game_test
