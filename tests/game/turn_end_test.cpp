// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Turn end: counting turns, passing over a player who is out, and the match results.
#include <gtest/gtest.h>

#include "game/game.h"
#include "pc/machine.h"
#include "tests/game/game_fixture.h"
#include "tests/game/screen_reader.h"
#include "tests/game/test_player.h"

namespace game_test {
namespace {

using game::state;

class TurnEnd : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        start_up();
    }
    // The last turn of a match has been played: end_turn shows the result, then play-again
    // (answered "n") ends the program. Returns the result panel, if one was shown.
    std::optional<PanelSeen> result(std::string* clock = nullptr) {
        PlayerOptions opts;
        opts.score_key = "Space";
        TestPlayer player(opts);
        player.on_panel = [&](const PanelSeen&) {
            if (clock != nullptr) *clock = read_text(46, 15, 4, 3, true) + read_text(46, 15, 4, 2, true);
        };
        state().turns_played = static_cast<int16_t>(state().turns_total - 1);
        const auto status = run([] { game::end_turn(); });
        EXPECT_TRUE(status.has_value());
        if (player.log().panels.empty()) return std::nullopt;
        EXPECT_EQ(player.log().panels.size(), 1u);
        return player.log().panels[0];
    }
};

TEST_F(TurnEnd, OnePlayerRatings) {
    struct Case {
        int16_t level, seconds_left;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {0, 1, "You are a", "Champion!"},
        {1, 359, "You have a", "Champion Score!"},
        {1, 301, "You have a", "Champion Score!"},
        {1, 300, "You have a", "Master Score!"},
        {1, 299, "You have a", "Master Score!"},
        {1, 200, "You have an", "Expert Score!"},
        {1, 150, "You have a", "Novice Score!"},
        {1, 100, "You have a", "Beginner Score!"},
        // 300 to 359 seconds used at level 2 has no rating of its own: the lowest serves.
        {1, 60, "You have a", "Beginner Score!"},
        {1, 1, "You have a", "Beginner Score!"},
        {2, 180, "You have a", "Champion Score!"},
        {2, 100, "You have an", "Expert Score!"},
        {2, 60, "You have a", "Beginner Score!"},
        {2, 1, "You have a", "Beginner Score!"},
        {1, 0, nullptr, nullptr},
        {2, -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.seconds_left << " left");
        DataTest::TearDown();
        SetUp();
        enter("Ada", "", c.level);
        state().players[0].seconds_left = c.seconds_left;
        if (c.seconds_left < 0) state().players[0].playing = 0;
        const auto panel = result();
        if (c.first == nullptr) {
            EXPECT_FALSE(panel.has_value());
            continue;
        }
        ASSERT_TRUE(panel.has_value());
        EXPECT_EQ(panel->name, "Ada");
        EXPECT_EQ(panel->first, c.first);
        EXPECT_EQ(panel->second, c.second);
    }
}

TEST_F(TurnEnd, TwoPlayerResults) {
    struct Case {
        int16_t level, left1, left2;
        const char* name;
        const char* first;
        const char* clock;
        int16_t current_after;
    };
    const Case cases[] = {
        {0, 1, 1, "PLAYERS:", "Tie Game.", "", 1},         {1, 100, 100, "PLAYERS:", "Tie Game.", "", 1},
        {1, 0, 0, "PLAYERS:", "OUT OF TIME.", "", 1},      {2, -1, -1, "PLAYERS:", "OUT OF TIME.", "", 1},
        {1, 50, -1, "Ada", "You finished the", "0:50", 0}, {2, 10, 95, "Bob", "You finished the", "1:35", 1},
        {2, 0, -1, "Ada", "You finished the", "0:00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + std::string(" ") + std::to_string(c.left1) + "/" + std::to_string(c.left2));
        DataTest::TearDown();
        SetUp();
        enter("Ada", "Bob", c.level);
        game::GameState& g = state();
        g.players[0].seconds_left = c.left1;
        g.players[1].seconds_left = c.left2;
        g.players[0].playing = c.left1 >= 0;
        g.players[1].playing = c.left2 >= 0;
        g.current_player = 1;
        std::string clock;
        const auto panel = result(&clock);
        ASSERT_TRUE(panel.has_value());
        EXPECT_EQ(panel->name, c.name);
        EXPECT_EQ(panel->first, c.first);
        // The winner's clock is drawn before the message.
        if (*c.clock != '\0') {
            EXPECT_EQ(clock, c.clock);
        }
        EXPECT_EQ(g.current_player, c.current_after);
    }
}

// A host whose player could close it learns, while the result waits for its key, how many
// scores the game will save after it.
TEST_F(TurnEnd, TheScoresDueAreHintedWhileTheResultWaits) {
    struct Case {
        const char* first;   // "" for a lone player in the second field
        const char* second;  // "" for one player, "C" for the computer
        int16_t level, left1, left2;
        int due;  // 0: no hint at all
    };
    const Case cases[] = {
        {"Ada", "", 0, 1, 0, 0},      {"Ada", "", 1, 100, 0, 1},    {"Ada", "", 2, 0, 0, 1},
        {"Ada", "Bob", 1, 50, 95, 2}, {"Ada", "Bob", 2, 10, -1, 1}, {"Ada", "C", 1, 50, 95, 1},
        {"Ada", "Bob", 0, 50, 95, 0}, {"Ada", "", 1, -1, 0, 0},     {"", "Bob", 1, -1, 95, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "/" << c.second << " level " << c.level << ", "
                                        << c.left1 << "/" << c.left2);
        DataTest::TearDown();
        SetUp();
        enter(c.first, c.second, c.level);
        game::GameState& g = state();
        g.players[0].seconds_left = c.left1;
        g.players[0].playing = c.left1 >= 0;
        if (*c.second != '\0') {
            g.players[1].seconds_left = c.left2;
            g.players[1].playing = c.left2 >= 0;
            g.players[1].human = *c.second == 'C' ? 0 : 1;
        }
        PlayerOptions opts;
        opts.score_key = "Space";
        TestPlayer player(opts);
        std::optional<std::pair<int, uint64_t>> at_panel;
        player.on_panel = [&](const PanelSeen&) {
            if (!at_panel) at_panel = {pc::machine().scores_due(), pc::machine().scores_due_reports()};
        };
        g.turns_played = static_cast<int16_t>(g.turns_total - 1);
        ASSERT_TRUE(run([] { game::end_turn(); }).has_value());
        if (c.due == 0) {
            EXPECT_EQ(pc::machine().scores_due_reports(), 0u);
            continue;
        }
        EXPECT_EQ(pc::machine().scores_due(), c.due);
        EXPECT_EQ(pc::machine().scores_due_reports(), 1u);
        // Where a result waits for its key (a player with no time left sees none), the hint
        // came before it.
        if (at_panel) {
            EXPECT_EQ(at_panel->first, c.due);
            EXPECT_EQ(at_panel->second, 1u);
        }
        EXPECT_EQ(at_panel.has_value(), c.left1 > 0 || c.left2 > 0);
    }
}

TEST_F(TurnEnd, APlayerOutOfTimeIsPassedOver) {
    enter("Ada", "Bob", 1);
    game::GameState& g = state();
    // Bob ran out in the second turn; the turn loop has passed the turn back to Ada.
    g.players[1].playing = 0;
    g.players[1].seconds_left = -1;
    g.turns_played = 1;
    g.current_player = 0;
    game::end_turn();
    EXPECT_EQ(g.turns_played, 2);
    EXPECT_EQ(g.current_player, 0);
    EXPECT_EQ(read_text(62, 32, 9, 3, false), "puzzle #2");
    // After Ada's second puzzle the turn loop hands the turn to Bob, who is passed over.
    g.current_player = 1;
    game::end_turn();
    EXPECT_EQ(g.turns_played, 4);
    EXPECT_EQ(g.current_player, 0);
    EXPECT_EQ(read_text(62, 32, 9, 3, false), "puzzle #3");
    // And after her third the match is over: she wins.
    g.current_player = 1;
    PlayerOptions opts;
    TestPlayer player(opts);
    const auto status = run([] { game::end_turn(); });
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(g.turns_played, 6);
    ASSERT_FALSE(player.log().panels.empty());
    EXPECT_EQ(player.log().panels[0].first, "You finished the");
    EXPECT_EQ(player.log().panels[0].name, "Ada");
}

// The report is what the replay's header keeps, and whether a person took part.
TEST_F(TurnEnd, TheMatchReportNamesThePlayersWhoPlayed) {
    struct Case {
        const char* first;
        const char* second;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Ada", "", {"Ada"}},
        {"", "Bob", {"Bob"}},  // the first field left empty: the player is in the second slot
        {"Ada", "Bob", {"Ada", "Bob"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.second);
        DataTest::TearDown();
        SetUp();
        enter(c.first, c.second, 1);
        state().players[0].seconds_left = 200;
        state().players[1].seconds_left = 100;
        result();
        const auto& reports = pc::machine().match_reports();
        ASSERT_EQ(reports.size(), 1u);
        std::vector<std::string> names;
        for (const pc::MatchReport::Player& p : reports[0].players) {
            names.push_back(p.name);
            EXPECT_TRUE(p.human) << p.name;
            EXPECT_GT(p.score, 0) << p.name << ": a finished level-2 match scores";
        }
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(TurnEnd, TheNextPuzzleFollowsWhileTheMatchGoesOn) {
    enter("Ada", "", 2);
    game::end_turn();
    EXPECT_EQ(state().turns_played, 1);
    EXPECT_EQ(read_text(62, 32, 9, 3, false), "puzzle #2");
    EXPECT_EQ(state().pieces_left, 5);
}

}  // namespace
}  // namespace game_test
