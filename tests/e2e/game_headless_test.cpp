// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The real game program in the headless host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"

namespace {

using testing_support::Image;
using testing_support::read_png;
using testing_support::run_program;
using testing_support::ScratchDir;

// A scratch folder holding the built VAR_OZOR.DB, as the launcher would set it up.
class GameDir : public ScratchDir {
  public:
    GameDir() { write("VAR_OZOR.DB", testing_support::read_file_bytes(SNAPFIT_GAME_DATA)); }
};

using testing_support::text_in;

TEST(GameHeadless, TextModeDuringCalibrationThenTheEntryScreen) {
    GameDir dir;
    const auto r = run_program(
        SNAPFIT_GAME_EXE, {"--headless", "--snap", "2000:a.png", "--snap", "6000:b.png", "--until", "7000"},
        dir.path());
    EXPECT_EQ(r.status, 3) << r.err;
    Image a, b;
    ASSERT_TRUE(read_png(dir.file("a.png"), a));
    ASSERT_TRUE(read_png(dir.file("b.png"), b));
    ASSERT_EQ(a.width, 320);
    ASSERT_EQ(a.height, 200);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 5) {
            ASSERT_EQ(a.pixel(x, y), 0x000000u);
        }
    // The entry screen on the blue background, its prompts in colour 3.
    EXPECT_EQ(b.pixel(0, 0), 0x0000AAu);
    EXPECT_EQ(b.pixel(319, 199), 0x0000AAu);
    const uint32_t ink = b.pixel(4 * 20, 41);  // the top bar of the first "T"
    EXPECT_NE(ink, 0x0000AAu);
    EXPECT_EQ(text_in(b, 20, 41, 20, ink), "Type Name For Player");
    EXPECT_EQ(text_in(b, 26, 65, 14, ink), "Name: >-------");
    EXPECT_EQ(text_in(b, 26, 80, 14, ink), "Name: --------");
    EXPECT_EQ(text_in(b, 21, 100, 19, ink), "C = Computer Player");
    EXPECT_EQ(text_in(b, 21, 126, 19, ink), "Level (1,2 or 3): -");
}

TEST(GameHeadless, SameInputsGiveIdenticalRuns) {
    GameDir one, two;
    const std::vector<std::string> args = {"--headless", "--snap",  "2000:a.png", "--snap",
                                           "6000:b.png", "--until", "7000"};
    ASSERT_EQ(run_program(SNAPFIT_GAME_EXE, args, one.path()).status, 3);
    ASSERT_EQ(run_program(SNAPFIT_GAME_EXE, args, two.path()).status, 3);
    for (const char* f : {"a.png", "b.png"}) {
        const std::string x = testing_support::read_file_bytes(one.file(f));
        EXPECT_FALSE(x.empty());
        EXPECT_EQ(x, testing_support::read_file_bytes(two.file(f))) << f;
    }
}

TEST(GameHeadless, EscEndsTheProgramWithStatusZero) {
    GameDir dir;
    dir.write("keys.txt", "6500 Esc\n");
    const auto r =
        run_program(SNAPFIT_GAME_EXE, {"--headless", "--keys", "keys.txt", "--until", "20000"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
}

// Every input from outside is checked: a bad one is one line on stderr and status 2, and an
// output that cannot be written is said, with a status other than 0.
TEST(GameHeadless, BadInputsAndUnwritableOutputsAreClearErrors) {
    GameDir dir;
    dir.write("bad.txt", "100 NoSuchKey\n");
    dir.write("esc.txt", "6500 Esc\n");
    dir.write("late.txt", "18446744073710 Esc\n");
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {"a key the script does not know", {"--keys", "bad.txt"}, 2, "line 1"},
        {"an unknown option", {"--frobnicate"}, 2, "--frobnicate"},
        {"an empty script name", {"--keys", ""}, 2, "--keys takes a file name, not ''"},
        {"a number after a space", {"--ticks", " 5"}, 2, "--ticks takes a whole number"},
        {"a switch with a value", {"--headless=1"}, 2, "--headless takes no value"},
        {"a missing script", {"--keys", "missing.txt"}, 2, "missing.txt"},
        {"a folder as the script", {"--keys", "."}, 2, "not a regular file"},
        {"a named pipe as the script", {"--keys", "pipe"}, 2, "not a regular file"},
        {"a device as the script", {"--keys", "/dev/null"}, 2, "not a regular file"},
        {"a time past 64 bits of nanoseconds", {"--until", "18446744073710"}, 2, "--until"},
        {"a snapshot past 64 bits of nanoseconds", {"--snap", "18446744073710:a.png"}, 2, "--snap"},
        {"a script time past 64 bits of nanoseconds", {"--keys", "late.txt"}, 2, "line 1"},
        {"the last time there is", {"--keys", "esc.txt", "--until", "18446744073709"}, 0, ""},
        {"a recording that cannot be written", {"--keys", "esc.txt", "--record", "/dev/full"}, 1, "--record"},
        {"a snapshot that cannot be written",
         {"--keys", "esc.txt", "--snap", "100:/dev/full"},
         1,
         "/dev/full"},
        {"a sound file that cannot be written", {"--keys", "esc.txt", "--wav", "/dev/full"}, 1, "--wav"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_program(SNAPFIT_GAME_EXE, args, dir.path());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        if (c.status == 2) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        }
    }
}

// A key pressed while the game is not reading the keyboard (here while the turn's panel types
// out) is dropped by the flush before the panel waits, as on the PC: at 18 s the panel still
// waits, as it does without that key.
TEST(GameHeadless, AKeyTypedBeforeAFlushIsDropped) {
    const std::string session = testing_support::read_file_bytes(SNAPFIT_LEVEL2_KEYS);
    // The player's first Space, which ends that panel, comes later.
    const size_t first_space = session.find(" Space\n");
    ASSERT_NE(first_space, std::string::npos);
    const size_t line = session.rfind('\n', first_space);
    ASSERT_GT(std::stoul(session.substr(line + 1)), 14000u);
    std::string extra = session;
    extra.insert(line, "\n14000 Space");
    GameDir dir;
    dir.write("plain.keys", session);
    dir.write("extra.keys", extra);
    for (const char* keys : {"plain", "extra"}) {
        const auto r = run_program(SNAPFIT_GAME_EXE,
                                   {"--headless", "--keys", std::string(keys) + ".keys", "--snap",
                                    std::string("18000:") + keys + ".png", "--until", "18001"},
                                   dir.path());
        EXPECT_EQ(r.status, 3) << keys << ": " << r.err;
    }
    const std::string plain = testing_support::read_file_bytes(dir.file("plain.png"));
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(testing_support::read_file_bytes(dir.file("extra.png")), plain);
}

// Key-script joy lines during a puzzle steer the piece, and a recording of the run replays to
// the same screens: the first piece's flight at level 1, the joystick switched on with F2, the
// stick pushed right for 0.6 s, against the same run with the stick at rest.
TEST(GameHeadless, JoyLinesSteerThePieceDuringPlayAndReplayExactly) {
    const std::string start =
        "ticks 1000000\n5025 P\n5087 a\n5149 t\n5211 Enter\n5273 Enter\n5335 1\n5397 Enter\n15624 Space\n"
        "15700 F2\n15800 joy 105 105 0 0\n";
    GameDir dir;
    dir.write("rest.keys", start);
    dir.write("right.keys", start + "16000 joy 250 105 0 0\n16600 joy 105 105 0 0\n");
    auto run = [&](const std::string& keys, const std::string& out, const std::string& record) {
        std::vector<std::string> args = {"--headless",
                                         "--keys",
                                         keys,
                                         "--snap",
                                         "15990:" + out + "-a.png",
                                         "--snap",
                                         "17000:" + out + "-b.png",
                                         "--until",
                                         "17001"};
        if (!record.empty()) args.insert(args.end(), {"--record", record});
        const auto r = run_program(SNAPFIT_GAME_EXE, args, dir.path());
        EXPECT_EQ(r.status, 3) << keys << ": " << r.err;
    };
    run("rest.keys", "rest", "");
    run("right.keys", "right", "right.rec");
    run("right.rec", "replay", "replay.rec");
    const auto bytes = [&](const std::string& f) { return testing_support::read_file_bytes(dir.file(f)); };
    ASSERT_FALSE(bytes("rest-b.png").empty());
    EXPECT_EQ(bytes("rest-a.png"), bytes("right-a.png")) << "the stick moved the piece before its time";
    EXPECT_NE(bytes("rest-b.png"), bytes("right-b.png")) << "the stick did not steer the piece";
    EXPECT_EQ(bytes("replay-b.png"), bytes("right-b.png"));
    EXPECT_EQ(bytes("replay.rec"), bytes("right.rec"));
    EXPECT_NE(bytes("right.rec").find(" joy 250 105 0 0\n"), std::string::npos);
}

TEST(GameHeadless, WithoutASoundDataFileTheGameSaysSoAndFails) {
    const std::string good = testing_support::read_file_bytes(SNAPFIT_GAME_DATA);
    // The end of entry 29, which the game loads at start-up: its offset and stored size from the
    // directory.
    auto word = [&](size_t at) {
        return static_cast<size_t>(static_cast<uint8_t>(good[at]) | static_cast<uint8_t>(good[at + 1]) << 8);
    };
    const size_t dir29 = 2 + 29 * 8;
    const size_t end29 = (word(dir29 + 4) | word(dir29 + 6) << 16) + word(dir29 + 2);
    ASSERT_LE(end29, good.size());
    const struct {
        const char* what;
        bool present;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"no file", false, "", "missing"},
        {"cut inside the directory", true, good.substr(0, 100), "shorter than its directory"},
        {"cut inside entry 29", true, good.substr(0, end29 - 1), "shorter than its directory"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        if (c.present) dir.write("VAR_OZOR.DB", c.bytes);
        const auto r = run_program(SNAPFIT_GAME_EXE, {"--headless", "--until", "20000"}, dir.path());
        EXPECT_EQ(r.status, 4) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("VAR_OZOR.DB"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(dir.path()), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    }
}

// A named pipe or a folder in place of the data file would block or mislead a plain open: it
// is refused at once with the data file's message.
TEST(GameHeadless, APipeOrAFolderInPlaceOfTheDataFileIsRefusedAtOnce) {
    for (const char* what : {"pipe", "folder"}) {
        ScratchDir dir;
        const std::string path = dir.file("VAR_OZOR.DB");
        if (std::string(what) == "pipe")
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        const auto r = run_program(SNAPFIT_GAME_EXE, {"--headless", "--until", "20000"}, dir.path());
        EXPECT_EQ(r.status, 4) << what << ": " << r.err;
        EXPECT_NE(r.err.find("VAR_OZOR.DB"), std::string::npos) << what << ": " << r.err;
        EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << what << ": " << r.err;
    }
}

// The headless game runs far ahead of real time, but another program holds the score file's
// lock in real time: the game waits it out (a moment here, within the 10 s of patience), the
// score is recorded, and the rest of the script plays as without the wait.
TEST(GameHeadless, AScoreLockHeldForAMomentIsWaitedOutInRealTime) {
    GameDir dir;
    dir.write("QOB_ZANH.DB", testing_support::read_file_bytes(SNAPFIT_SCORE_FILE));
    const int held = ::open(dir.file("QOB_ZANH.DB").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::thread let_go([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::close(held);
    });
    const auto r = run_program(SNAPFIT_GAME_EXE, {"--headless", "--keys", SNAPFIT_LEVEL2_KEYS}, dir.path());
    let_go.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string table = testing_support::read_file_bytes(dir.file("QOB_ZANH.DB"));
    EXPECT_NE(table.find("Pat"), std::string::npos) << "the score was not recorded";
    GameDir free;
    free.write("QOB_ZANH.DB", testing_support::read_file_bytes(SNAPFIT_SCORE_FILE));
    ASSERT_EQ(
        run_program(SNAPFIT_GAME_EXE, {"--headless", "--keys", SNAPFIT_LEVEL2_KEYS}, free.path()).status, 0);
    EXPECT_EQ(testing_support::read_file_bytes(free.file("QOB_ZANH.DB")), table);
}

TEST(GameHeadless, HelpAndVersion) {
    GameDir dir;
    auto r = run_program(SNAPFIT_GAME_EXE, {"--help"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--headless"), std::string::npos);
    r = run_program(SNAPFIT_GAME_EXE, {"--version"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("game"), std::string::npos);
}

}  // namespace
