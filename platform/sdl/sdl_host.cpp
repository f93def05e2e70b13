/*
 * Runs one program in a window from start to finish and returns its exit status. Options and the
 * key script are checked before SDL starts; then come the window, the sound, the machine's
 * settings and the host hooks, and only then the program. A failure that stops the setup prints a
 * message and returns 2.
 */
#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host_common.h"
#include "platform/machine.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/window_host.h"

namespace host {

namespace {

// SDL up and down around the run, whatever way the run ends.
struct SdlSession {
    // Tells of video only: a failed game controller start leaves it true.
    bool ok = false;
    explicit SdlSession(const char* program) {
        // The host's own SIGINT and SIGTERM handlers ask the program to close.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        // Keeps a full-screen window up when the focus goes to another window.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
        // Without game controller support the port simply reads as "no stick".
        if (ok && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            std::fprintf(stderr, "%s: no gamepads: %s\n", program, SDL_GetError());
    }
    ~SdlSession() { SDL_Quit(); }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace

int run_window(const pc::ProgramInfo& info, const pc::HostOptions& opts) {
    if (!opts.snaps.empty() || !opts.wav_file.empty()) {
        std::fprintf(stderr, "%s: --snap and --wav work with --headless only\n", info.name);
        return 2;
    }
    pc::KeyScript script;
    std::string error;
    if (!opts.keys_file.empty() && !pc::load_key_script(opts.keys_file, script, error)) {
        std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
        return 2;
    }
    // Declared ahead of the presenter and the audio so that it is destroyed after them: SDL_Quit()
    // must not run while they still hold SDL objects.
    SdlSession sdl(info.name);
    if (!sdl.ok) {
        std::fprintf(stderr, "%s: cannot open a window (%s); to play without one, use --headless\n",
                     info.name, SDL_GetError());
        return 2;
    }
    Presenter presenter;
    // The taskbar shows the game's name as well as which of its two programs this is.
    const std::string window_title = std::string("Snapfit: ") + info.name;
    if (!presenter.open(window_title.c_str(), opts.scale, opts.fullscreen, error)) {
        std::fprintf(stderr, "%s: %s; to play without a window, use --headless\n", info.name, error.c_str());
        return 2;
    }
    SDL_StopTextInput();
    AudioOutput audio;
    audio.open(info.name);

    pc::reset_machine();
    pc::Machine& m = pc::machine();
    m.set_speed(opts.speed);
    // The command line wins over the script, and the script over the time of day. The recorder is
    // given the same value below.
    const uint32_t ticks = opts.ticks ? *opts.ticks : script.ticks ? *script.ticks : pc::ticks_of_day();
    m.set_start_ticks(ticks);
    // Without a sound device no listener is set and the program runs silent.
    if (audio.is_open()) m.set_speaker_listener([&audio](const pc::SpeakerEvent& e) { audio.push(e); });

    WindowHost host(info, opts, std::move(script), presenter, audio);
    if (!host.open_recorder(ticks, error)) {
        std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
        return 2;
    }
    pc::install_close_signals();
    m.set_host(&host);
    host.start(m);
    const int status = host.finish(pc::run_program(m, info, opts.closed_status));
    // The hooks and the listener refer to locals of this function, so the machine must let go of
    // them before it returns.
    m.set_host(nullptr);
    m.set_speaker_listener(nullptr);
    const char* report = std::getenv("SNAPFIT_PACE_REPORT");
    if (report != nullptr && *report != '\0') host.report_pace(m);
    audio.close();
    return status;
}

}  // namespace host
