// The real game program in the headless host.
#include <gtest/gtest.h>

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
