// A player with a pad alone, in the window host: SDL's virtual game controller types a name and
// the level on the on-screen keyboard, and ends the game with its Esc key; no keyboard event
// comes at all. The host, on SDL's dummy video driver, runs the real game program on a
// simulated clock. The session's recording replays headless to the same keys at the same times.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/host/host_common.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/window_host.h"
#include "tests/support/run_program.h"
#include "tests/window/simulated_clock.h"

namespace {

using window_test::SimulatedClock;

std::string read_file(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The keys of a recording, without their times.
std::vector<std::string> keys_of(const std::string& recording) {
    std::vector<std::string> keys;
    std::istringstream in(recording);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string time, word;
        if (!(words >> time) || !std::isdigit(static_cast<unsigned char>(time[0])) || !(words >> word))
            continue;
        if (word != "joy") keys.push_back(word);
    }
    return keys;
}

TEST(PadOnly, ANameAndTheLevelOnTheOnscreenKeyboardAndAReplayThatMatches) {
    testing_support::ScratchDir dir;
    std::filesystem::copy_file(std::string(SNAPFIT_DATA_DIR) + "/VAR_OZOR.DB", dir.file("VAR_OZOR.DB"));
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy video driver's window never has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    {
        host::Presenter presenter;
        std::string error;
        ASSERT_TRUE(presenter.open("test", 1, false, host::RendererPath::software, error)) << error;
        host::AudioOutput audio;
        SimulatedClock clock;
        pc::HostOptions opts;
        opts.record_file = dir.file("pad.txt");
        opts.no_pause = true;
        host::WindowHost host("game", opts, {}, presenter, audio, clock);
        ASSERT_TRUE(host.open_recorder(4242, error)) << error;
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr);

        // The presses, one every 100 ms of the program's time once the keyboard is up: a, b, c
        // and Enter for player 1, Enter for no player 2, 1 and Enter for the level; then, on the
        // first message, Back opens the keyboard and its Esc ends the game.
        const std::vector<SDL_GameControllerButton> plan = {
            SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,
            SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_START,
            SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_START,
            SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_A,
        };
        size_t step = 0;  // two a press: down, then up
        uint64_t next_ms = 0;
        bool opened_by_itself = false;
        const pc::ProgramInfo info{"game", &game::start_game, &game::quit_game};
        pc::Machine& m = pc::fresh_machine(1.0, 4242, 0);
        m.set_key_source([&](pc::Machine& mm) {
            if (host.onscreen_keyboard().is_open()) opened_by_itself = true;
            if (!opened_by_itself || mm.now_ms() < next_ms || step >= 2 * plan.size()) return;
            // The message panel waits while the keyboard is shut: Back comes a second later.
            next_ms = mm.now_ms() + (step == 17 ? 1000 : 100);
            SDL_JoystickSetVirtualButton(pad, plan[step / 2], step % 2 == 0 ? 1 : 0);
            ++step;
        });
        m.set_host(&host);
        host.start(m, info, 0);
        const int status = pc::run_program(m, info, "game");
        host.stop(m);
        m.set_host(nullptr);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(m.quit_by_user());
        EXPECT_EQ(step, 2 * plan.size() - 1);  // Esc ends the game before the last button is let go
        EXPECT_EQ(host.finish(0), 0);
        SDL_JoystickClose(pad);
    }
    SDL_Quit();
    std::filesystem::current_path(was);

    // The stick at rest all through: the keyboard kept the pad from the game port.
    const std::string recorded = read_file(dir.file("pad.txt"));
    EXPECT_EQ(recorded.find("joy 105 105 0 0"), recorded.rfind(" joy ") + 1) << recorded;
    const std::vector<std::string> want = {"a", "b", "c", "Enter", "Enter", "1", "Enter", "Esc"};
    EXPECT_EQ(keys_of(recorded), want) << recorded;
    const auto replay = testing_support::run_program(
        SNAPFIT_GAME_EXE, {"--headless", "--keys", "pad.txt", "--record", "replayed.txt"}, dir.path());
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(read_file(dir.file("replayed.txt")), recorded);
}

}  // namespace
