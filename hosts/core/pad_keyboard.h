// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The on-screen keyboard worked by a pad, the same in every host: Back (Select) opens and shuts
// it anywhere; while it is open the d-pad or the left stick moves the highlight, A types the
// key, B is Backspace, X switches caps, Start is Enter, and the pad's stick and buttons are not
// the PC's joystick until they are let go after it shuts. A host turns its own pad events (or
// readings) into the calls below, and its pointer's taps into tap().
#include <array>
#include <cstdint>
#include <optional>

#include "hosts/core/onscreen_keyboard.h"
#include "pc/machine.h"

namespace host {

class PadKeyboard {
  public:
    // A pad button went down. True when the keyboard took it (the host does nothing else with
    // it); a key it types comes back in `typed`.
    bool button_down(PadButton b, std::optional<pc::KeyStroke>& typed);
    // The left stick's axis (0: x, 1: y) stands at value: the highlight moves one key each time
    // it crosses half deflection. True while the keyboard has the stick.
    bool stick(int axis, int16_t value);
    // A tap or a click at a point of the 320x200 picture (see OnscreenKeyboard::tap).
    bool tap(int x, int y, std::optional<pc::KeyStroke>& typed);

    void input_from(InputSource s) { osk_.input_from(s); }
    void field_shown(const pc::TypedField& f);
    void field_done() { osk_.field_done(); }
    void toggle();

    // The pad as the game port shows it: at rest while the keyboard has it, and until its
    // buttons and stick are let go after the keyboard shuts.
    pc::JoystickState filter(const pc::JoystickState& pad);
    // Everything that changes what the keyboard's drawing shows: a new value asks for it again.
    uint64_t look() const;
    const OnscreenKeyboard& model() const { return osk_; }

  private:
    void hold_if_open() {
        if (osk_.is_open()) held_ = true;
    }

    OnscreenKeyboard osk_;
    bool held_ = false;                   // the pad is kept from the game port
    std::array<int, 2> stick_dir_{0, 0};  // the left stick's last direction on each axis
};

}  // namespace host
