#include "platform/sdl/window_host.h"

#include <algorithm>
#include <cstdio>

#include "platform/cga_colours.h"

namespace host {

namespace {
constexpr uint64_t ns_per_ms = 1000000;
constexpr uint32_t caption_rgb = 0xAAAAAA;

bool same_stick(const pc::JoystickState& a, const pc::JoystickState& b) {
    return a.attached == b.attached && a.x_count == b.x_count && a.y_count == b.y_count &&
           a.button1 == b.button1 && a.button2 == b.button2;
}
}  // namespace

WindowHost::WindowHost(const pc::HostOptions& opts, pc::KeyScript script, Presenter& presenter,
                       AudioOutput& audio)
    : opts_(opts), script_(std::move(script)), presenter_(presenter), audio_(audio), throttle_(clock_) {}

bool WindowHost::open_recorder(uint32_t ticks, std::string& error) {
    return opts_.record_file.empty() || recorder_.open(opts_.record_file, ticks, error);
}

void WindowHost::start(pc::Machine& m, const pc::ProgramInfo& info, uint64_t offset_ns) {
    info_ = &info;
    offset_ns_ = offset_ns;
    script_.start_program(offset_ns);
    stopped_by_until_ = false;
    shown_graphics_ = false;
    dirty_ = true;
    starting_ = !opts_.real_start;
    // The first picture sets up the renderer, which can take a while: before the clock starts.
    pump(m);
    present_if_changed(m);
    throttle_.start(session_ns(m));
    audio_.set_clock_offset(throttle_.offset());
    if (!starting_) paced_since_ns_ = session_ns(m);
    set_next_deadline(m);
}

void WindowHost::end_start_up(const pc::Machine& m) {
    starting_ = false;
    // Real time picks up from here: the calibration's virtual seconds took no real ones.
    throttle_.start(session_ns(m));
    audio_.set_clock_offset(throttle_.offset());
    paced_since_ns_ = session_ns(m);
}

void WindowHost::stop(const pc::Machine& m) {
    close_paced_span(m);
}

void WindowHost::close_paced_span(const pc::Machine& m) {
    if (!paced_since_ns_) return;
    paced_virtual_ns_ += session_ns(m) - *paced_since_ns_;
    paced_real_ns_ += throttle_.paced_real_ns();
    resyncs_ += throttle_.resyncs();
    paced_since_ns_.reset();
}

void WindowHost::keyboard_read(pc::Machine& m) {
    if (starting_) end_start_up(m);
    // Pace first: keys pressed while the host slept enter at this very read.
    look_in(m);
    script_.admit(m, /*at_read=*/true, recorder_);
    // A key enters only at a read in a new millisecond of the session, so that the recorded
    // time of admission names this very read when the session is replayed.
    const uint64_t ms = session_ns(m) / ns_per_ms;
    if (!last_read_ms_ || *last_read_ms_ != ms) {
        while (auto k = keyboard_.take()) {
            m.push_key(*k);
            recorder_.key(ms, *k);
        }
    }
    last_read_ms_ = ms;
    set_next_deadline(m);
}

void WindowHost::deadline_reached(pc::Machine& m) {
    script_.admit(m, /*at_read=*/false, recorder_);
    // Stick changes enter only here, at a whole-millisecond deadline, where a replay of the
    // recorded line makes the same change at the same moment.
    const pc::JoystickState pad = gamepad_.state();
    if (!same_stick(pad, pad_state_)) {
        pad_state_ = pad;
        m.set_joystick(pad);
        recorder_.joystick(session_ns(m) / ns_per_ms, pad);
    }
    if (opts_.until_ms && session_ns(m) >= *opts_.until_ms * ns_per_ms) {
        stopped_by_until_ = true;
        m.set_deadline(UINT64_MAX);
        throw pc::ProgramExit{3};
    }
    if (starting_ && pc::shows_graphics(m.video_mode(), m.mode_control_port())) end_start_up(m);
    look_in(m);
    set_next_deadline(m);
}

void WindowHost::look_in(pc::Machine& m) {
    // Between sleeps the program polls every few milliseconds; the window's events need a
    // look only about as often as the throttle wakes.
    if (clock_.now_ns() - last_pump_ns_ >= pc::host_pace.lead_ns) pump(m);
    present_if_changed(m);
    // The calibration shows nothing and reads no key: its virtual seconds need no real ones.
    if (starting_) return;
    throttle_.pace(session_ns(m), [this, &m] {
        pump(m);
        present_if_changed(m);
    });
    audio_.set_clock_offset(throttle_.offset());
}

void WindowHost::set_next_deadline(pc::Machine& m) const {
    // Whole milliseconds of the session only: see deadline_reached().
    const uint64_t now = session_ns(m);
    uint64_t d = (now + pc::host_pace.deadline_ns) / ns_per_ms * ns_per_ms;
    if (d <= now) d += ns_per_ms;
    uint64_t local = d - offset_ns_;
    local = std::min(local, script_.next_joystick_ns());
    if (opts_.until_ms) {
        const uint64_t until = *opts_.until_ms * ns_per_ms;
        local = std::min(local, until > offset_ns_ ? until - offset_ns_ : 0);
    }
    m.set_deadline(local);
}

void WindowHost::pump(pc::Machine& m) {
    last_pump_ns_ = clock_.now_ns();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                m.request_close();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keyboard_.release_all();
                dirty_ = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                dirty_ = true;
                break;
            case SDL_KEYDOWN: {
                if (e.key.repeat != 0) break;  // the PC's own typematic repeats, not the desktop's
                const SDL_Scancode sc = e.key.keysym.scancode;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (sc == SDL_SCANCODE_F11 ||
                    (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
                    presenter_.toggle_fullscreen();
                    dirty_ = true;
                    break;
                }
                keyboard_.key_down(sc, e.key.keysym.mod, SDL_GetTicks64());
                break;
            }
            case SDL_KEYUP:
                keyboard_.key_up(e.key.keysym.scancode);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                gamepad_.handle(e);
                break;
            default:
                break;
        }
    }
    keyboard_.repeat(SDL_GetTicks64());
}

void WindowHost::present_if_changed(const pc::Machine& m) {
    const bool graphics = pc::shows_graphics(m.video_mode(), m.mode_control_port());
    if (!dirty_ && m.video_generation() == presented_generation_) return;
    const uint64_t now = clock_.now_ns();
    // At most once in each display frame.
    if (last_present_ns_ != 0 && now - last_present_ns_ < presenter_.frame_period_ns()) return;
    Frame frame{};
    pc::render_rgb(m, frame);
    if (graphics) shown_graphics_ = true;
    // Until the program first shows a picture, a caption says it is on its way.
    if (!graphics && !shown_graphics_) {
        draw_caption(frame, info_->name, 88, caption_rgb);
        draw_caption(frame, "starting\xE2\x80\xA6", 104, caption_rgb);
    }
    presenter_.present(frame);
    presented_generation_ = m.video_generation();
    last_present_ns_ = now;
    dirty_ = false;
}

void WindowHost::report_pace(const char* name) const {
    const double virtual_s = static_cast<double>(paced_virtual_ns_) / 1e9;
    const double real_s = static_cast<double>(paced_real_ns_) / 1e9;
    std::fprintf(
        stderr, "%s: pace: %.3f s of virtual time in %.3f s of real time (ratio %.4f), %llu resyncs\n", name,
        virtual_s, real_s, real_s > 0 ? virtual_s / real_s : 0.0, static_cast<unsigned long long>(resyncs_));
}

}  // namespace host
