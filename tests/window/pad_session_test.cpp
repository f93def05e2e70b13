// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A whole session with a pad and no keyboard, in the window host: SDL's virtual game controller
// goes from the title's menu through "p", a name typed on the on-screen keyboard and level 2
// (level 1 keeps no scores), plays the match with the stick and A, the flip zones included, goes on from the
// score table, answers "n" to play again, and ends with the on-screen keyboard's Esc at the next entry. No
// keyboard event comes at all. The host runs on SDL's dummy video driver and a simulated clock; the session
// is the launcher's own. Its recording replays headless, through snapfit, to the same last screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entry/session.h"
#include "hosts/core/host_common.h"
#include "hosts/core/host_timings.h"
#include "hosts/window/window_host.h"
#include "pc/cga_colours.h"
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/window/pad_player.h"
#include "tests/window/simulated_clock.h"

namespace {

using window_test::PadPlayer;

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The window host running the session's programs one after another, with the pad player at
// every keyboard read.
class PadRunner final : public host::ProgramRunner {
  public:
    PadRunner(host::WindowHost& host, PadPlayer& player) : host_(host), player_(player) {}
    host::ProgramEnd run_program(const host::ProgramInfo& info) override {
        player_.set_program(info.name);
        programs_.emplace_back(info.name);
        running_ = this;
        running_program_ = &info;
        return host_.run_program(host::ProgramInfo{info.name, &played_by_pad, info.quit});
    }
    const std::vector<std::string>& programs() const { return programs_; }
    // The screen at the last keyboard read, and its session time.
    const std::array<uint8_t, 320 * 200 * 3>& last_screen() const { return last_screen_; }
    uint64_t last_ms() const { return last_ms_; }

  private:
    // The program, with the pad player at its keyboard reads.
    static void played_by_pad() {
        PadRunner* self = running_;
        pc::machine().set_key_source([self](pc::Machine& m) {
            self->player_.read(m);
            pc::render_rgb(m, self->last_screen_);
            self->last_ms_ = self->host_.session().session_ns(m) / host::ns_per_ms;
        });
        running_program_->entry();
    }
    // The runner and the program that run now, for played_by_pad.
    static inline PadRunner* running_ = nullptr;
    static inline const host::ProgramInfo* running_program_ = nullptr;

    host::WindowHost& host_;
    PadPlayer& player_;
    std::vector<std::string> programs_;
    std::array<uint8_t, 320 * 200 * 3> last_screen_{};
    uint64_t last_ms_ = 0;
};

TEST(PadSession, FromTheMenuToTheScoreTableAndBackToTheEntryWithAPadAlone) {
    testing_support::ScratchDir dir;
    std::filesystem::create_directories(dir.file("play"));
    for (const char* f : {"VAR_OZOR.DB", "QOB_ZANH.DB"})
        std::filesystem::copy_file(std::string(SNAPFIT_DATA_DIR) + "/" + f, dir.file("play/") + f);
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.file("play"));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy video driver's window never has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    int status = -1;
    window_test::PadLog log;
    bool typed_all = false;
    std::vector<std::string> programs;
    std::array<uint8_t, 320 * 200 * 3> last_screen{};
    uint64_t last_ms = 0;
    {
        window_tests::SimulatedClock clock;
        host::HostOptions opts;
        opts.scale = 1;
        opts.record_file = dir.file("pad.txt");
        opts.no_pause = true;
        opts.ticks = 4242;
        opts.until_ms = 600000;  // a stuck session stops, and fails, after ten minutes of its time
        setenv("SNAPFIT_RENDERER", "software", 1);
        host::WindowHost host(opts, "snapfit", clock);
        std::string error;
        ASSERT_TRUE(host.open(entry::title_program(), error)) << error;
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr);
        PadPlayer player(pad, host.onscreen_keyboard(),
                         {"p", "a", "b", "c", "Start", "Start", "2", "Start", "n", "esc"});
        PadRunner runner(host, player);
        status = entry::run_session(runner, false);
        EXPECT_EQ(host.finish(0), 0);
        log = player.log();
        typed_all = player.typed_all();
        programs = runner.programs();
        last_screen = runner.last_screen();
        last_ms = runner.last_ms();
        SDL_JoystickClose(pad);
    }
    SDL_Quit();
    std::filesystem::current_path(was);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(typed_all);
    EXPECT_EQ(programs, (std::vector<std::string>{"title", "game", "game"}));
    EXPECT_EQ(log.drops, 9);  // three puzzles of three pieces, each dropped where it fits
    EXPECT_GT(log.stick_moves, 0);
    EXPECT_GT(log.flips, 0);
    // From the title's menu to the first falling piece: A on "p"; a, right, b, right, c with A,
    // Start; Start for no second player; right, A for "2", Start; Start (the joystick on), then A
    // on each of the two messages before the turn. Level 1, whose "1" is highlighted at once,
    // takes one press fewer.
    EXPECT_EQ(log.presses_to_first_piece, 14) << [&] {
        std::string s;
        for (const std::string& p : log.presses_by_name) s += p + " ";
        return s;
    }();  // level 2: pieces come turned, and are turned back in the flip zones
    // The score, under the name typed, is in the player's table.
    EXPECT_NE(read_file(dir.file("play/QOB_ZANH.DB")).find("abc"), std::string::npos);

    // Every key came from the pad: the keys the on-screen keyboard typed and Start's F2.
    const std::string recorded = read_file(dir.file("pad.txt"));
    std::istringstream lines(recorded);
    std::string line;
    std::vector<std::string> keys;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string time, word;
        if (words >> time >> word && std::isdigit(static_cast<unsigned char>(time[0])) != 0 && word != "joy")
            keys.push_back(word);
    }
    const std::vector<std::string> entry = {"p", "a", "b", "c", "Enter", "Enter", "2", "Enter"};
    ASSERT_GE(keys.size(), entry.size() + 2) << recorded;
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 8), entry) << recorded;
    EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()), (std::vector<std::string>{"n", "Esc"}));
    for (size_t i = entry.size(); i + 2 < keys.size(); ++i) EXPECT_EQ(keys[i], "F2") << recorded;

    // The replay, headless through snapfit on a scratch copy of fresh scores.
    std::filesystem::create_directories(dir.file("home"));
    const auto replay =
        testing_support::run_program(SNAPFIT_EXE,
                                     {"--headless", "--keys", dir.file("pad.txt"), "--snap",
                                      std::to_string(last_ms) + ":" + dir.file("end.png")},
                                     dir.path(), {"HOME=" + dir.file("home"), "XDG_DATA_HOME="});
    EXPECT_EQ(replay.status, 0) << replay.err;
    testing_support::Image end;
    ASSERT_TRUE(testing_support::read_png(dir.file("end.png"), end));
    ASSERT_EQ(end.rgb.size(), last_screen.size());
    EXPECT_TRUE(std::equal(last_screen.begin(), last_screen.end(), end.rgb.begin()))
        << "the replay ends on another screen than the window's";
}

}  // namespace
