// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// High scores: the formula, who scores, the insertion, the file rewritten in place, the table
// screen, clearing it, and a score file that is missing or cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "game/game.h"
#include "hosts/core/keyboard_layout.h"
#include "tests/game/game_fixture.h"
#include "tests/game/screen_reader.h"
#include "tests/game/test_player.h"
#include "tests/support/child_process.h"
#include "tests/support/real_time_locks.h"

namespace game_test {
namespace {

using game::state;

// The score file's tables, read straight from its bytes.
struct ScoreFile {
    // names[k] and values[k] are one place. A name is held as stored, with its trailing blanks, up
    // to the first zero byte.
    std::vector<std::string> names;
    std::vector<uint16_t> values;
};

// Low byte first: BA 04 is 0x04BA, 1210. The casts keep a byte above 7F from being sign-extended
// where char is signed.
uint32_t word_at(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}
// The directory follows a two-byte count, with eight bytes for an entry and the entry's offset in
// the last four, low word first. Entry 1 starts at byte 10 and has its offset in bytes 14 to 17.
size_t entry_offset(const std::string& b, int n) {
    const size_t d = 2 + 8 * static_cast<size_t>(n);
    return word_at(b, d + 4) | (word_at(b, d + 6) << 16);
}

// Entry 1 holds ten names of 12 bytes and entry 2 ten 16-bit scores. Nothing is checked against
// the size of b, so it must be a whole score file.
ScoreFile parse(const std::string& b) {
    ScoreFile f;
    const size_t names = entry_offset(b, 1), values = entry_offset(b, 2);
    for (size_t k = 0; k < 10; ++k) {
        f.names.emplace_back(b.c_str() + names + 12 * k, strnlen(b.c_str() + names + 12 * k, 12));
        f.values.push_back(static_cast<uint16_t>(word_at(b, values + 2 * k)));
    }
    return f;
}

class HighScores : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        start_up();
    }
    // Writes a table into the score file's entries 1 and 2, in place.
    void write_table(const std::vector<std::pair<std::string, uint16_t>>& rows) {
        // Takes at most ten rows and names of at most 12 bytes; more would spill into what
        // follows.
        std::string b = file_bytes("QOB_ZANH.DB");
        const size_t names = entry_offset(b, 1), values = entry_offset(b, 2);
        // Cleared first, so places past the given rows are empty: no name and score 0.
        std::fill(b.begin() + static_cast<long>(names), b.begin() + static_cast<long>(names + 120), '\0');
        std::fill(b.begin() + static_cast<long>(values), b.begin() + static_cast<long>(values + 20), '\0');
        for (size_t k = 0; k < rows.size(); ++k) {
            std::memcpy(b.data() + names + 12 * k, rows[k].first.c_str(), rows[k].first.size());
            // Stored low byte first: 700 is 0x02BC, written as BC 02.
            b[values + 2 * k] = static_cast<char>(rows[k].second & 0xFF);
            b[values + 2 * k + 1] = static_cast<char>(rows[k].second >> 8);
        }
        dir->write("QOB_ZANH.DB", b);
    }
    // A person who finished the match at this level with these seconds left.
    void finished(int16_t player, int16_t level, int16_t left, const char* name = "Ada") {
        // Edits the shared state and adds up over calls: player 0 and then player 1 makes a
        // two-person match of six turns. The name must fit in eight characters.
        game::GameState& g = state();
        g.level = level;
        game::PlayerSlot& p = g.players[static_cast<size_t>(player)];
        std::memset(p.name.data(), ' ', 8);
        std::memcpy(p.name.data(), name, std::strlen(name));
        p.human = 1;
        p.playing = 1;
        p.seconds_left = left;
        g.player_count = std::max<int16_t>(g.player_count, static_cast<int16_t>(player + 1));
        if (g.player_count == 2) g.turns_total = 6;
    }
    // show_scores with a person at the keyboard pressing key on the table screen.
    PlayerLog show(const std::string& key = "Space", std::vector<std::string>* rows = nullptr) {
        PlayerOptions opts;
        opts.score_key = key;
        TestPlayer player(opts);
        // Marks the match as over, with no turn left to play.
        state().turns_played = state().turns_total;
        // Reads the ten places at the first poll, while the table is on the screen; later polls
        // find rows filled and leave it alone, so the caller must pass it empty. A row is name,
        // bar and five-character score, as in "Ada| 1020".
        player.on_poll = [&](const TestPlayer&) {
            if (rows == nullptr || !rows->empty()) return;
            for (int k = 0; k < 10; ++k)
                rows->push_back(read_text(22, 120 + 8 * k, 8, 2, false) + "|" +
                                read_text(46, 120 + 8 * k, 5, 2, false));
        };
        game::show_scores();
        return player.log();
    }
};

TEST(FormatScore, FiveCharactersWithLeadingBlanks) {
    const std::pair<uint16_t, const char*> cases[] = {{1210, " 1210"},  {620, "  620"}, {0, "    0"},
                                                      {65535, "65535"}, {10, "   10"},  {10000, "10000"}};
    for (const auto& [value, text] : cases) {
        // Five characters and the terminating zero; 65535, the largest score a 16-bit word holds,
        // fills them exactly.
        char out[6];
        game::format_score(out, value);
        EXPECT_STREQ(out, text) << value;
    }
}

TEST_F(HighScores, WhoScoresAndHowMuch) {
    struct Case {
        const char* what;
        int16_t level, left;
        uint8_t human;
        uint16_t score;  // 0: not eligible
    };
    // The score is (seconds left + 1) * 10 * level, with the level as the state counts it, from 0:
    // 121 * 10 * 1 = 1210 and 31 * 10 * 2 = 620. The added one gives a finish at 0:00 some points,
    // while -1 means out of time and is refused.
    const Case cases[] = {
        {"level 2 with 2:00 left", 1, 120, 1, 1210},
        {"level 3 with 0:30 left", 2, 30, 1, 620},
        {"0:00 left at level 2", 1, 0, 1, 10},
        {"0:00 left at level 3", 2, 0, 1, 20},
        {"out of time", 2, -1, 1, 0},
        {"level 1 never scores", 0, 1, 1, 0},
        {"a computer player never scores", 1, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataTest::TearDown();
        SetUp();
        const std::string before = file_bytes("QOB_ZANH.DB");
        finished(0, c.level, c.left);
        state().players[0].human = c.human;
        EXPECT_EQ(game::record_score(0), c.score != 0 ? 1 : 0);
        const ScoreFile f = parse(file_bytes("QOB_ZANH.DB"));
        if (c.score == 0) {
            EXPECT_EQ(file_bytes("QOB_ZANH.DB"), before);
            continue;
        }
        EXPECT_EQ(f.values[0], c.score);
        EXPECT_EQ(f.names[0], "Ada     ");
    }
}

TEST_F(HighScores, NewScoresGoBelowEqualOnesAndTheTenthDropsOut) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, uint16_t>> table;
        uint16_t score;
        std::vector<uint16_t> after;
        int place;  // of the new name, -1 for none
    };
    std::vector<std::pair<std::string, uint16_t>> full;
    for (uint16_t k = 0; k < 10; ++k)
        full.push_back({"P" + std::to_string(k), static_cast<uint16_t>(1000 - 100 * k)});
    const Case cases[] = {
        {"an empty table", {}, 500, {500, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"equal goes below", {{"Old", 500}, {"Low", 100}}, 500, {500, 500, 100, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"a full table: the tenth drops out",
         full,
         950,
         {1000, 950, 900, 800, 700, 600, 500, 400, 300, 200},
         1},
        {"not above the tenth: unchanged",
         full,
         100,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataTest::TearDown();
        SetUp();
        write_table(c.table);
        const std::string before = file_bytes("QOB_ZANH.DB");
        // Turns the wanted score back into seconds at level 1: 950 / 10 - 1 = 94, and (94 + 1) *
        // 10 is 950. The scores in the cases must therefore be multiples of ten.
        finished(0, 1, static_cast<int16_t>(c.score / 10 - 1), "New");
        // The result is 1 also for the score that is too low for the table, so it does not tell
        // whether a place was won.
        EXPECT_EQ(game::record_score(0), 1);
        const std::string after = file_bytes("QOB_ZANH.DB");
        const ScoreFile f = parse(after);
        EXPECT_EQ(f.values, c.after);
        for (int k = 0; k < 10; ++k)
            if (k == c.place) {
                EXPECT_EQ(f.names[static_cast<size_t>(k)], "New     ");
            }
        // Only the two tables changed: the count, the directory and the picture stay.
        ASSERT_EQ(after.size(), before.size());
        const size_t names = entry_offset(before, 1), values = entry_offset(before, 2);
        for (size_t i = 0; i < before.size(); ++i) {
            if ((i >= names && i < names + 120) || (i >= values && i < values + 20)) continue;
            ASSERT_EQ(after[i], before[i]) << i;
        }
        if (c.place < 0) {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(HighScores, TwoPersonsWithEqualScoresAreEnteredPlayerOneFirst) {
    // Both come to (50 + 1) * 10 * 2 = 1020. As an equal score goes below, entering player one
    // first puts Ada on top.
    finished(0, 2, 50, "Ada");
    finished(1, 2, 50, "Bob");
    std::vector<std::string> rows;
    const PlayerLog log = show("Space", &rows);
    const ScoreFile f = parse(file_bytes("QOB_ZANH.DB"));
    EXPECT_EQ(f.names[0], "Ada     ");
    EXPECT_EQ(f.names[1], "Bob     ");
    EXPECT_EQ(f.values[0], 1020);
    EXPECT_EQ(f.values[1], 1020);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], "Ada| 1020");
    EXPECT_EQ(rows[1], "Bob| 1020");
    EXPECT_EQ(rows[2], "|") << "empty places are not drawn";
}

TEST_F(HighScores, TheTableIsShownEvenWhenTheScoreIsTooLowToEnter) {
    std::vector<std::pair<std::string, uint16_t>> full;
    for (uint16_t k = 0; k < 10; ++k)
        full.push_back({"P" + std::to_string(k), static_cast<uint16_t>(9000 - k)});
    write_table(full);
    const std::string before = file_bytes("QOB_ZANH.DB");
    // This makes (5 + 1) * 10 = 60, far below the tenth score of 8991.
    finished(0, 1, 5);
    std::vector<std::string> rows;
    const PlayerLog log = show("Space", &rows);
    EXPECT_EQ(log.score_screens, 1);
    EXPECT_EQ(rows[9], "P9| 8991");
    EXPECT_EQ(file_bytes("QOB_ZANH.DB"), before);
}

TEST_F(HighScores, CClearsTheFileButNotTheScreen) {
    for (const char* key : {"c", "C"}) {
        SCOPED_TRACE(key);
        DataTest::TearDown();
        SetUp();
        write_table({{"Old", 700}});
        finished(0, 1, 99);
        // Saves Ada's 1000 above Old's 700 and then clears, so the file ends empty while the
        // screen keeps both rows.
        show(key);
        const ScoreFile f = parse(file_bytes("QOB_ZANH.DB"));
        EXPECT_EQ(f.values, std::vector<uint16_t>(10, 0));
        EXPECT_EQ(f.names, std::vector<std::string>(10, ""));
        // The screen still shows the table as it was.
        EXPECT_EQ(read_text(22, 120, 8, 2, false), "Ada");
        EXPECT_EQ(read_text(22, 128, 8, 2, false), "Old");
    }
    DataTest::TearDown();
    SetUp();
    write_table({{"Old", 700}});
    finished(0, 1, 99);
    // Another key leaves the table alone: Ada's (99 + 1) * 10 = 1000 is still first.
    show("x");
    EXPECT_EQ(parse(file_bytes("QOB_ZANH.DB")).values[0], 1000);
}

TEST_F(HighScores, LevelOneShowsNothingAndLeavesTheFileAlone) {
    const std::string before = file_bytes("QOB_ZANH.DB");
    // Level 0 with time left has no score at all, and then no table is shown; a score that is
    // merely too low still brings it up.
    finished(0, 0, 1);
    const PlayerLog log = show();
    EXPECT_EQ(log.score_screens, 0);
    EXPECT_EQ(file_bytes("QOB_ZANH.DB"), before);
}

TEST_F(HighScores, AComputerWinnersSpaceEndsTheTableByItself) {
    finished(0, 1, 40);
    // Sets up a computer's turn by hand: no person, Space (32) as the key it will press and 2000
    // polls before it does.
    game::human_turn() = 0;
    game::planned_key() = 32;
    game::pace() = 2000;
    int polls = 0;
    pc::machine().set_key_source([&](pc::Machine& m) {
        ++polls;
        // Offers c at each poll, as a person at the keyboard might; neither the wait of 2000 polls
        // nor the saved score, (40 + 1) * 10 = 410, may change.
        m.push_key(*host::stroke_for_token("c"));
    });
    game::show_scores();
    EXPECT_EQ(polls, 2000);
    EXPECT_EQ(parse(file_bytes("QOB_ZANH.DB")).values[0], 410) << "the table cannot be cleared";
}

TEST_F(HighScores, AMissingOrUnwritableFileIsSaidOnceAndTheGameGoesOn) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    };
    const Case cases[] = {
        {"missing", [](const std::string& f) { std::filesystem::remove(f); }},
        {"a folder in its place",
         [](const std::string& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directory(f);
         }},
        {"read-only",
         [](const std::string& f) { std::filesystem::permissions(f, std::filesystem::perms::owner_read); }},
        {"a named pipe in its place",
         [](const std::string& f) {
             std::filesystem::remove(f);
             // Opening a pipe for one direction waits for the other end, so a game that opened
             // this like a plain file could hang here.
             ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataTest::TearDown();
        SetUp();
        const std::string path = dir->file("QOB_ZANH.DB");
        c.spoil(path);
        const bool existed = std::filesystem::is_regular_file(path);
        const std::string before = existed ? file_bytes("QOB_ZANH.DB") : "";
        // Two players who both score mean two saves that cannot succeed, yet one line of message
        // is expected.
        finished(0, 1, 100, "Ada");
        finished(1, 1, 90, "Bob");
        // As a player runs the game: root would write the read-only file regardless.
        std::string error;
        ASSERT_TRUE(testing_support::give_to_nobody(dir->path(), error)) << error;
        // Runs in a child process so that the test itself keeps its user. Changes to the game
        // state stay in the child as well; what the test needs comes back as one string: score
        // screens, turns played and the message.
        const std::string report = testing_support::in_child([&] {
            if (!testing_support::become_ordinary_user())
                return std::string("could not become an ordinary user");
            testing::internal::CaptureStderr();
            const PlayerLog log = show();
            const std::string err = testing::internal::GetCapturedStderr();
            // The game goes on: the play-again screen comes next and "y" starts a new match.
            PlayerOptions opts;
            opts.typed = {"y"};
            TestPlayer again(opts);
            game::play_again();
            return std::to_string(log.score_screens) + " " + std::to_string(state().turns_played) + " " + err;
        });
        // %n is not counted in the result of 2; it sets read to where the message starts. A child
        // that could not change user returns words instead of numbers and fails here with its
        // report.
        int screens = -1, turns = -1, read = 0;
        ASSERT_EQ(std::sscanf(report.c_str(), "%d %d %n", &screens, &turns, &read), 2) << report;
        const std::string err = report.substr(static_cast<size_t>(read));
        EXPECT_EQ(screens, 0);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("QOB_ZANH.DB"), std::string::npos) << err;
        EXPECT_EQ(std::filesystem::is_regular_file(path), existed) << "no file is made";
        if (existed) {
            EXPECT_EQ(file_bytes("QOB_ZANH.DB"), before);
        }
        // show set the turns played to six, the total for two persons; 0 proves that play_again
        // began a new match.
        EXPECT_EQ(turns, 0);
    }
}

// The program dies (or the call fails) at each file service of the save and of the "c" that
// clears the table, in turn: the file then holds the old table, the saved one or the cleared
// one, each whole, and the rest of the file as it was.
TEST_F(HighScores, AKillOrAFaultAtAnyMomentOfASaveOrAClearLeavesATableWhole) {
    write_table({{"Old", 700}, {"Low", 100}});
    const std::string old_table = file_bytes("QOB_ZANH.DB");
    // Pat's (40 + 1) * 10 = 410 goes between 700 and 100. Old and Low were written by write_table
    // without padding; the game pads Pat to eight characters.
    const ScoreFile saved{{"Old", "Pat     ", "Low", "", "", "", "", "", "", ""},
                          {700, 410, 100, 0, 0, 0, 0, 0, 0, 0}};
    const ScoreFile cleared{std::vector<std::string>(10, ""), std::vector<uint16_t>(10, 0)};
    for (const pc::FileFate fate : {pc::FileFate::kill, pc::FileFate::fail}) {
        std::set<std::string> seen;
        // The number of file calls is not known beforehand: the loop moves the disturbance one
        // call on at each turn and ends with the first run that it no longer reaches.
        for (int at = 1;; ++at) {
            SCOPED_TRACE((fate == pc::FileFate::kill ? "killed at call " : "failing call ") +
                         std::to_string(at));
            DataTest::TearDown();
            SetUp();
            dir->write("QOB_ZANH.DB", old_table);
            finished(0, 1, 40, "Pat");
            int n = 0;
            // Set after SetUp, so the file calls of start-up are not counted. Counting from 1, it
            // gives the chosen fate to call number at and lets the others go on.
            pc::machine().set_file_watch(
                [&](pc::FileService) { return ++n == at ? fate : pc::FileFate::go; });
            testing::internal::CaptureStderr();
            show("c");
            const std::string err = testing::internal::GetCapturedStderr();
            const std::string now = file_bytes("QOB_ZANH.DB");
            const ScoreFile f = parse(now);
            // The old table is compared by its bytes, the other two by their rows; a file that
            // fits none of them is a mix.
            const std::string which = now == old_table                                         ? "old"
                                      : f.names == saved.names && f.values == saved.values     ? "saved"
                                      : f.names == cleared.names && f.values == cleared.values ? "cleared"
                                                                                               : "a mix";
            EXPECT_NE(which, "a mix") << testing::PrintToString(f.names) << testing::PrintToString(f.values);
            seen.insert(which);
            // Outside the two tables, nothing changed.
            ASSERT_EQ(now.size(), old_table.size());
            const size_t names = entry_offset(old_table, 1), values = entry_offset(old_table, 2);
            for (size_t i = 0; i < now.size(); ++i) {
                if ((i < names || i >= names + 120) && (i < values || i >= values + 20)) {
                    ASSERT_EQ(now[i], old_table[i]) << i;
                }
            }
            if (fate == pc::FileFate::fail) {
                EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
            }
            // Fewer calls than at: nothing was disturbed, so the table must have been cleared. If
            // a run makes 24 calls, this comes at 25. The check for more than 20 guards against a
            // watch that sees hardly any calls.
            if (n < at) {
                EXPECT_EQ(which, "cleared");
                EXPECT_GT(at, 20);
                break;
            }
        }
        // All three outcomes must have turned up, so the disturbances fell before the save took
        // hold as well as between save and clear; the last, undisturbed run is enough for the
        // cleared one.
        EXPECT_EQ(seen, (std::set<std::string>{"old", "saved", "cleared"}));
    }
}

// Two games end at the same moment: both wait for the lock that a third program holds, then
// take turns, and the table keeps both scores.
TEST_F(HighScores, TwoGamesSavingAtOnceKeepBothScores) {
    write_table({{"Old", 700}});
    const int held = ::open("QOB_ZANH.DB", O_RDWR);
    // The lock belongs to the open file, so it lasts until all copies of the descriptor are
    // closed, including those that the children get from fork.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::vector<pid_t> games;
    for (const auto& [name, left] : {std::pair<const char*, int16_t>{"Ann", 50}, {"Bob", 80}}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves by _exit, which skips gtest's reports and the destructors that are the
        // parent's business, and tells its result by the status: 0 if record_score returned 1.
        if (pid == 0) {
            ::close(held);  // the lock stays the third program's
            // The lock is held in real time: the host lets each try's time pass, as the
            // headless host does.
            testing_support::RealTimeLocks host;
            pc::machine().set_host(&host);
            finished(0, 1, left, name);
            ::_exit(game::record_score(0) == 1 ? 0 : 1);
        }
        games.push_back(pid);
    }
    // Time for both children to come to the lock. If one is late, the table must still come out
    // the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(held);
    for (const pid_t pid : games) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const ScoreFile f = parse(file_bytes("QOB_ZANH.DB"));
    EXPECT_EQ(f.names[0], "Bob     ");
    EXPECT_EQ(f.names[1], "Old");
    EXPECT_EQ(f.names[2], "Ann     ");
    EXPECT_EQ(f.values, (std::vector<uint16_t>{810, 700, 510, 0, 0, 0, 0, 0, 0, 0}));
}

// Another program never lets go of the lock: after the PC's patience the score is given up,
// the table is left as it was, and the message says how long the game waited.
TEST_F(HighScores, AScoreFileLockedForTooLongIsSaidAndLeftAsItWas) {
    write_table({{"Old", 700}});
    const std::string before = file_bytes("QOB_ZANH.DB");
    // A second open of the same file conflicts with this lock even inside one process, so no child
    // is needed here.
    const int held = ::open("QOB_ZANH.DB", O_RDWR);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    finished(0, 1, 40, "Pat");
    testing::internal::CaptureStderr();
    // The result is 0 although 410 would earn a place: a score that could not be written does not
    // count as recorded.
    EXPECT_EQ(game::record_score(0), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    ::close(held);
    EXPECT_NE(err.find("QOB_ZANH.DB in folder " + dir->path() +
                       ": another program kept the file locked for 10 seconds; the change is not written.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(file_bytes("QOB_ZANH.DB"), before);
}

TEST_F(HighScores, ALinkedScoreFileIsFollowedAndStaysALink) {
    std::filesystem::create_directory("kept");
    // The names are relative to the scratch folder, and the link's target is looked up from the
    // folder the link is in.
    std::filesystem::rename("QOB_ZANH.DB", "kept/QOB_ZANH.DB");
    std::filesystem::create_symlink("kept/QOB_ZANH.DB", "QOB_ZANH.DB");
    finished(0, 1, 40, "Pat");
    std::vector<std::string> rows;
    show("Space", &rows);
    // A save that put a new file in place of the old one would turn the link into a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink("QOB_ZANH.DB"));
    EXPECT_EQ(parse(file_bytes("kept/QOB_ZANH.DB")).values[0], 410);
    EXPECT_EQ(rows[0], "Pat|  410");
}

}  // namespace
}  // namespace game_test
