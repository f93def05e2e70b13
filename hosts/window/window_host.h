// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hooks by which the window host gets control on the program's thread: at every keyboard
// read, whenever the program waits, and at the deadlines it sets. There it paces, pumps the
// window's events, admits keys and presents the screen as it stood when the program last waited.
// While the window has no focus it holds the program still. One WindowHost serves a whole
// session: the keyboard, the gamepad and the pacing carry on from one program to the next, in
// session time.
#include <cstdint>
#include <optional>
#include <string>

#include "hosts/core/host_options.h"
#include "hosts/core/program.h"
#include "hosts/core/script_player.h"
#include "hosts/core/session_clock.h"
#include "hosts/core/throttle.h"
#include "hosts/window/audio_output.h"
#include "hosts/window/frame_picker.h"
#include "hosts/window/gamepad.h"
#include "hosts/window/keyboard.h"
#include "hosts/window/keyboard_overlay.h"
#include "hosts/window/pointer.h"
#include "hosts/window/presenter.h"
#include "pc/machine.h"

namespace host {

class WindowHost : public pc::HostHooks {
  public:
    // name: the program, or the launcher, that speaks in messages; session: the session's
    // clock, which the runner runs the programs on.
    WindowHost(std::string name, const HostOptions& opts, KeyScript script, SessionClock& session,
               Presenter& presenter, AudioOutput& audio);
    // The same on another real-time clock (tests).
    WindowHost(std::string name, const HostOptions& opts, KeyScript script, SessionClock& session,
               Presenter& presenter, AudioOutput& audio, Clock& clock);

    bool open_recorder(uint32_t ticks, std::string& error);
    // A program starts on a fresh machine, at the session clock's present time.
    void start(pc::Machine& m, const ProgramInfo& info);
    // The program has ended: its paced time counts toward the report.
    void stop(const pc::Machine& m);
    // Closes the recording; a failed write is said and turns a status of 0 into 1.
    int finish(int status) { return finish_recording(recorder_, name_.c_str(), status); }
    KeyRecorder& recorder() { return recorder_; }
    void keyboard_read(pc::Machine& m) override;
    void deadline_reached(pc::Machine& m) override;
    void program_waits(pc::Machine& m) override;
    void field_shown(pc::Machine& m, const pc::TypedField& f) override;
    void field_done(pc::Machine& m) override;
    const OnscreenKeyboard& onscreen_keyboard() const { return overlay_.model(); }
    void file_lock_waits(pc::Machine& m) override;
    // A line over the bottom of the picture for a while (for_ns of real time).
    void show_message(std::string text, uint64_t for_ns);
    // The pace figures, for a report on stderr.
    void report_pace() const;
    const Throttle& throttle() const { return throttle_; }
    uint64_t presents() const { return presents_; }
    bool paused() const { return paused_; }

  private:
    uint64_t session_ns(const pc::Machine& m) const { return session_.session_ns(m); }
    // The start-up calibration is over: from here on virtual time keeps to real time.
    void end_start_up(pc::Machine& m);
    void look_in(pc::Machine& m);
    // Reads the window's events; returns the host's next real-time deadline.
    uint64_t pump(pc::Machine& m);
    // Whether the window's events are due a look: about once pump_ns, a poll early rather than
    // a whole sleep late, where the host wakes once a look.
    bool pump_due();
    void handle(const SDL_Event& e);
    // Shows a new picture if one is due; returns the real time the next one may be.
    uint64_t present_if_due();
    void set_next_deadline(pc::Machine& m);
    void close_paced_span(const pc::Machine& m);
    void focus_lost();
    void pause();
    void resume();
    // While paused: waits for the focus to come back, a close, or a picture to redraw.
    void hold_still(pc::Machine& m);
    void take_screenshot();
    std::string caption_now(uint64_t now) const;

    std::string name_;
    const HostOptions& opts_;
    const ProgramInfo* info_ = nullptr;
    HostQuit quit_;
    ScriptPlayer script_;
    KeyRecorder recorder_;
    SessionClock& session_;
    Presenter& presenter_;
    AudioOutput& audio_;
    SteadyClock steady_;
    Clock& clock_;
    Throttle throttle_;
    FramePicker picker_;
    Keyboard keyboard_;
    Gamepad gamepad_;
    KeyboardOverlay overlay_;
    uint64_t shown_overlay_ = 0;  // the overlay's look when the picture was last shown
    LiveStick stick_;
    PointerHider pointer_;
    uint64_t last_pump_ns_ = 0;
    uint64_t presents_ = 0;
    bool dirty_ = true;  // the window needs the picture again (exposed, resized, reset)
    bool shown_graphics_ = false;
    // From a program's start to its first keyboard read or graphics mode: the calibration,
    // which runs as fast as it can unless --real-start, and is never paused.
    bool starting_ = false;
    bool focused_ = true;  // no focus event yet counts as having it
    bool paused_ = false;
    std::string shown_caption_;
    std::string message_;  // where a screenshot went, or a notice, shown for a while
    uint64_t message_until_ns_ = 0;
    // The pace report: virtual and real time of the spans paced to real time.
    std::optional<uint64_t> paced_since_ns_;
    uint64_t paced_virtual_ns_ = 0;
    uint64_t paced_real_ns_ = 0;
    uint64_t resyncs_ = 0;
};

}  // namespace host
