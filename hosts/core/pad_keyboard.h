// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The on-screen keyboard worked by a pad, the same in every host: Back (Select) opens and shuts
// it anywhere; while it is open the d-pad or the left stick moves the highlight, A types the
// key, B is Backspace, X switches caps, Start is Enter, and the pad's stick and buttons are not
// the PC's joystick until they are let go after it shuts. Where a program waits for typing and
// the keyboard is shut, any button brings it back; where a screen waits for one key to go on, A
// types that key. A host turns its own pad events (or readings) into the calls below, and its
// pointer's taps into tap().
//
// Where nothing is typed, the pad is the game's joystick: the host switches it on for a pad's
// player, with the F2 the game expects, before any press needs it (joystick_key()), and keeps it
// on while the pad is in use; a recording holds that F2 as it holds any key.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/core/onscreen_keyboard.h"
#include "hosts/core/program.h"
#include "pc/machine.h"

namespace host {

class PadKeyboard {
  public:
    // A program starts: a game's joystick is off again.
    void program_started(const ProgramInfo& info) { joystick_on_ = info.joystick_on; }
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
    // The keyboard's Esc was pressed: the host ends the session, as at its own Esc.
    bool take_quit() { return osk_.take_quit(); }

    // At a keyboard read of the machine, with `waiting` keys of the host's own still to enter
    // the type-ahead: the F2 to type now, when the pad is in use where nothing is typed, the
    // program's joystick is off and no key is on its way that could be one.
    std::optional<pc::KeyStroke> joystick_key(const pc::Machine& m, size_t waiting);
    // True once a session, after the first such F2: the host says what it did.
    bool take_joystick_notice();
    static constexpr std::string_view joystick_notice = "f2: joystick on for the pad";
    static constexpr uint64_t joystick_notice_ns = 4000000000;  // how long it stays up, in real time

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
    bool (*joystick_on_)() = nullptr;     // the running program's, if the host keeps it on
    bool notice_due_ = false;
    bool notice_given_ = false;
};

}  // namespace host
