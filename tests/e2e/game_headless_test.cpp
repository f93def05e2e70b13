// The real game program in the headless host.
#include <gtest/gtest.h>

#include "tests/support/png_read.h"
#include "tests/support/run_program.h"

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

TEST(GameHeadless, TextModeDuringCalibrationThenBlueGraphicsScreen) {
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
    EXPECT_EQ(b.pixel(0, 0), 0x0000AAu);
    EXPECT_EQ(b.pixel(319, 199), 0x0000AAu);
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

TEST(GameHeadless, BadOptionsAndScriptsAreClearErrors) {
    GameDir dir;
    dir.write("bad.txt", "100 NoSuchKey\n");
    auto r = run_program(SNAPFIT_GAME_EXE, {"--headless", "--keys", "bad.txt"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
    r = run_program(SNAPFIT_GAME_EXE, {"--frobnicate"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--frobnicate"), std::string::npos);
    r = run_program(SNAPFIT_GAME_EXE, {"--headless", "--keys", "missing.txt"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.txt"), std::string::npos);
}

TEST(GameHeadless, WithoutItsDataFileTheGameSaysSoAndFails) {
    ScratchDir dir;
    const auto r = run_program(SNAPFIT_GAME_EXE, {"--headless", "--until", "20000"}, dir.path());
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("VAR_OZOR.DB"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.path()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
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
