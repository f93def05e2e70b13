#pragma once
// The on-screen keyboard in the window: SDL's pad, mouse and touch events worked into the
// host core's model. Back (Select) opens and shuts it anywhere; while it is open the d-pad or
// the left stick moves the highlight, A types the key, B is Backspace, X switches caps, Start
// is Enter, and the pad's stick and buttons are not the PC's joystick. A click or a tap types
// the key under it; the small button in the corner opens it.
#include <SDL.h>

#include <array>
#include <optional>

#include "platform/host/onscreen_keyboard.h"
#include "platform/machine.h"
#include "platform/sdl/caption.h"

namespace host {

class KeyboardOverlay {
  public:
    // Takes an event, which the window handles as before unless this returns true. A key the
    // overlay types comes back in `typed`.
    bool handle(const SDL_Event& e, std::optional<pc::KeyStroke>& typed);
    void field_shown(const pc::TypedField& f);
    void field_done() { osk_.field_done(); }
    // The pad as the game port shows it: at rest while the keyboard has it, and until its
    // buttons and stick are let go after the keyboard shuts.
    pc::JoystickState filter(const pc::JoystickState& pad);
    // Draws the keyboard over the window's picture.
    void draw(Frame& frame) const { draw_onscreen_keyboard(osk_, frame); }
    // Everything that changes what draw() shows: a new value asks for the picture again.
    uint64_t look() const;
    const OnscreenKeyboard& model() const { return osk_; }

  private:
    bool take(const SDL_Event& e, std::optional<pc::KeyStroke>& typed);
    bool pad_button(SDL_GameControllerButton b, std::optional<pc::KeyStroke>& typed);
    bool stick(const SDL_ControllerAxisEvent& e);
    bool click(const SDL_MouseButtonEvent& e, std::optional<pc::KeyStroke>& typed);

    OnscreenKeyboard osk_;
    bool held_ = false;                   // the pad is kept from the game port
    std::array<int, 2> stick_dir_{0, 0};  // the left stick's last direction on each axis
};

}  // namespace host
