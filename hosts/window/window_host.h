// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The window host: the PC's screen in a window, its speaker on the sound card, the keyboard and
// a gamepad as its keyboard and joystick, all kept in step with real time. It gets control on
// the program's thread through the program host's steps: there it paces, reads the window's
// events and presents the screen as it stood when the program last waited. While the window
// has no focus it holds the program still. One WindowHost keeps the window, the renderer, the
// sound device and the gamepads open for a whole session.
#include <cstdint>
#include <optional>
#include <string>

#include "hosts/core/host_options.h"
#include "hosts/core/program.h"
#include "hosts/core/program_host.h"
#include "hosts/core/throttle.h"
#include "hosts/window/audio_output.h"
#include "hosts/window/frame_picker.h"
#include "hosts/window/gamepad.h"
#include "hosts/window/keyboard.h"
#include "hosts/window/keyboard_overlay.h"
#include "hosts/window/pointer.h"
#include "hosts/window/presenter.h"
#include "hosts/window/sdl_library.h"
#include "pc/machine.h"

namespace host {

class WindowHost final : public ProgramHost {
  public:
    // name: the program, or the launcher, that speaks in messages.
    WindowHost(const HostOptions& opts, std::string name);
    // The same on another real-time clock (tests).
    WindowHost(const HostOptions& opts, std::string name, Clock& clock);

    void field_shown(pc::Machine& m, const pc::TypedField& f) override;
    void field_done(pc::Machine& m) override;
    void file_lock_waits(pc::Machine& m) override;

    const OnscreenKeyboard& onscreen_keyboard() const { return overlay_.model(); }
    // A line over the bottom of the picture for a while (for_ns of real time).
    void show_message(std::string text, uint64_t for_ns);
    // A line over the bottom of the picture for five seconds, as the folder's notice is.
    void tell_player(const std::string& text) override;
    Presenter& presenter() { return presenter_; }
    const AudioOutput& audio() const { return audio_; }
    const Throttle& throttle() const { return throttle_; }
    uint64_t presents() const { return presents_; }
    bool paused() const { return paused_; }

  private:
    // Opens the window and the sound. False with a message that names what to try instead.
    bool open_devices(const ProgramInfo& first, std::string& error) override;
    bool live() const override { return true; }
    void program_starts(pc::Machine& m, const ProgramInfo& info) override;
    void start_up_ends(pc::Machine& m) override;
    void serve_devices(pc::Machine& m, bool at_read) override;
    void at_wait(pc::Machine& m) override;
    // What the keys typed; once none is left, the F2 the window types for the pad.
    std::optional<pc::KeyStroke> take_key(const pc::Machine& m) override;
    pc::JoystickState stick() override { return overlay_.filter(gamepad_.state()); }
    bool hears_speaker() const override { return audio_.is_open(); }
    void speaker(const pc::SpeakerEvent& e) override { audio_.push(e); }
    // Its paced time counts toward the report.
    void program_ends(pc::Machine& m) override;
    // The report of how virtual time kept to real time if asked for, and the sound closed.
    int finish_devices(int status) override;

    // The start-up calibration, which runs as fast as it can unless --real-start, and is never
    // paused.
    bool calibrating() const { return starting_up() && !options().real_start; }
    // Reads the window's events; returns the host's next real-time deadline.
    uint64_t read_events(pc::Machine& m);
    // Whether the window's events are due a look: about once pump_ns, a poll early rather than
    // a whole sleep late, where the host wakes once a look.
    bool events_due();
    void handle(const SDL_Event& e);
    // Shows a new picture if one is due; returns the real time the next one may be.
    uint64_t present_if_due();
    void close_in_step_span(const pc::Machine& m);
    void focus_lost();
    void pause();
    void resume();
    // While paused: waits for the focus to come back, a close, or a picture to redraw.
    void hold_still(pc::Machine& m);
    void take_screenshot();
    std::string caption_now(uint64_t now) const;
    void report_timing() const;

    // In this order: SDL comes up first and goes down last.
    std::optional<SdlLibrary> sdl_;
    Presenter presenter_;
    AudioOutput audio_;
    const ProgramInfo* info_ = nullptr;
    SteadyClock steady_;
    Clock& clock_;
    Throttle throttle_;
    std::optional<FramePicker> picker_;  // from the window's opening, which knows its display's frames
    Keyboard keyboard_;
    Gamepad gamepad_;
    KeyboardOverlay overlay_;
    uint64_t shown_overlay_ = 0;  // the overlay's look when the picture was last shown
    PointerHider pointer_;
    uint64_t last_events_ns_ = 0;
    uint64_t presents_ = 0;
    bool dirty_ = true;  // the window needs the picture again (exposed, resized, reset)
    bool shown_graphics_ = false;
    bool focused_ = true;  // no focus event yet counts as having it
    bool paused_ = false;
    std::string shown_caption_;
    std::string message_;  // where a screenshot went, or a notice, shown for a while
    uint64_t message_until_ns_ = 0;
    // The report: virtual and real time of the spans kept to real time.
    std::optional<uint64_t> in_step_since_ns_;
    uint64_t in_step_virtual_ns_ = 0;
    uint64_t in_step_real_ns_ = 0;
    uint64_t resyncs_ = 0;
};

}  // namespace host
