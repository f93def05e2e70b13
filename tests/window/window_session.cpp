// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/window/window_session.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "entry/session.h"
#include "hosts/core/host_timings.h"
#include "launcher/launch.h"
#include "launcher/replays.h"
#include "pc/cga_colours.h"
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/window/simulated_clock.h"

namespace window_test {

namespace {

// The window host running the session's programs one after another, with the player at every
// keyboard read of each.
class PlayerRunner final : public host::ProgramRunner {
  public:
    // Keeps references only, so the host, the player and the record must outlive the runner.
    PlayerRunner(host::WindowHost& host, SessionPlayer& player, SessionSeen& seen)
        : host_(host), player_(player), seen_(seen) {}
    // Hands the host the same program with its entry swapped for played, so the host runs it as
    // usual while the player is put at the keyboard first.
    host::ProgramEnd run_program(const host::ProgramInfo& info) override {
        player_.program(info.name);
        seen_.programs.emplace_back(info.name);
        // The entry takes no arguments, so played finds its runner and program through these
        // statics. They must be set before the host starts it, and two runners cannot run at once.
        running_ = this;
        running_program_ = &info;
        return host_.run_program(host::ProgramInfo{info.name, &played, info.quit, info.joystick_on});
    }
    void tell_player(const std::string& text) override { host_.tell_player(text); }

  private:
    // The program, with the player at its keyboard reads.
    static void played() {
        PlayerRunner* self = running_;
        // Installed before the program's own entry is called, so the player is there from the
        // first keyboard read.
        pc::machine().set_key_source([self](pc::Machine& m) {
            // The player acts before the screen and time are taken. Each read overwrites the last,
            // so what remains after the session belongs to the final read.
            self->player_.read(m);
            pc::render_rgb(m, self->seen_.last_screen);
            // Rounded down to whole milliseconds, the unit in which replays_to asks for its
            // snapshot.
            self->seen_.last_ms = self->host_.session().session_ns(m) / host::ns_per_ms;
        });
        running_program_->entry();
    }
    // The runner and the program that run now, for played.
    static inline PlayerRunner* running_ = nullptr;
    // Points at the caller's info, which must live until the run is over.
    static inline const host::ProgramInfo* running_program_ = nullptr;

    host::WindowHost& host_;
    SessionPlayer& player_;
    SessionSeen& seen_;
};

}  // namespace

// Reads the file unchanged, in binary; one that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Sets up the environment, lets the launcher prepare the options, and runs the session inside the
// launcher's callback. The two statuses in the result stay -1 for a stage that was not reached.
SessionSeen run_window_session(
    const std::string& data_home, const std::string& record_file, uint32_t sdl_flags,
    const std::function<SessionPlayer(host::WindowHost&, host::Presenter&)>& make_player) {
    SessionSeen seen;
    const std::filesystem::path was = std::filesystem::current_path();
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    // SDL picks its drivers when a subsystem starts, so these must be set before SDL_Init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy video driver's window never has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | sdl_flags) != 0) {
        ADD_FAILURE() << SDL_GetError();
        return seen;
    }
    setenv("SNAPFIT_RENDERER", "software", 1);
    host::HostOptions options;
    options.scale = 1;
    options.ticks = 4242;
    options.record_file = record_file;
    options.no_pause = true;
    options.until_ms = 1200000;  // a stuck session stops, and fails, after twenty minutes of its time
    seen.launched =
        launcher::launch(options, [&](const host::HostOptions& opts, const host::GameEnded& keep) {
            // Declared before the host, and so destroyed after it: the host uses this clock
            // throughout its life.
            window_tests::SimulatedClock clock;
            host::WindowHost host(opts, "snapfit", clock);
            std::string error;
            if (!host.open(entry::title_program(), error)) {
                ADD_FAILURE() << error;
                return 1;
            }
            // Made only after open has succeeded, so that make_player can use a standing window
            // and its presenter.
            SessionPlayer player = make_player(host, host.presenter());
            PlayerRunner runner(host, player, seen);
            seen.status = entry::run_session(runner, false, keep);
            EXPECT_EQ(host.finish(0), 0);
            return seen.status;
        });
    // The callback has returned by now, so the host is already destroyed when SDL shuts down.
    SDL_Quit();
    std::filesystem::current_path(was);
    unsetenv("XDG_DATA_HOME");
    unsetenv("SNAPFIT_RENDERER");
    return seen;
}

// Takes the second word of each line that starts with a digit: "5025 P" gives "P", while a heading
// such as "ticks 1000000" is skipped.
std::vector<std::string> recorded_keys(const std::string& recorded, bool& ends_in_quit) {
    std::istringstream lines(recorded);
    std::string line, last;
    std::vector<std::string> keys;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string time, word;
        // A successful read means time has at least one character, so time[0] exists. The cast is
        // needed because isdigit is undefined for negative char values.
        if (!(words >> time >> word) || std::isdigit(static_cast<unsigned char>(time[0])) == 0) continue;
        // Noted before the filter, so a stick line after a quit makes ends_in_quit false, as does
        // a recording with no timed lines.
        last = word;
        if (word != "joy" && word != "quit") keys.push_back(word);
    }
    ends_in_quit = last == "quit";
    return keys;
}

::testing::AssertionResult replays_verify(const std::string& player_folder, size_t expected) {
    const launcher::ReplayFolder replays(player_folder);
    const auto kept = replays.list();
    // The count comes first, since an empty folder would otherwise pass with nothing verified.
    if (kept.size() != expected)
        return ::testing::AssertionFailure() << kept.size() << " replays kept, not " << expected;
    for (const auto& replay : kept) {
        // Each replay is verified by a separate run of the program; the first failure ends the
        // check.
        const auto v =
            testing_support::run_program(SNAPFIT_EXE, {"--verify", replay.string()}, player_folder);
        if (v.status != 0) return ::testing::AssertionFailure() << replay << ": " << v.out << v.err;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult replays_to(const std::string& record_file, const SessionSeen& seen,
                                      const std::string& scratch) {
    std::filesystem::create_directories(scratch + "/home");
    const std::string png = scratch + "/end.png";
    // Asks for a snapshot at the moment last_screen was taken: last_ms 1500 gives "1500:" and the
    // path. The scratch HOME and empty XDG_DATA_HOME keep the player's own folder out of it.
    const auto replay = testing_support::run_program(
        SNAPFIT_EXE,
        {"--headless", "--keys", record_file, "--snap", std::to_string(seen.last_ms) + ":" + png}, scratch,
        {"HOME=" + scratch + "/home", "XDG_DATA_HOME="});
    if (replay.status != 0)
        return ::testing::AssertionFailure()
               << "the replay ended with " << replay.status << ": " << replay.err;
    testing_support::Image end;
    // The sizes must match before the comparison below, as std::equal checks only the first
    // range's end and would read past a smaller picture. A full screen is 320 * 200 * 3 = 192000
    // bytes.
    if (!testing_support::read_png(png, end) || end.rgb.size() != seen.last_screen.size())
        return ::testing::AssertionFailure() << "no snapshot at " << seen.last_ms << " ms: " << replay.err;
    if (!std::equal(seen.last_screen.begin(), seen.last_screen.end(), end.rgb.begin()))
        return ::testing::AssertionFailure() << "the replay ends on another screen than the window's";
    return ::testing::AssertionSuccess();
}

}  // namespace window_test
