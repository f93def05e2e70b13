// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The browser host: the PC's screen on the page's canvas, its speaker through Web Audio, the
// keyboard and a gamepad from the page's events, all kept in step with real time. The programs'
// blocking loops run unchanged: whenever virtual time runs ahead of real time the host sleeps,
// and with Asyncify a sleep hands control back to the browser until it is over.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "hosts/core/host_options.h"
#include "hosts/core/program.h"
#include "hosts/core/program_host.h"
#include "hosts/core/throttle.h"
#include "hosts/core/typematic.h"
#include "hosts/web/web_audio.h"
#include "hosts/web/web_keyboard.h"
#include "hosts/web/web_storage.h"
#include "pc/cga_colours.h"
#include "pc/machine.h"

namespace host {

// Real time on the page's clock; a sleep gives the browser its turn.
class PageClock : public Clock {
  public:
    uint64_t now_ns() override;
    // Ends early when input comes that the program should see now.
    void sleep_until(uint64_t ns) override;
    // Whether the last sleep was ended by such input (each sleep says it afresh).
    bool woken_by_input() const { return woken_by_input_; }

  private:
    bool woken_by_input_ = false;
};

// One WebHost serves a whole session, in session time: the key script, the pacing, the sound
// and --until carry on from one program to the next.
class WebHost final : public ProgramHost {
  public:
    explicit WebHost(const HostOptions& opts);

    // In the page's note, as the page says what it cannot keep.
    void tell_player(const std::string& text) override;

    void field_shown(pc::Machine&, const pc::TypedField& f) override { keyboard_.field_shown(f); }
    void field_done(pc::Machine&) override { keyboard_.field_done(); }
    void file_locked(pc::Machine&, const std::string& name) override { storage_.file_locked(name); }
    void file_unlocked(pc::Machine&, const std::string& name) override { storage_.file_unlocked(name); }

    // For the page's tests: the program stops at session time ms and
    // stands there, the page's events still coming in, until the next hold_at(); a negative ms
    // lets it run on. Real key events sent while it stands enter at its next keyboard read, so a
    // test can type at exact times.
    void hold_at(double ms);
    bool holding() const { return holding_ && session_ns() >= hold_ns_; }

    // Virtual time over the real time it was paced against, over every program so far.
    double in_step_virtual_s() const;
    double in_step_real_s() const;
    uint64_t resyncs() const;

  private:
    bool live() const override { return true; }
    void program_starts(pc::Machine& m, const ProgramInfo& info) override;
    void start_up_ends(pc::Machine& m) override;
    // At a keyboard read with keys waiting to enter, they go in before any sleep.
    void serve_devices(pc::Machine& m, bool at_read) override;
    void at_deadline(pc::Machine& m) override;
    // What the page's keys typed; once none is left, the F2 the page types for the pad.
    std::optional<pc::KeyStroke> take_key(const pc::Machine& m) override;
    pc::JoystickState stick() override { return pad_stick_; }
    bool hears_speaker() const override { return true; }
    void speaker(const pc::SpeakerEvent& e) override { audio_.add(e); }
    uint64_t next_own_deadline_ns() override { return hold_ns_; }
    void program_ends(pc::Machine& m) override;

    void read_events();
    void wait_while_hidden();
    void present_if_changed(const pc::Machine& m);
    void present(const pc::Machine& m);

    PageClock clock_;
    Throttle throttle_;
    Typematic typematic_;
    WebAudio audio_;
    WebKeyboard keyboard_;
    pc::JoystickState pad_stick_;  // the stick as the page's pad was last read
    bool pad_present_ = false;
    bool in_step_ = false;
    uint64_t hold_ns_ = UINT64_MAX;
    bool holding_ = false;
    uint64_t in_step_since_ns_ = 0;
    uint64_t last_yield_ns_ = 0;
    uint64_t last_events_ns_ = 0;
    uint64_t presented_generation_ = 0;
    uint64_t last_present_ns_ = 0;  // real time
    bool dirty_ = true;
    int shown_caption_ = -1;  // the caption as the page last had it; -1: not yet
    bool shown_graphics_ = false;
    std::array<uint32_t, 320 * 200> rgba_{};  // as the page was last given it, RGBA in memory
    pc::ScreenState shown_;                   // the screen that picture shows
    WebStorage storage_;
    // Pace figures of the programs before this one.
    double virtual_s_done_ = 0;
    double real_s_done_ = 0;
    uint64_t resyncs_done_ = 0;
};

}  // namespace host
