// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "hosts/core/host_common.h"
#include "hosts/core/keyboard_layout.h"
#include "hosts/web/browser.h"
#include "hosts/web/dom_keys.h"
#include "pc/cga_colours.h"

namespace host {

namespace {
// While the clock is not paced yet, the page still gets a turn this often.
constexpr uint64_t unpaced_yield_ns = 50 * ns_per_ms;
}  // namespace

uint64_t PageClock::now_ns() {
    return static_cast<uint64_t>(emscripten_get_now() * 1e6);
}

void PageClock::sleep_until(uint64_t ns) {
    const uint64_t now = now_ns();
    const double ms = ns > now ? std::ceil(static_cast<double>(ns - now) / 1e6) : 0.0;
    woken_by_input_ = snapfit_wait(static_cast<int>(ms)) != 0;
}

namespace {
HostTimings page_timings() {
    HostTimings p = host_timings;
    p.lead_ns = p.page_lead_ns;
    return p;
}
}  // namespace

WebHost::WebHost(const HostOptions& opts) : ProgramHost(opts, "snapfit"), throttle_(clock_, page_timings()) {
    throttle_.set_real_time_factor(opts.real_time_factor);
}

void WebHost::program_starts(pc::Machine&, const ProgramInfo& info) {
    keyboard_.program_started(info);
    in_step_ = false;
    shown_graphics_ = false;
    dirty_ = true;
    last_yield_ns_ = clock_.now_ns();
}

void WebHost::tell_player(const std::string& text) {
    snapfit_tell_player(text.c_str());
}

void WebHost::program_ends(pc::Machine& m) {
    // The last picture stays on the page: a stopped run shows the screen at its stopping time.
    dirty_ = true;
    present(m);
    storage_.program_ended();
    if (in_step_) {
        virtual_s_done_ += static_cast<double>(session_ns(m) - in_step_since_ns_) / 1e9;
        real_s_done_ += static_cast<double>(throttle_.in_step_real_ns()) / 1e9;
        resyncs_done_ += throttle_.resyncs();
    }
    in_step_ = false;
}

void WebHost::start_up_ends(pc::Machine& m) {
    in_step_ = true;
    in_step_since_ns_ = session_ns(m);
    throttle_.start(session_ns(m));
}

void WebHost::hold_at(double ms) {
    hold_ns_ = ms < 0 ? UINT64_MAX : static_cast<uint64_t>(ms) * ns_per_ms;
    pc::Machine& m = pc::machine();
    if (session_ns(m) < hold_ns_) m.set_deadline(std::min(m.deadline(), session().local_ns(hold_ns_)));
}

void WebHost::at_deadline(pc::Machine& m) {
    if (session_ns(m) < hold_ns_) return;
    holding_ = true;
    // The picture as it stands is shown, even when a frame was still pending at the stop.
    while (session_ns(m) >= hold_ns_) {
        present_if_changed(m);
        emscripten_sleep(5);
    }
    holding_ = false;
    // The keys sent while it stood enter at the next read.
    read_events();
}

void WebHost::serve_devices(pc::Machine& m, bool at_read) {
    if (at_read) storage_.watch_results(m);
    // Keys that woke the host enter at this read without another sleep before them.
    const bool keys_wait = at_read && typematic_.waiting() > 0;
    if (!in_step_) {
        // The start-up calibration runs as fast as it goes; nothing is shown and no key is read.
        const uint64_t now = clock_.now_ns();
        audio_.skip(session_ns(m));
        if (now - last_yield_ns_ < unpaced_yield_ns) return;
        read_events();
        present_if_changed(m);
        emscripten_sleep(0);
        last_yield_ns_ = clock_.now_ns();
        return;
    }
    // Between sleeps the program polls every 2 ms; input wakes a sleep, so the page's events
    // need a look here only when the program cannot get ahead of real time.
    if (clock_.now_ns() - last_events_ns_ >= host_timings.pump_ns) read_events();
    present_if_changed(m);
    // A new picture that the page cannot take yet (it has not drawn the last): the program, when
    // ahead of real time, waits for the page's next frame, so that it shows every picture.
    const bool picture_waits = dirty_ || m.video_generation() != presented_generation_;
    const bool still = clock_.now_ns() - last_present_ns_ >= host_timings.page_still_ns;
    throttle_.set_lead(picture_waits ? 0
                       : still       ? host_timings.page_still_lead_ns
                                     : host_timings.page_lead_ns);
    const uint64_t now_v = session_ns(m);
    const bool sleeps = throttle_.would_sleep(now_v) && !keys_wait;
    // Sound played faster or slower would be another sound: the page plays on without it. What the
    // program has sounded goes out in one piece before each sleep.
    if (options().real_time_factor != 1.0)
        audio_.skip(now_v);
    else if (sleeps || audio_.overdue(clock_.now_ns(), throttle_.offset()))
        audio_.pump(now_v, throttle_.offset());
    if (!sleeps) {
        throttle_.keep_in_step(now_v);
        return;
    }
    // A key, a focus change, a new pad or the page's frame ends the sleep at once; a pad, which
    // sends no events, is looked at every display frame, and a change there ends the sleep too.
    const auto next_look = [this] {
        return pad_present_ ? clock_.now_ns() + host_timings.pump_ns : UINT64_MAX;
    };
    throttle_.keep_in_step(
        now_v,
        [this, &next_look] {
            const size_t keys = typematic_.waiting();
            read_events();
            const bool input = clock_.woken_by_input() || stick_waits() || typematic_.waiting() > keys;
            return input ? Throttle::go_on : next_look();
        },
        next_look());
}

std::optional<pc::KeyStroke> WebHost::take_key(const pc::Machine& m) {
    if (std::optional<pc::KeyStroke> k = typematic_.take()) return k;
    return keyboard_.joystick_key(m, typematic_.waiting(), clock_);
}

void WebHost::read_events() {
    last_events_ns_ = clock_.now_ns();
    if (snapfit_page_hidden() != 0) wait_while_hidden();
    const uint64_t now_ms = clock_.now_ns() / ns_per_ms;
    char code[32];
    char key[16];
    while (const int flags = snapfit_take_key(code, sizeof code, key, sizeof key)) {
        if ((flags & web::key_event_release_all) != 0) {
            typematic_.release_all();
            continue;
        }
        // Kept on purpose: Esc leaves at once, as in the window, whatever the program is doing.
        if (std::string_view(code) == "Escape") {
            if ((flags & web::key_event_down) != 0) request_quit();
            continue;
        }
        const int id = static_cast<int>(std::hash<std::string_view>{}(code));
        if ((flags & web::key_event_down) == 0) {
            typematic_.key_up(id);
            continue;
        }
        keyboard_.key_from((flags & web::key_event_touch) != 0);
        DomModifiers mods;
        mods.shift = (flags & web::key_event_shift) != 0;
        mods.ctrl = (flags & web::key_event_ctrl) != 0;
        mods.alt = (flags & web::key_event_alt) != 0;
        mods.caps_lock = (flags & web::key_event_caps_lock) != 0;
        mods.num_lock = (flags & web::key_event_num_lock) != 0;
        if (const auto stroke = stroke_for_dom_key(code, key, mods)) typematic_.key_down(id, *stroke, now_ms);
    }
    typematic_.repeat(now_ms);
    // Taps and the pad after the keys: a key pressed since closes the on-screen keyboard first.
    keyboard_.take_pointer_events(typematic_);
    int16_t axes[2] = {0, 0};
    const int buttons = snapfit_read_gamepad(axes);
    pad_present_ = buttons >= 0;
    pad_stick_ = keyboard_.pad_reading(buttons, axes[0], axes[1], typematic_);
    // The on-screen keyboard's Esc is the page's, as the real one.
    if (keyboard_.take_quit()) request_quit();
}

void WebHost::wait_while_hidden() {
    // The PC stands still while nobody can see it: virtual time does not move, and when the
    // page is back the throttle starts afresh from the present instead of racing to catch up.
    typematic_.release_all();
    while (snapfit_page_hidden() != 0) snapfit_wait(1000);
    dirty_ = true;
}

void WebHost::present_if_changed(const pc::Machine& m) {
    keyboard_.present_if_changed(clock_);
    if (!dirty_ && m.video_generation() == presented_generation_) return;
    // At most once an animation frame: the page says when it has drawn the last picture.
    if (snapfit_frame_wanted() == 0) return;
    present(m);
}

void WebHost::present(const pc::Machine& m) {
    // Only the box that changed is drawn again: in a game that is a piece and the clock, and
    // a picture that stands still costs the page nothing. Rows are compared in the video
    // memory, where they are a sixteenth of their size as RGBA.
    const pc::ScreenState now = pc::screen_state(m);
    const auto rgb = pc::screen_rgb(now);
    const bool graphics = pc::shows_graphics(now.mode, now.mode_control);
    const bool all = dirty_ || rgb != pc::screen_rgb(shown_);
    int x0 = 320, y0 = 200, x1 = -1, y1 = -1;
    for (int y = 0; y < 200; ++y) {
        const uint8_t* row = &now.video[pc::video_row(y)];
        const uint8_t* was = &shown_.video[pc::video_row(y)];
        int first = 0, last = 79;
        if (!all) {
            while (first < 80 && row[first] == was[first]) ++first;
            if (first == 80) continue;
            while (row[last] == was[last]) --last;
        }
        uint32_t* to = &rgba_[static_cast<size_t>(y) * 320];
        for (int x = first * 4; x < last * 4 + 4; ++x) {
            // Little-endian words, so the bytes stand R, G, B, A in memory as the page reads them.
            const uint32_t c = rgb[pc::pixel_value(row, x)];
            to[x] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
        x0 = std::min(x0, first * 4);
        x1 = std::max(x1, last * 4 + 3);
        y0 = std::min(y0, y);
        y1 = y;
    }
    shown_ = now;
    if (graphics) shown_graphics_ = true;
    const int caption = !graphics && !shown_graphics_ ? 1 : 0;
    presented_generation_ = m.video_generation();
    dirty_ = false;
    if (x1 < 0 && caption == shown_caption_) return;
    // Until the program first shows a picture, a caption says it is on its way.
    snapfit_present(reinterpret_cast<const uint8_t*>(rgba_.data()), caption, x0, y0, std::max(0, x1 - x0 + 1),
                    std::max(0, y1 - y0 + 1));
    shown_caption_ = caption;
    last_present_ns_ = clock_.now_ns();
}

double WebHost::in_step_virtual_s() const {
    double s = virtual_s_done_;
    if (in_step_) s += static_cast<double>(session_ns() - in_step_since_ns_) / 1e9;
    return s;
}

double WebHost::in_step_real_s() const {
    double s = real_s_done_;
    if (in_step_) s += static_cast<double>(throttle_.in_step_real_ns()) / 1e9;
    return s;
}

uint64_t WebHost::resyncs() const {
    return resyncs_done_ + (in_step_ ? throttle_.resyncs() : 0);
}

}  // namespace host
