// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The on-screen keyboard and the touch controls in the page: the host core's pad keyboard fed
// by the page's pad readings, taps and key events, drawn on a layer of its own over the
// picture (never into the PC's screen, so the page's canvas stays the headless host's picture).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "hosts/core/pad_keyboard.h"
#include "hosts/core/pad_mapping.h"
#include "hosts/core/program.h"
#include "hosts/core/throttle.h"
#include "hosts/core/typematic.h"
#include "pc/machine.h"

namespace host {

class WebKeyboard {
  public:
    WebKeyboard();
    ~WebKeyboard();
    WebKeyboard(const WebKeyboard&) = delete;
    WebKeyboard& operator=(const WebKeyboard&) = delete;
    // The keyboard of the session that runs, or null.
    static const WebKeyboard* running();

    // A key event from the page: from the keyboard, or from the touch controls.
    void key_from(bool touch) { pad_.input_from(touch ? InputSource::pointer : InputSource::keyboard); }
    // The page's taps on the keyboard's layer and on its touch controls; what they type goes
    // to typematic, as the keyboard's keys do.
    void take_pointer_events(Typematic& typematic);
    // The page's reading of the pad (buttons as web::pad_button_* bits, -1 without a pad):
    // the keyboard's buttons work it, and Start types F2 while it is shut. Returns the stick
    // the game port shows.
    pc::JoystickState pad_reading(int buttons, int16_t x, int16_t y, Typematic& typematic);

    void field_shown(const pc::TypedField& f) { pad_.field_shown(f); }
    void field_done() { pad_.field_done(); }
    void program_started(const ProgramInfo& info) { pad_.program_started(info); }
    // The keyboard's Esc was pressed: the page ends the session, as at its own Esc.
    bool take_quit() { return pad_.take_quit(); }
    // At a keyboard read, with `waiting` of the page's keys still to enter: the F2 that switches
    // the game's joystick on for the pad, when it is due (pad_keyboard.h); the first time, the
    // layer says so for a while (the page's real time).
    std::optional<pc::KeyStroke> joystick_key(const pc::Machine& m, size_t waiting, Clock& clock);

    // Hands the page the keyboard's layer when what it shows has changed. The clock is read
    // only while a notice stands: the program reads the keys thousands of times a second.
    void present_if_changed(Clock& clock);
    const OnscreenKeyboard& model() const { return pad_.model(); }

  private:
    void present(bool notice);

    PadKeyboard pad_;
    int buttons_ = -1;  // the pad's buttons as last read
    uint64_t notice_until_ns_ = 0;
    std::optional<uint64_t> shown_look_;
    std::array<uint8_t, 320 * 200 * 4> rgba_{};
};

}  // namespace host
