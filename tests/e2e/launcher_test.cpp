// The launcher in a temporary home: the player's folder, its files, and the exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/support/png_read.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::read_file_bytes;
using testing_support::run_program;
using testing_support::ScratchDir;

// The title ends at "P" (or Esc), the game at Esc; --until keeps a broken run from hanging.
const char* keys = "100 P\n60000 Esc\n";

testing_support::RunResult launch(const ScratchDir& home, const std::vector<std::string>& args) {
    return run_program(SNAPFIT_LAUNCHER, args, home.path(), {"HOME=" + home.path(), "XDG_DATA_HOME="});
}

TEST(Launcher, MakesTheFolderAndKeepsTheScoresAcrossRuns) {
    ScratchDir home;
    home.write("keys.txt", keys);
    const std::vector<std::string> args = {"--headless", "--keys", home.file("keys.txt"), "--until",
                                           "600000"};
    auto r = launch(home, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string folder = home.file(".local/share/snapfit");
    ASSERT_TRUE(std::filesystem::exists(folder + "/VAR_OZOR.DB"));
    ASSERT_TRUE(std::filesystem::exists(folder + "/QOB_ZANH.DB"));
    EXPECT_EQ(read_file_bytes(folder + "/VAR_OZOR.DB"), read_file_bytes(SNAPFIT_GAME_DATA));

    // A score the player has: its bytes must survive the next start. A damaged picture file
    // is replaced by the shipped one.
    std::string scores = read_file_bytes(folder + "/QOB_ZANH.DB");
    ASSERT_FALSE(scores.empty());
    scores.back() = static_cast<char>(scores.back() ^ 0x5A);
    home.write(".local/share/snapfit/QOB_ZANH.DB", scores);
    home.write(".local/share/snapfit/VAR_OZOR.DB", "damaged");
    r = launch(home, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file_bytes(folder + "/QOB_ZANH.DB"), scores);
    EXPECT_EQ(read_file_bytes(folder + "/VAR_OZOR.DB"), read_file_bytes(SNAPFIT_GAME_DATA));
}

TEST(Launcher, UsesXdgDataHomeWhenSet) {
    ScratchDir home;
    home.write("keys.txt", keys);
    const auto r =
        run_program(SNAPFIT_LAUNCHER, {"--headless", "--keys", home.file("keys.txt"), "--until", "600000"},
                    home.path(), {"HOME=" + home.path(), "XDG_DATA_HOME=" + home.file("xdg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(home.file("xdg/snapfit/QOB_ZANH.DB")));
    EXPECT_FALSE(std::filesystem::exists(home.file(".local/share/snapfit")));
}

TEST(Launcher, FileOptionsAreRelativeToWhereItWasStarted) {
    // The programs run in the player's folder; the files named here are in the caller's.
    ScratchDir home;
    home.write("keys.txt", keys);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--keys", "keys.txt", "--snap", "1000:shot.png"},
          std::vector<std::string>{"--keys=keys.txt", "--snap=1000:shot.png"}}) {
        std::filesystem::remove(home.file("shot.png"));
        std::vector<std::string> all = {"--headless", "--until", "600000"};
        all.insert(all.end(), args.begin(), args.end());
        const auto r = launch(home, all);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_TRUE(std::filesystem::exists(home.file("shot.png"))) << args[0];
        EXPECT_FALSE(std::filesystem::exists(home.file(".local/share/snapfit/shot.png"))) << args[0];
    }
}

TEST(Launcher, ExitStatusIsTheProgramsOwn) {
    ScratchDir home;
    // The title stopped by --until: status 3, and the game does not start after it.
    auto r = launch(home, {"--headless", "--until", "1000", "--snap", "1500:" + home.file("late.png")});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home.file("late.png")));
    // A bad option is the programs' own error.
    r = launch(home, {"--no-such-option"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--no-such-option"), std::string::npos) << r.err;
}

TEST(Launcher, InterruptedTitleEndsWithoutStartingTheGame) {
    ScratchDir home;
    // No keys: the title waits for ever (in virtual time) until Ctrl+C reaches it.
    const auto r = run_program(SNAPFIT_LAUNCHER, {"--headless"}, home.path(),
                               {"HOME=" + home.path(), "XDG_DATA_HOME="}, 500);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the game does not start"), std::string::npos) << r.err;
}

TEST(Launcher, SignalToTheLauncherAloneEndsTheTitle) {
    // As when a session ends or the launcher is killed: the signal goes to the launcher only, and
    // must be handed on to the title waiting at its menu. If it is not, the title runs on until
    // --until stops it, many seconds later.
    ScratchDir home;
    const std::string script =
        "\"$0\" --headless --until 1000000000 & p=$!\nsleep 0.3\nkill -TERM $p\nwait $p\n"
        "echo \"launcher status $?\"\n";
    const auto start = std::chrono::steady_clock::now();
    const auto r = run_program("/bin/sh", {"-c", script, SNAPFIT_LAUNCHER}, home.path(),
                               {"HOME=" + home.path(), "XDG_DATA_HOME="});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
        << "the title ran on after the launcher was signalled";
    EXPECT_NE(r.out.find("launcher status 0"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("the game does not start"), std::string::npos) << r.err;
}

TEST(Launcher, HelpAndVersion) {
    ScratchDir home;
    auto r = launch(home, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("snapfit"), std::string::npos);
    EXPECT_NE(r.out.find("--headless"), std::string::npos);
    r = launch(home, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("snapfit"), std::string::npos);
}

}  // namespace
