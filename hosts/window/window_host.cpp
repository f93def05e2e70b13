// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "hosts/core/host_common.h"
#include "hosts/core/host_timings.h"
#include "hosts/core/player_folder.h"
#include "hosts/window/screenshot.h"
#include "hosts/window/start_checks.h"
#include "pc/cga_colours.h"
#include "window_icon.h"

namespace host {

namespace {
constexpr uint32_t caption_rgb = 0xAAAAAA;
constexpr uint64_t message_ns = 1000000000;  // a screenshot's caption stays up for a second
// How long a notice for the player stands over the picture, in real time.
constexpr uint64_t notice_ns = 5000000000;

// The taskbar shows the game's name as well as which of its two programs this is.
std::string window_title(const ProgramInfo& info) {
    return std::string("Snapfit: ") + info.name;
}
}  // namespace

WindowHost::WindowHost(const HostOptions& opts, std::string name)
    : WindowHost(opts, std::move(name), steady_) {}

WindowHost::WindowHost(const HostOptions& opts, std::string name, Clock& clock)
    : ProgramHost(opts, std::move(name)), clock_(clock), throttle_(clock_) {
    throttle_.set_real_time_factor(opts.real_time_factor);
}

bool WindowHost::open_devices(const ProgramInfo& first, std::string& error) {
    std::string bad_renderer;
    const auto renderer = requested_path(std::getenv("SNAPFIT_RENDERER"), bad_renderer);
    if (!bad_renderer.empty()) {
        error = bad_renderer;
        return false;
    }
    sdl_.emplace(name().c_str());
    if (!sdl_->ok()) {
        error =
            std::string("cannot open a window (") + SDL_GetError() + "); to play without one, use --headless";
        return false;
    }
    if (!check_display(error)) return false;
    if (!presenter_.open(window_title(first).c_str(), options().scale, options().fullscreen, renderer,
                         error)) {
        error += "; to play without a window, use --headless";
        return false;
    }
    presenter_.set_icon(icon::rgba, icon::side);
    picker_.emplace(clock_, presenter_.frame_period_ns());
    // Keys that type a character give the one the player's layout types.
    SDL_StartTextInput();
    // Sound played faster or slower would be another sound: the window plays on without it.
    if (options().real_time_factor == 1.0) audio_.open(name().c_str());
    // A player who started from the desktop's menu sees no stderr.
    if (const std::string notice = folder_notice("."); !notice.empty()) show_message(notice, notice_ns);
    return true;
}

void WindowHost::program_starts(pc::Machine& m, const ProgramInfo& info) {
    if (session().programs() > 0) presenter_.set_title(window_title(info).c_str());
    info_ = &info;
    overlay_.program_started(info);
    // A port write heard late is the sound's budget; with no device the program may run further.
    throttle_.set_lead(audio_.is_open() ? host_timings.lead_ns : host_timings.quiet_lead_ns);
    shown_graphics_ = false;
    dirty_ = true;
    // The first picture sets up the renderer, which can take a while: before the clock starts.
    picker_->restart(m);
    read_events(m);
    present_if_due();
    throttle_.start(session_ns(m));
    audio_.set_clock_offset(throttle_.offset());
    if (!calibrating()) in_step_since_ns_ = session_ns(m);
}

void WindowHost::start_up_ends(pc::Machine& m) {
    // With --real-start the clock kept to real time from the program's start.
    if (options().real_start) return;
    // Real time picks up from here: the calibration's virtual seconds took no real ones.
    throttle_.start(session_ns(m));
    audio_.set_clock_offset(throttle_.offset());
    in_step_since_ns_ = session_ns(m);
    // The focus went while the calibration ran: the pause begins now.
    if (!focused_ && !options().no_pause) {
        pause();
        hold_still(m);
    }
}

void WindowHost::program_ends(pc::Machine& m) {
    close_in_step_span(m);
}

void WindowHost::close_in_step_span(const pc::Machine& m) {
    if (!in_step_since_ns_) return;
    in_step_virtual_ns_ += session_ns(m) - *in_step_since_ns_;
    in_step_real_ns_ += throttle_.in_step_real_ns();
    resyncs_ += throttle_.resyncs();
    in_step_since_ns_.reset();
}

int WindowHost::finish_devices(int status) {
    const char* report = std::getenv("SNAPFIT_PACE_REPORT");
    if (report != nullptr && *report != '\0') report_timing();
    audio_.close();
    return status;
}

void WindowHost::at_wait(pc::Machine& m) {
    picker_->program_waits(m);
}

void WindowHost::field_shown(pc::Machine&, const pc::TypedField& f) {
    overlay_.field_shown(f);
}

void WindowHost::field_done(pc::Machine&) {
    overlay_.field_done();
}

// Another program holds a file's lock: the wait is in real time, and the window stays alive
// through it (a close asks the program to end once the wait is over).
void WindowHost::file_lock_waits(pc::Machine& m) {
    wait_out_lock_try();
    if (events_due()) read_events(m);
}

void WindowHost::serve_devices(pc::Machine& m, bool at_read) {
    // Past a deadline the program may be drawing for a while without waiting.
    if (!at_read) picker_->drawing(m);
    // Between sleeps the program polls every few milliseconds; the window's events need a
    // look only about once a display frame.
    uint64_t deadline = present_if_due();
    if (events_due()) deadline = std::min(deadline, read_events(m));
    // The calibration shows nothing and reads no key: its virtual seconds need no real ones.
    if (calibrating()) return;
    throttle_.keep_in_step(
        session_ns(m),
        [this, &m] {
            uint64_t next = present_if_due();
            if (events_due()) next = std::min(next, read_events(m));
            return std::min(next, last_events_ns_ + host_timings.pump_ns);
        },
        deadline);
    audio_.set_clock_offset(throttle_.offset());
}

std::optional<pc::KeyStroke> WindowHost::take_key(const pc::Machine& m) {
    if (std::optional<pc::KeyStroke> k = keyboard_.take()) return k;
    const std::optional<pc::KeyStroke> f2 = overlay_.joystick_key(m, keyboard_.waiting());
    if (overlay_.take_joystick_notice())
        show_message(std::string(PadKeyboard::joystick_notice), PadKeyboard::joystick_notice_ns);
    return f2;
}

bool WindowHost::events_due() {
    const uint64_t slack = pc::default_costs.poll_us * 1000u;
    return clock_.now_ns() - last_events_ns_ + slack >= host_timings.pump_ns;
}

uint64_t WindowHost::read_events(pc::Machine& m) {
    last_events_ns_ = clock_.now_ns();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    pointer_.update(clock_.now_ns(), presenter_.fullscreen());
    keyboard_.repeat(SDL_GetTicks64());
    if (paused_) hold_still(m);
    return present_if_due();
}

void WindowHost::handle(const SDL_Event& e) {
    // The on-screen keyboard sees the pad, the mouse and the keys first.
    std::optional<pc::KeyStroke> typed;
    if (!paused_ && overlay_.handle(e, typed)) {
        if (typed) keyboard_.press(*typed);
        if (overlay_.take_quit()) request_quit();  // its Esc is the window's, as the real one
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            request_quit();
            if (paused_) resume();  // the program ends by its own quit routine
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focus_lost();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused_ = true;
                resume();
            }
            dirty_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            dirty_ = true;
            break;
        case SDL_KEYDOWN: {
            // Alt+Enter, F11 and F12 are the host's; every other key is the PC's.
            const SDL_Scancode sc = e.key.keysym.scancode;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (sc == SDL_SCANCODE_F11 ||
                (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
                if (e.key.repeat == 0) presenter_.toggle_fullscreen();
                dirty_ = true;
                break;
            }
            if (sc == SDL_SCANCODE_F12) {
                if (e.key.repeat == 0) take_screenshot();
                break;
            }
            // Kept on purpose: Esc leaves at once, as closing the window does, whatever the
            // program is doing; the PC's Esc would wait for the program to read it.
            if (sc == SDL_SCANCODE_ESCAPE) {
                if (e.key.repeat == 0 && !paused_) request_quit();
                break;
            }
            if (!paused_) keyboard_.handle(e, SDL_GetTicks64());
            break;
        }
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            if (!paused_) keyboard_.handle(e, SDL_GetTicks64());
            break;
        case SDL_MOUSEMOTION:
            pointer_.moved(clock_.now_ns());
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
            // Start types F2, as a key, so that a recording replays it.
            if (auto k = gamepad_.handle(e); k && !paused_) keyboard_.press(*k);
            break;
        default:
            break;
    }
}

void WindowHost::focus_lost() {
    keyboard_.release_all();
    focused_ = false;
    // The unthrottled calibration runs on: it takes no real time, and under a bare X server
    // the window may not have been given the focus yet. The pause waits for its end.
    if (!options().no_pause && !calibrating()) pause();
}

void WindowHost::pause() {
    if (paused_) return;
    paused_ = true;
    throttle_.pause();
    audio_.set_paused(true);
}

void WindowHost::resume() {
    if (!paused_) return;
    paused_ = false;
    throttle_.resume();
    audio_.set_clock_offset(throttle_.offset());
    audio_.set_paused(false);
}

void WindowHost::hold_still(pc::Machine& m) {
    // The program's thread stays here, so virtual time, the session's time and everything the
    // program can see stand still until the focus comes back.
    while (paused_) {
        // SIGINT and SIGTERM only ask the machine to close: the program ends by its quit
        // routine, running again.
        if (m.close_requested()) {
            resume();
            break;
        }
        const uint64_t next = present_if_due();
        const uint64_t now = clock_.now_ns();
        const uint64_t wait_ns = std::min<uint64_t>(next > now ? next - now : 0, 250 * ns_per_ms);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(wait_ns / ns_per_ms) + 1)) {
            handle(e);
            while (SDL_PollEvent(&e)) handle(e);
        }
        pointer_.update(clock_.now_ns(), presenter_.fullscreen());
    }
    last_events_ns_ = clock_.now_ns();
}

void WindowHost::take_screenshot() {
    // The player's own folder, also when a replay plays in a scratch one.
    const std::string folder = player_folder();
    std::string path, error;
    if (folder.empty()) {
        error = "no folder for screenshots: neither XDG_DATA_HOME nor HOME is set";
    } else if (save_screenshot(picker_->latest(), folder + "/screenshots", std::time(nullptr), path, error)) {
        std::fprintf(stderr, "%s: screenshot saved to %s\n", name().c_str(), path.c_str());
        show_message("screenshot " + path.substr(path.rfind('/') + 1), message_ns);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", name().c_str(), error.c_str());
    show_message("no screenshot: see the terminal", message_ns);
}

void WindowHost::tell_player(const std::string& text) {
    show_message(text, notice_ns);
}

void WindowHost::show_message(std::string text, uint64_t for_ns) {
    message_ = std::move(text);
    message_until_ns_ = clock_.now_ns() + for_ns;
}

std::string WindowHost::caption_now(uint64_t now) const {
    std::string c;
    if (paused_) c += "paused\n";
    if (now < message_until_ns_) c += message_;
    return c;
}

uint64_t WindowHost::present_if_due() {
    const uint64_t now = clock_.now_ns();
    const std::string caption = caption_now(now);
    // A caption or the on-screen keyboard coming, going or changing shows the picture again.
    const bool again = dirty_ || caption != shown_caption_ || overlay_.look() != shown_overlay_;
    const pc::ScreenState* screen = picker_->take(again);
    uint64_t next = picker_->next_due_ns();
    if (now < message_until_ns_) next = std::min(next, message_until_ns_);
    if (screen == nullptr) return again ? std::min(next, picker_->next_frame_ns()) : next;
    Frame frame{};
    pc::render_rgb(*screen, frame);
    const bool graphics = pc::shows_graphics(screen->mode, screen->mode_control);
    if (graphics) shown_graphics_ = true;
    // Until the program first shows a picture, a caption says it is on its way.
    if (!graphics && !shown_graphics_ && info_ != nullptr) {
        draw_caption(frame, info_->name, 88, caption_rgb);
        draw_caption(frame, "starting\xE2\x80\xA6", 104, caption_rgb);
    }
    overlay_.draw(frame);
    if (paused_) draw_caption(frame, "paused", 96, notice_rgb, /*backed=*/true);
    if (now < message_until_ns_) draw_caption(frame, message_, notice_y, notice_rgb, /*backed=*/true);
    presenter_.present(frame, /*whole=*/dirty_);
    ++presents_;
    shown_caption_ = caption;
    shown_overlay_ = overlay_.look();
    dirty_ = false;
    return std::min(picker_->next_due_ns(), now < message_until_ns_ ? message_until_ns_ : UINT64_MAX);
}

void WindowHost::report_timing() const {
    const double virtual_s = static_cast<double>(in_step_virtual_ns_) / 1e9;
    const double real_s = static_cast<double>(in_step_real_ns_) / 1e9;
    std::fprintf(stderr,
                 "%s: pace: %.3f s of virtual time in %.3f s of real time (ratio %.4f), %llu resyncs, "
                 "%llu pictures shown, %s, %s, %llu sound jumps, %llu sound events dropped\n",
                 name().c_str(), virtual_s, real_s, real_s > 0 ? virtual_s / real_s : 0.0,
                 static_cast<unsigned long long>(resyncs_), static_cast<unsigned long long>(presents_),
                 presenter_.description().c_str(), audio_.description().c_str(),
                 static_cast<unsigned long long>(audio_.jumps()),
                 static_cast<unsigned long long>(audio_.dropped_events()));
}

}  // namespace host
