// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "hosts/core/host_common.h"
#include "hosts/core/player_folder.h"
#include "hosts/window/audio_output.h"
#include "hosts/window/gamepad.h"
#include "hosts/window/presenter.h"
#include "hosts/window/start_checks.h"
#include "hosts/window/window_host.h"
#include "pc/machine.h"
#include "pc/speaker_synth.h"
#include "window_icon.h"

namespace host {

namespace {

// How long a notice for the player stands over the picture, in real time.
constexpr uint64_t notice_ns = 5000000000;

// The taskbar shows the game's name as well as which of its two programs this is.
std::string window_title(const ProgramInfo& info) {
    return std::string("Snapfit: ") + info.name;
}

// SDL up and down around the run, whatever way the run ends.
struct SdlSession {
    bool ok = false;
    explicit SdlSession(const char* program) {
        // The host's own SIGINT and SIGTERM handlers ask the program to close.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The window belongs to the desktop entry (StartupWMClass=snapfit), whichever of the
        // executables opened it. A class the user set in the environment is kept.
        setenv("SDL_VIDEO_X11_WMCLASS", "snapfit", 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", "snapfit", 0);
        SDL_SetHint(SDL_HINT_APP_NAME, "Snapfit");
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
        // Without game controller support the port simply reads as "no stick".
        if (ok && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "%s: no gamepads: %s\n", program, SDL_GetError());
        } else if (ok) {
            const std::string folder = player_folder();
            const std::string problem = folder.empty() ? std::string() : load_player_mappings(folder);
            if (!problem.empty()) std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
        }
    }
    ~SdlSession() { SDL_Quit(); }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace

struct WindowRunner::Impl {
    // Spelled out: clang before 16 cannot make_unique an aggregate from parentheses.
    Impl(const HostOptions& o, std::string n) : opts(o), name(std::move(n)), clock(o.until_ms) {}
    const HostOptions& opts;
    std::string name;
    // In this order: SDL comes up first and goes down last.
    std::optional<SdlSession> sdl;
    Presenter presenter;
    AudioOutput audio;
    SessionClock clock;
    std::optional<WindowHost> host;
    uint32_t start_ticks = 0;
};

WindowRunner::WindowRunner(const HostOptions& opts, std::string name)
    : impl_(std::make_unique<Impl>(opts, std::move(name))) {}

WindowRunner::~WindowRunner() = default;

bool WindowRunner::open(const ProgramInfo& first, std::string& error) {
    Impl& r = *impl_;
    KeyScript script;
    if (!r.opts.keys_file.empty() && !load_key_script(r.opts.keys_file, script, error)) return false;
    std::string bad_renderer;
    const auto renderer = requested_path(std::getenv("SNAPFIT_RENDERER"), bad_renderer);
    if (!bad_renderer.empty()) {
        error = bad_renderer;
        return false;
    }
    r.sdl.emplace(r.name.c_str());
    if (!r.sdl->ok) {
        error =
            std::string("cannot open a window (") + SDL_GetError() + "); to play without one, use --headless";
        return false;
    }
    if (!check_display(error)) return false;
    if (!r.presenter.open(window_title(first).c_str(), r.opts.scale, r.opts.fullscreen, renderer, error)) {
        error += "; to play without a window, use --headless";
        return false;
    }
    r.presenter.set_icon(icon::rgba, icon::side);
    // Keys that type a character give the one the player's layout types.
    SDL_StartTextInput();
    // Sound at another pace would be another sound: the window plays on without it.
    if (r.opts.pace == 1.0) r.audio.open(r.name.c_str());
    r.start_ticks = r.opts.ticks ? *r.opts.ticks : script.ticks ? *script.ticks : ticks_of_day();
    r.host.emplace(r.name, r.opts, std::move(script), r.clock, r.presenter, r.audio);
    if (!r.host->open_recorder(r.start_ticks, error)) return false;
    // A player who started from the desktop's menu sees no stderr.
    if (const std::string notice = folder_notice("."); !notice.empty())
        r.host->show_message(notice, notice_ns);
    install_close_signals();
    return true;
}

void WindowRunner::tell_player(const std::string& text) {
    if (impl_->host) impl_->host->show_message(text, notice_ns);
}

ProgramEnd WindowRunner::run_program(const ProgramInfo& info) {
    Impl& r = *impl_;
    if (r.clock.programs() > 0) r.presenter.set_title(window_title(info).c_str());
    ProgramSetup setup{r.opts.speed, r.start_ticks, r.name.c_str(), &*r.host, nullptr, nullptr};
    setup.before = [&r, &info](pc::Machine& m) {
        if (r.audio.is_open()) {
            const uint64_t offset = r.clock.offset_ns();
            if (r.clock.programs() > 0)
                for (const pc::SpeakerEvent& e : pc::power_on_events(offset)) r.audio.push(e);
            AudioOutput* audio = &r.audio;
            m.set_speaker_listener([audio, offset](const pc::SpeakerEvent& e) {
                pc::SpeakerEvent moved = e;
                moved.time_ns += offset;
                audio->push(moved);
            });
        }
        r.host->start(m, info);
        r.host->recorder().start_program_log(m);
    };
    setup.after = [&r](pc::Machine& m, ProgramEnd& end) {
        end.script = r.host->recorder().take_program_log();
        r.host->stop(m);
    };
    return r.clock.run(info, setup);
}

int WindowRunner::finish(int status) {
    Impl& r = *impl_;
    const char* report = std::getenv("SNAPFIT_PACE_REPORT");
    if (r.host && report != nullptr && *report != '\0') r.host->report_pace();
    if (r.host) status = r.host->finish(status);
    r.audio.close();
    return status;
}

int run_window(const ProgramInfo& info, const HostOptions& opts) {
    WindowRunner runner(opts, info.name);
    std::string error;
    if (!runner.open(info, error)) {
        std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
        return 2;
    }
    const ProgramEnd end = runner.run_program(info);
    return runner.finish(end.status);
}

}  // namespace host
