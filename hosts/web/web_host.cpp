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
HostTimings page_pace() {
    HostTimings p = host_timings;
    p.lead_ns = p.page_lead_ns;
    return p;
}
}  // namespace

WebHost::WebHost(const HostOptions& opts)
    : opts_(opts), session_(opts.until_ms), throttle_(clock_, page_pace()) {
    throttle_.set_pace_factor(opts.pace);
}

bool WebHost::open(std::string& error) {
    KeyScript script;
    if (!opts_.keys_file.empty() && !load_key_script(opts_.keys_file, script, error)) return false;
    start_ticks_ = opts_.ticks ? *opts_.ticks : script.ticks ? *script.ticks : ticks_of_day();
    quit_ = HostQuit(script);
    script_ = ScriptPlayer(std::move(script));
    return true;
}

void WebHost::tell_player(const std::string& text) {
    snapfit_tell_player(text.c_str());
}

uint64_t WebHost::session_ns() const {
    return session_.session_ns(pc::machine());
}

ProgramEnd WebHost::run_program(const ProgramInfo& info) {
    ProgramSetup setup{opts_.speed, start_ticks_, "snapfit", this, nullptr, nullptr};
    setup.before = [this, &info](pc::Machine& m) {
        keyboard_.program_started(info);
        script_.start_program(session_.offset_ns());
        audio_.start_program(m, session_.offset_ns(), session_.programs() == 0);
        pacing_ = false;
        shown_graphics_ = false;
        dirty_ = true;
        last_yield_ns_ = clock_.now_ns();
        set_next_deadline(m);
        recorder_.start_program_log(m);
    };
    setup.after = [this](pc::Machine& m, ProgramEnd& end) {
        end.script = recorder_.take_program_log();
        // The last picture stays on the page: a stopped run shows the screen at its stopping time.
        dirty_ = true;
        present(m);
        storage_.program_ended();
        if (pacing_) {
            virtual_s_done_ += static_cast<double>(session_ns(m) - pacing_start_ns_) / 1e9;
            real_s_done_ += static_cast<double>(throttle_.paced_real_ns()) / 1e9;
            resyncs_done_ += throttle_.resyncs();
        }
        pacing_ = false;
        audio_.stop_program(m);
    };
    return session_.run(info, setup);
}

void WebHost::start_pacing(pc::Machine& m) {
    pacing_ = true;
    pacing_start_ns_ = session_ns(m);
    throttle_.start(session_ns(m));
}

void WebHost::keyboard_read(pc::Machine& m) {
    if (!pacing_) start_pacing(m);
    // Pace first: keys pressed while the host slept enter at this very read; keys that woke it
    // enter here without another sleep before them.
    look_in(m, /*keys_wait=*/typematic_.waiting() > 0);
    script_.admit(m, /*at_read=*/true, recorder_);
    keyboard_.switch_joystick(m, typematic_, clock_);
    session_.admit_live_keys(m, typematic_, recorder_);
    set_next_deadline(m);
}

void WebHost::program_waits(pc::Machine& m) {
    quit_.at_wait(m, session_, recorder_);
}

void WebHost::hold_at(double ms) {
    hold_ns_ = ms < 0 ? UINT64_MAX : static_cast<uint64_t>(ms) * ns_per_ms;
    pc::Machine& m = pc::machine();
    if (session_ns(m) < hold_ns_) m.set_deadline(std::min(m.deadline(), session_.local_ns(hold_ns_)));
}

void WebHost::deadline_reached(pc::Machine& m) {
    if (session_ns(m) >= hold_ns_) {
        holding_ = true;
        // The picture as it stands is shown, even when a frame was still pending at the stop.
        while (session_ns(m) >= hold_ns_) {
            present_if_changed(m);
            emscripten_sleep(5);
        }
        holding_ = false;
        // The keys sent while it stood enter at the next read.
        pump(m);
    }
    script_.admit(m, /*at_read=*/false, recorder_);
    stick_.enter(m, session_ns(m) / ns_per_ms, recorder_);
    session_.check_until(m);
    if (!pacing_ && pc::shows_graphics(m.video_mode(), m.mode_control_port())) start_pacing(m);
    look_in(m);
    set_next_deadline(m);
}

void WebHost::look_in(pc::Machine& m, bool keys_wait) {
    if (!pacing_) {
        // The start-up calibration runs as fast as it goes; nothing is shown and no key is read.
        const uint64_t now = clock_.now_ns();
        audio_.skip(session_ns(m));
        if (now - last_yield_ns_ < unpaced_yield_ns) return;
        pump(m);
        present_if_changed(m);
        emscripten_sleep(0);
        last_yield_ns_ = clock_.now_ns();
        return;
    }
    // Between sleeps the program polls every 2 ms; input wakes a sleep, so the page's events
    // need a look here only when the program cannot get ahead of real time.
    if (clock_.now_ns() - last_pump_ns_ >= host_timings.pump_ns) pump(m);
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
    // Sound at another pace would be another sound: the page plays on without it. What the
    // program has sounded goes out in one piece before each sleep.
    if (opts_.pace != 1.0)
        audio_.skip(now_v);
    else if (sleeps || audio_.overdue(clock_.now_ns(), throttle_.offset()))
        audio_.pump(now_v, throttle_.offset());
    if (!sleeps) {
        throttle_.pace(now_v);
        return;
    }
    // A key, a focus change, a new pad or the page's frame ends the sleep at once; a pad, which
    // sends no events, is looked at every display frame, and a change there ends the sleep too.
    const auto next_look = [this] {
        return pad_present_ ? clock_.now_ns() + host_timings.pump_ns : UINT64_MAX;
    };
    throttle_.pace(
        now_v,
        [this, &m, &next_look] {
            const size_t keys = typematic_.waiting();
            pump(m);
            const bool input = clock_.woken_by_input() || stick_.waiting() || typematic_.waiting() > keys;
            return input ? Throttle::go_on : next_look();
        },
        next_look());
}

void WebHost::set_next_deadline(pc::Machine& m) {
    uint64_t d = session_.live_deadline(m, stick_.waiting(), script_.next_joystick_ns());
    if (hold_ns_ != UINT64_MAX) d = std::min(d, session_.local_ns(std::max(hold_ns_, session_ns(m))));
    m.set_deadline(d);
}

void WebHost::pump(pc::Machine& m) {
    last_pump_ns_ = clock_.now_ns();
    if (snapfit_page_hidden() != 0) wait_while_hidden(m);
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
            if ((flags & web::key_event_down) != 0) quit_.request();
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
    stick_.sense(keyboard_.pad_reading(buttons, axes[0], axes[1], typematic_));
    // The on-screen keyboard's Esc is the page's, as the real one.
    if (keyboard_.take_quit()) quit_.request();
}

void WebHost::wait_while_hidden(pc::Machine& m) {
    // The PC stands still while nobody can see it: virtual time does not move, and when the
    // page is back the throttle starts afresh from the present instead of racing to catch up.
    typematic_.release_all();
    while (snapfit_page_hidden() != 0) snapfit_wait(1000);
    dirty_ = true;
    (void)m;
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
    pc::ScreenState now = pc::screen_state(m);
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
    shown_ = std::move(now);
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

double WebHost::pace_virtual_s() const {
    double s = virtual_s_done_;
    if (pacing_) s += static_cast<double>(session_ns() - pacing_start_ns_) / 1e9;
    return s;
}

double WebHost::pace_real_s() const {
    double s = real_s_done_;
    if (pacing_) s += static_cast<double>(throttle_.paced_real_ns()) / 1e9;
    return s;
}

uint64_t WebHost::resyncs() const {
    return resyncs_done_ + (pacing_ ? throttle_.resyncs() : 0);
}

}  // namespace host
