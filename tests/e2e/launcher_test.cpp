// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// snapfit, the launcher, in a temporary home: the session's flow from the screens it shows, the
// player's folder and its files, replays on a scratch copy of the scores, and the exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"

namespace {

using testing_support::Image;
using testing_support::read_file_bytes;
using testing_support::read_png;
using testing_support::run_program;
using testing_support::ScratchDir;
using testing_support::text_in;

// The session time at which the title's menu reads its first key, from a recording: the title's
// length is its own business, so the cases below count from there. The game it starts shows its
// entry after its calibration, about 5 s later. A probe that finds nothing throws: every case
// would count from a wrong time.
int menu_ms();
int entry_ms() {
    return menu_ms() + 7000;
}

// The title ends at "P", the game at Esc; --until keeps a broken run from hanging.
const char* keys = "100 P\n70000 Esc\n";

testing_support::RunResult launch(const ScratchDir& home, const std::vector<std::string>& args) {
    return run_program(SNAPFIT_LAUNCHER, args, home.path(), {"HOME=" + home.path(), "XDG_DATA_HOME="});
}

// The time of the first line of a key script that names key, which must be there.
int time_of_key(const std::string& script, const std::string& key, const std::string& what) {
    const size_t at = script.find(" " + key + "\n");
    if (at == std::string::npos) throw std::runtime_error(what + ": no \"" + key + "\" in:\n" + script);
    const size_t start = script.rfind('\n', at);
    return std::stoi(script.substr(start == std::string::npos ? 0 : start + 1));
}

int menu_ms() {
    static const int ms = [] {
        ScratchDir home;
        home.write("keys.txt", "100 P\n");
        const auto r =
            run_program(SNAPFIT_LAUNCHER,
                        {"--headless", "--keys", "keys.txt", "--record", "rec.txt", "--until", "120000"},
                        home.path(), {"HOME=" + home.path(), "XDG_DATA_HOME="});
        if (r.status != 3) throw std::runtime_error("the title's menu was not found: snapfit said " + r.err);
        return time_of_key(read_file_bytes(home.file("rec.txt")), "P", "the title's menu was not found");
    }();
    return ms;
}

// The time of the "n" that ends Pat's match on the play-again screen, in a script.
int no_ms(const std::string& script) {
    return time_of_key(read_file_bytes(script), "n", script);
}

std::string folder_of(const ScratchDir& home) {
    return home.file(".local/share/snapfit");
}

// Whether a snapshot shows the game's name entry.
bool shows_entry(const std::string& png) {
    Image img;
    if (!read_png(png, img)) return false;
    const uint32_t ink = img.pixel(4 * 20, 41);  // the top bar of the first "T"
    return img.pixel(0, 0) == 0x0000AAu && text_in(img, 20, 41, 20, ink) == "Type Name For Player" &&
           text_in(img, 26, 65, 14, ink) == "Name: >-------";
}

TEST(Launcher, SessionFlow) {
    enum class Screen { entry, not_entry, title_alone, not_taken };
    const struct {
        const char* what;
        std::string keys;
        int until_ms;
        int expect_status;
        // Snapshots and what each must show.
        std::vector<std::pair<int, Screen>> snaps;
        bool skip_title = false;
    } cases[] = {
        {"P brings the game's entry", "100 P\n", entry_ms() + 1000, 3, {{entry_ms(), Screen::entry}}},
        {"--until in the title gives 3, and the game never starts",
         "",
         1000,
         3,
         {{entry_ms(), Screen::not_taken}}},
        // A key typed during the animations waits for the menu, which reads it.
        {"Esc during the title's animation", "5000 Esc\n", 200000, 0, {{entry_ms(), Screen::not_taken}}},
        {"Esc at the menu",
         std::to_string(menu_ms() + 1000) + " Esc\n",
         200000,
         0,
         {{menu_ms() + 500, Screen::title_alone}, {entry_ms(), Screen::not_taken}}},
        {"Esc on a page",
         "100 I\n" + std::to_string(menu_ms() + 1000) + " Esc\n",
         200000,
         0,
         {{menu_ms() + 500, Screen::title_alone}, {entry_ms(), Screen::not_taken}}},
        {"Esc in the game",
         "100 P\n" + std::to_string(entry_ms() + 1000) + " Esc\n",
         200000,
         0,
         {{entry_ms(), Screen::entry}, {entry_ms() + 5000, Screen::not_taken}}},
        // The computer plays its three level-1 puzzles; the match ends without the play-again
        // screen, and the game starts again at its entry, where the script's Esc ends it.
        {"after a lone C match at level 1",
         "6000 C\n6100 Enter\n6200 Enter\n6300 1\n6400 Enter\n155000 Esc\n",
         160000,
         0,
         {{120000, Screen::not_entry}, {150000, Screen::entry}},
         true},
        // With the script used up there, nobody is at that entry: the session ends with 0.
        {"a script used up when the entry comes back",
         "6000 C\n6100 Enter\n6200 Enter\n6300 1\n6400 Enter\n",
         300000,
         0,
         {{120000, Screen::not_entry}, {150000, Screen::not_taken}},
         true},
        // The game's own script: Pat's level-2 match, then "n" at 69.9 s, its last key.
        {"after n following a person's match, the script used up",
         "",
         300000,
         0,
         {{60000, Screen::not_entry}, {78000, Screen::not_taken}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir home;
        home.write("keys.txt",
                   c.keys.empty() && c.skip_title ? read_file_bytes(SNAPFIT_LEVEL2_GAME) : c.keys);
        std::vector<std::string> args = {"--headless", "--keys", "keys.txt", "--until",
                                         std::to_string(c.until_ms)};
        if (c.skip_title) args.push_back("--skip-title");
        for (const auto& [ms, screen] : c.snaps)
            args.insert(args.end(), {"--snap", std::to_string(ms) + ":" + std::to_string(ms) + ".png"});
        const auto r = launch(home, args);
        EXPECT_EQ(r.status, c.expect_status) << r.err;
        for (const auto& [ms, screen] : c.snaps) {
            const std::string png = home.file(std::to_string(ms) + ".png");
            switch (screen) {
                case Screen::entry:
                    EXPECT_TRUE(shows_entry(png)) << ms;
                    break;
                case Screen::not_entry:
                    EXPECT_TRUE(std::filesystem::exists(png)) << ms;
                    EXPECT_FALSE(shows_entry(png)) << ms;
                    break;
                case Screen::not_taken:
                    // The session had ended: no game was there to show.
                    EXPECT_FALSE(std::filesystem::exists(png)) << ms;
                    EXPECT_NE(
                        r.err.find("snapshot at " + std::to_string(ms) + " ms not taken: the session ended"),
                        std::string::npos)
                        << r.err;
                    break;
                case Screen::title_alone: {
                    // The session's first program is the title itself, on the same time base.
                    home.write("VAR_OZOR.DB", read_file_bytes(SNAPFIT_GAME_DATA));
                    const auto alone = run_program(SNAPFIT_TITLE_EXE,
                                                   {"--headless", "--keys", "keys.txt", "--until", "60000",
                                                    "--snap", std::to_string(ms) + ":alone.png"},
                                                   home.path());
                    EXPECT_EQ(alone.status, 0) << alone.err;
                    const std::string shot = read_file_bytes(png);
                    EXPECT_FALSE(shot.empty()) << ms;
                    EXPECT_EQ(shot, read_file_bytes(home.file("alone.png"))) << ms;
                    break;
                }
            }
        }
    }
}

TEST(Launcher, AfterNoOnThePlayAgainScreenTheEntryComesBack) {
    // The whole level-2 session of the docs: Pat's match, "n", the entry again, then Esc.
    ScratchDir home;
    const int no = no_ms(SNAPFIT_LEVEL2_SESSION);
    const auto r = launch(
        home, {"--headless", "--keys", SNAPFIT_LEVEL2_SESSION, "--until", "300000", "--snap",
               std::to_string(no - 5000) + ":table.png", "--snap", std::to_string(no + 7000) + ":entry.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The script follows the title's length; a title that plays longer or shorter needs it
    // remade.
    const char* remake = "if the title's length changed, run scripts/regen-docs";
    EXPECT_FALSE(shows_entry(home.file("table.png"))) << remake;
    EXPECT_TRUE(shows_entry(home.file("entry.png"))) << remake;
}

// Keys typed ahead in the title, after its "P", are still in the keyboard's buffer when the game
// starts, as on a PC that runs the title and then the game: the first name field holds them.
TEST(Launcher, TheTypeAheadCarriesFromTheTitleToTheGame) {
    ScratchDir home;
    home.write("keys.txt", "100 P\n100 a\n100 b\n");
    const int entry = entry_ms();
    const auto r = launch(home, {"--headless", "--keys", "keys.txt", "--until", std::to_string(entry + 1000),
                                 "--snap", std::to_string(entry) + ":entry.png"});
    EXPECT_EQ(r.status, 3) << r.err;
    Image img;
    ASSERT_TRUE(read_png(home.file("entry.png"), img));
    const uint32_t ink = img.pixel(4 * 20, 41);
    EXPECT_EQ(text_in(img, 26, 65, 14, ink), "Name: ab------");
}

// A quit line (what the window records for Esc or a close) ends the session where the program
// next waits, here in the title's animation, which reads no key; the replay's recording is the
// script's own.
TEST(Launcher, AQuitLineEndsTheSessionAtOnceAndReplaysToTheSameEnd) {
    ScratchDir home;
    home.write("keys.txt", "5000 quit\n");
    const auto r = launch(home, {"--headless", "--keys", "keys.txt", "--record", "rec.txt", "--until",
                                 "60000", "--snap", "59000:late.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    const size_t at = r.err.find("the session ended at ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const int end = std::stoi(r.err.substr(at + 21));
    EXPECT_GE(end, 5000);
    EXPECT_LT(end, 6000);  // the quit routine's own steps, not the 30 s to the menu
    const std::string rec = read_file_bytes(home.file("rec.txt"));
    EXPECT_NE(rec.find(" quit\n"), std::string::npos) << rec;
    const auto again =
        launch(home, {"--headless", "--keys", "rec.txt", "--record", "rec2.txt", "--until", "60000"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read_file_bytes(home.file("rec2.txt")), rec);
}

TEST(Launcher, AReplayLeavesTheScoresAsTheyWere) {
    ScratchDir home;
    // A first start makes the folder and a fresh table.
    ASSERT_EQ(launch(home, {"--headless", "--until", "10"}).status, 3);
    const std::string scores = folder_of(home) + "/QOB_ZANH.DB";
    const std::string before = read_file_bytes(scores);
    ASSERT_FALSE(before.empty());
    // Pat's match scores 3230, which the session's game writes into the table it plays on.
    const auto r = launch(home, {"--headless", "--keys", SNAPFIT_LEVEL2_SESSION, "--until", "300000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file_bytes(scores), before) << "the replay changed the player's score table";
    size_t said = 0;
    for (size_t at = r.err.find("scratch copy"); at != std::string::npos;
         at = r.err.find("scratch copy", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << r.err;
    // Nothing of the scratch copy is left behind.
    EXPECT_EQ(r.err.find("QOB_ZANH.DB in"), std::string::npos) << r.err;
}

TEST(Launcher, MakesTheFolderAndKeepsTheScoresAcrossRuns) {
    ScratchDir home;
    home.write("keys.txt", keys);
    const std::vector<std::string> args = {"--headless",
                                           "--keys",
                                           "keys.txt",
                                           "--until",
                                           "600000",
                                           "--snap",
                                           std::to_string(entry_ms()) + ":entry.png"};
    auto r = launch(home, args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the game shows this: the session went on past the title.
    EXPECT_TRUE(shows_entry(home.file("entry.png")));
    // The pictures are read where they are installed; only the scores are the player's.
    const std::string folder = folder_of(home);
    ASSERT_TRUE(std::filesystem::exists(folder + "/QOB_ZANH.DB"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/VAR_OZOR.DB"));

    // A score the player has: its bytes must survive the next start. A damaged copy of the
    // pictures, as an earlier launcher kept there, is not read, and goes.
    std::string scores = read_file_bytes(folder + "/QOB_ZANH.DB");
    ASSERT_FALSE(scores.empty());
    scores.back() = static_cast<char>(scores.back() ^ 0x5A);
    home.write(".local/share/snapfit/QOB_ZANH.DB", scores);
    home.write(".local/share/snapfit/VAR_OZOR.DB", "damaged");
    std::filesystem::remove(home.file("entry.png"));
    r = launch(home, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_entry(home.file("entry.png")));
    EXPECT_EQ(read_file_bytes(folder + "/QOB_ZANH.DB"), scores);
    EXPECT_FALSE(std::filesystem::exists(folder + "/VAR_OZOR.DB"));
}

TEST(Launcher, UsesXdgDataHomeWhenSetAndAbsolute) {
    const struct {
        const char* what;
        std::string xdg;  // relative to the home when it does not start with "/"
        const char* folder;
    } cases[] = {
        {"absolute", "/xdg", "xdg/snapfit"},
        {"relative: ignored", "xdg", ".local/share/snapfit"},
    };
    for (const auto& c : cases) {
        ScratchDir home;
        const std::string xdg = c.xdg[0] == '/' ? home.path() + c.xdg : c.xdg;
        const auto r = run_program(SNAPFIT_LAUNCHER, {"--headless", "--until", "10"}, home.path(),
                                   {"HOME=" + home.path(), "XDG_DATA_HOME=" + xdg});
        EXPECT_EQ(r.status, 3) << c.what << ": " << r.err;
        EXPECT_TRUE(std::filesystem::exists(home.file(c.folder) + "/QOB_ZANH.DB")) << c.what;
    }
}

TEST(Launcher, FileOptionsAreRelativeToWhereItWasStarted) {
    // The session plays in the player's folder; the files named here are in the caller's.
    ScratchDir home;
    home.write("keys.txt", keys);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--keys", "keys.txt", "--snap", "1000:shot.png", "--record", "rec.txt"},
          std::vector<std::string>{"--keys=keys.txt", "--snap=1000:shot.png", "--record=rec.txt"}}) {
        std::filesystem::remove(home.file("shot.png"));
        std::filesystem::remove(home.file("rec.txt"));
        std::vector<std::string> all = {"--headless", "--until", "600000"};
        all.insert(all.end(), args.begin(), args.end());
        const auto r = launch(home, all);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_TRUE(std::filesystem::exists(home.file("shot.png"))) << args[0];
        EXPECT_TRUE(std::filesystem::exists(home.file("rec.txt"))) << args[0];
        EXPECT_FALSE(std::filesystem::exists(folder_of(home) + "/shot.png")) << args[0];
    }
}

TEST(Launcher, ARecordedSessionReplaysToTheSameEnd) {
    // --record writes the whole session in session time: the title's key and the game's.
    ScratchDir home;
    home.write("keys.txt", "100 P\n43000 C\n43100 Enter\n43200 Enter\n43300 2\n43400 Enter\n90000 Esc\n");
    auto r =
        launch(home, {"--headless", "--keys", "keys.txt", "--record", "rec.txt", "--snap", "89000:a.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = launch(home, {"--headless", "--keys", "rec.txt", "--record", "rec2.txt", "--snap", "89000:b.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file_bytes(home.file("rec.txt")), read_file_bytes(home.file("rec2.txt")));
    EXPECT_EQ(read_file_bytes(home.file("a.png")), read_file_bytes(home.file("b.png")));
    EXPECT_NE(read_file_bytes(home.file("rec.txt")).find(std::to_string(menu_ms()) + " P\n"),
              std::string::npos);
}

TEST(Launcher, ErrorsNameTheLauncher) {
    ScratchDir home;
    auto r = launch(home, {"--no-such-option"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("snapfit: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--no-such-option"), std::string::npos) << r.err;
    // A script that cannot be read is the one thing said: nothing is set up for its replay.
    r = launch(home, {"--headless", "--keys", "missing.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "snapfit: cannot read key script '" + home.file("missing.txt") +
                         "': No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(folder_of(home)));
}

TEST(Launcher, InterruptedSessionEndsWithZero) {
    ScratchDir home;
    // No keys: the title waits at its menu for ever (in virtual time) until Ctrl+C reaches it.
    const auto start = std::chrono::steady_clock::now();
    const auto r = run_program(SNAPFIT_LAUNCHER, {"--headless", "--until", "1000000000"}, home.path(),
                               {"HOME=" + home.path(), "XDG_DATA_HOME="}, 500);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Launcher, SeveralStartingTogetherAllPlay) {
    // Launchers started at once on a fresh folder: none fails, and the folder ends with a score
    // table and no copy of the data file.
    for (int round = 0; round < 5; ++round) {
        ScratchDir home;
        const std::string script =
            "pids=; for i in 1 2 3 4 5 6; do \"$0\" --headless --until 10 & pids=\"$pids $!\"; done\n"
            "fails=0; for p in $pids; do wait $p; [ $? -eq 3 ] || fails=$((fails+1)); done\n"
            "echo \"fails $fails\"\n";
        const auto r = run_program("/bin/bash", {"-c", script, SNAPFIT_LAUNCHER}, home.path(),
                                   {"HOME=" + home.path(), "XDG_DATA_HOME="});
        EXPECT_NE(r.out.find("fails 0"), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder_of(home) + "/VAR_OZOR.DB"));
        EXPECT_FALSE(read_file_bytes(folder_of(home) + "/QOB_ZANH.DB").empty());
    }
}

TEST(Launcher, HelpAndVersion) {
    ScratchDir home;
    auto r = launch(home, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("snapfit"), std::string::npos);
    EXPECT_NE(r.out.find("--skip-title"), std::string::npos);
    EXPECT_NE(r.out.find("--real-start"), std::string::npos);
    r = launch(home, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("snapfit", 0), 0u) << r.out;
}

TEST(Launcher, SkipTitleStartsWithTheGameAndTakesAGameScriptUnchanged) {
    // The game's own script, run by the game alone and through snapfit --skip-title, ends on the
    // same screen.
    ScratchDir home;
    const int no = no_ms(SNAPFIT_LEVEL2_GAME);
    const std::vector<std::string> tail = {"--headless",
                                           "--keys",
                                           SNAPFIT_LEVEL2_GAME,
                                           "--until",
                                           std::to_string(no + 1000),
                                           "--snap",
                                           std::to_string(no - 1000) + ":x.png"};
    std::vector<std::string> args = {"--skip-title"};
    args.insert(args.end(), tail.begin(), tail.end());
    // The script ends at the "n": the session ends there too, its script used up.
    auto r = launch(home, args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::filesystem::rename(home.file("x.png"), home.file("session.png"));
    home.write("VAR_OZOR.DB", read_file_bytes(SNAPFIT_GAME_DATA));
    home.write("QOB_ZANH.DB", read_file_bytes(folder_of(home) + "/QOB_ZANH.DB"));
    r = run_program(SNAPFIT_GAME_EXE, tail, home.path());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string alone = read_file_bytes(home.file("x.png"));
    EXPECT_FALSE(alone.empty());
    EXPECT_EQ(read_file_bytes(home.file("session.png")), alone);
    // The standalone programs do not take it.
    r = run_program(SNAPFIT_GAME_EXE, {"--skip-title"}, home.path());
    EXPECT_EQ(r.status, 2);
}

}  // namespace
