// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Playing in the window: the real window host and the real programs on SDL's dummy video, with a
// simulated clock. A virtual pad steers a piece: pushed while the game polls the keys, the
// change reaches the program within a pump and a millisecond, and the window's recording replays
// headless to the very same screen. Esc ends the session at once, and replays to the same end.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/game.h"
#include "hosts/headless/headless_host.h"
#include "hosts/window/window_host.h"
#include "pc/cga_colours.h"
#include "tests/window/dummy_window.h"
#include "tests/window/simulated_clock.h"
#include "title/title.h"

namespace {

constexpr uint64_t ms = 1000000;

using window_tests::SimulatedClock;

// A level-1 game for "Pat" up to the first piece's flight, then the joystick switched on (F2).
constexpr char script_text[] =
    "ticks 1000000\n5025 P\n5087 a\n5149 t\n5211 Enter\n5273 Enter\n5335 1\n5397 Enter\n15624 Space\n"
    "15700 F2\n";
constexpr uint64_t push_ms = 16000;
constexpr uint64_t release_ms = 16600;
constexpr uint64_t until_ms = 17100;

const host::ProgramInfo game_info{"game", &game::start_game, &game::quit_game};

// The player's hand: the stick right at push_ms, back at release_ms, whatever the game does.
SDL_Joystick* hand_pad = nullptr;
void game_in_hand() {
    pc::machine().set_key_source([](pc::Machine& m) {
        const uint64_t now = m.now_ns();
        const bool pushed = now >= push_ms * ms && now < release_ms * ms;
        SDL_JoystickSetVirtualAxis(hand_pad, SDL_CONTROLLER_AXIS_LEFTX, pushed ? 32767 : 0);
    });
    game::start_game();
}
const host::ProgramInfo game_in_hand_info{"game", &game_in_hand, &game::quit_game};

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WindowPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        opts = window_tests::dummy_window_options();
        // The dummy window never has the focus, without which SDL drops a pad's changes.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // Up before the window host, which takes it up again, so that a pad can be attached first.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        dir = std::filesystem::temp_directory_path() / ("snapfit-stick-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* f : {"VAR_OZOR.DB", "QOB_ZANH.DB"})
            std::filesystem::copy_file(std::filesystem::path(SNAPFIT_DATA_DIR) / f, dir / f);
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        std::ofstream(dir / "script.keys") << script_text;
    }
    void TearDown() override {
        pc::machine().set_host(nullptr);
        SDL_Quit();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }

    // The game headless on a key script; returns the screen it ends on.
    pc::ScreenState headless(const std::string& keys) {
        host::HostOptions replay;
        replay.headless = true;
        replay.keys_file = keys;
        replay.until_ms = until_ms;
        host::HeadlessHost runner(replay, "game");
        std::string error;
        EXPECT_TRUE(runner.open(game_info, error)) << error;
        EXPECT_EQ(runner.finish(runner.run_program(game_info).status), 3);
        return pc::screen_state(pc::machine());
    }

    host::HostOptions opts;
    SimulatedClock clock;
    std::filesystem::path dir, old_dir;
};

TEST_F(WindowPlay, APadPushedWhileTheGamePollsSteersThePieceAndReplaysExactly) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    hand_pad = pad;

    opts.keys_file = "script.keys";
    opts.record_file = "window.keys";
    opts.until_ms = until_ms;
    host::WindowHost window(opts, "game", clock);
    std::string error;
    ASSERT_TRUE(window.open(game_in_hand_info, error)) << error;
    const host::ProgramEnd end = window.run_program(game_in_hand_info);
    EXPECT_EQ(end.status, 3);
    const pc::ScreenState in_window = pc::screen_state(pc::machine());
    EXPECT_EQ(window.finish(0), 0);
    SDL_JoystickClose(pad);

    // The push came in within a look at the window's events (a display frame) and a millisecond.
    const std::string recorded = read_all("window.keys");
    std::istringstream lines(recorded);
    std::string line;
    uint64_t pushed_at = 0, released_at = 0;
    while (std::getline(lines, line)) {
        unsigned long long t = 0;
        unsigned x = 0;
        if (std::sscanf(line.c_str(), "%llu joy %u", &t, &x) != 2) continue;
        if (x > 200 && pushed_at == 0) pushed_at = t;
        if (x < 200 && pushed_at != 0 && released_at == 0) released_at = t;
    }
    ASSERT_NE(pushed_at, 0u) << recorded;
    EXPECT_GE(pushed_at, push_ms);
    EXPECT_LE(pushed_at, push_ms + 20) << recorded;
    EXPECT_GE(released_at, release_ms);
    EXPECT_LE(released_at, release_ms + 20) << recorded;

    // The recording replays to the window's screen; without the push the piece stands elsewhere.
    const pc::ScreenState replayed = headless("window.keys");
    EXPECT_TRUE(replayed == in_window) << "the replay ends on another screen";
    const pc::ScreenState unpushed = headless("script.keys");
    EXPECT_FALSE(unpushed == in_window) << "the stick moved nothing";
}

}  // namespace

namespace {

// Real time that, once it has passed a moment, has the player press Esc in the window.
class EscAt : public SimulatedClock {
  public:
    explicit EscAt(uint64_t at_ns) : at_ns_(at_ns) {}
    void sleep_until(uint64_t t) override {
        SimulatedClock::sleep_until(t);
        if (pressed_ || now.load() < at_ns_) return;
        pressed_ = true;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
    }

  private:
    uint64_t at_ns_;
    bool pressed_ = false;
};

// Esc in the window ends the session at once, even in the title's animation, which reads no
// key; the recording replays headless to the very same end.
TEST_F(WindowPlay, EscDuringTheTitlesAnimationEndsAtOnceAndReplaysToTheSameEnd) {
    const host::ProgramInfo title_info{"title", &title::start_title, &title::title_quit};
    opts.record_file = "window.keys";
    opts.until_ms = 60000;
    opts.ticks = 1000000;
    // The calibration takes no real time; three real seconds into the animation, Esc.
    EscAt esc(clock.now.load() + 3000 * ms);
    host::WindowHost window(opts, "title", esc);
    std::string error;
    ASSERT_TRUE(window.open(title_info, error)) << error;
    const host::ProgramEnd end = window.run_program(title_info);
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.user_quit);
    EXPECT_FALSE(end.stopped);
    const uint64_t ended_ns = window.session().offset_ns();
    EXPECT_GT(ended_ns, 7000 * ms);
    EXPECT_LT(ended_ns, 9000 * ms) << "Esc waited for the menu";
    EXPECT_EQ(window.finish(0), 0);
    const std::string recorded = read_all("window.keys");
    EXPECT_NE(recorded.find(" quit\n"), std::string::npos) << recorded;

    host::HostOptions replay;
    replay.headless = true;
    replay.keys_file = "window.keys";
    replay.until_ms = 60000;
    host::HeadlessHost runner(replay, "title");
    ASSERT_TRUE(runner.open(title_info, error)) << error;
    const host::ProgramEnd again = runner.run_program(title_info);
    EXPECT_EQ(runner.finish(again.status), 0);
    EXPECT_TRUE(again.user_quit);
    EXPECT_EQ(pc::machine().now_ns(), ended_ns);
}

}  // namespace
