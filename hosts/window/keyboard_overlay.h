// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The on-screen keyboard in the window: SDL's pad, mouse and touch events worked into the
// host core's pad keyboard (hosts/core/pad_keyboard.h). A click or a tap types the key
// under it; the small button in the corner opens it.
#include <SDL.h>

#include <array>
#include <optional>

#include "hosts/core/caption.h"
#include "hosts/core/onscreen_keyboard.h"
#include "hosts/core/pad_keyboard.h"
#include "hosts/core/program.h"
#include "hosts/window/keyboard.h"
#include "pc/machine.h"

namespace host {

class KeyboardOverlay {
  public:
    // Takes an event, which the window handles as before unless this returns true. A key the
    // overlay types comes back in `typed`.
    bool handle(const SDL_Event& e, std::optional<pc::KeyStroke>& typed);
    void field_shown(const pc::TypedField& f) { pad_.field_shown(f); }
    void field_done() { pad_.field_done(); }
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
