// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The on-screen keyboard in the window: SDL's pad, mouse and touch events worked into the
// host core's pad keyboard (hosts/core/pad_keyboard.h). A click or a tap types the key
// under it; the small button in the corner opens it.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <optional>

#include "hosts/core/caption.h"
#include "hosts/core/onscreen_keyboard.h"
#include "hosts/core/pad_keyboard.h"
#include "hosts/core/program.h"
#include "pc/machine.h"

namespace host {

class KeyboardOverlay {
  public:
    // Takes an event, which the window handles as before unless this returns true. A key the
    // overlay types comes back in `typed`.
    bool handle(const SDL_Event& e, std::optional<pc::KeyStroke>& typed);
    void field_shown(const pc::TypedField& f) { pad_.field_shown(f); }
    void field_done() { pad_.field_done(); }
    void program_started(const ProgramInfo& info) { pad_.program_started(info); }
    // The keyboard's Esc was pressed: the window ends the session, as at its own Esc.
    bool take_quit() { return pad_.take_quit(); }
    // At a keyboard read, with `waiting` of the window's keys still to enter: the F2 that
    // switches the game's joystick on for the pad, when it is due (pad_keyboard.h).
    std::optional<pc::KeyStroke> joystick_key(const pc::Machine& m, size_t waiting) {
        return pad_.joystick_key(m, waiting);
    }
    // True once a session, after the first such F2: the window says what it did.
    bool take_joystick_notice() { return pad_.take_joystick_notice(); }
    // The pad as the game port shows it: at rest while the keyboard has it, and until its
    // buttons and stick are let go after the keyboard shuts.
    pc::JoystickState filter(const pc::JoystickState& pad) { return pad_.filter(pad); }
    // Draws the keyboard over the window's picture.
    void draw(Frame& frame) const { draw_onscreen_keyboard(pad_.model(), frame); }
    // Everything that changes what draw() shows: a new value asks for the picture again.
    uint64_t look() const { return pad_.look(); }
    const OnscreenKeyboard& model() const { return pad_.model(); }

  private:
    bool pad_button(SDL_GameControllerButton b, std::optional<pc::KeyStroke>& typed);
    bool click(const SDL_MouseButtonEvent& e, std::optional<pc::KeyStroke>& typed);

    PadKeyboard pad_;
};

}  // namespace host
