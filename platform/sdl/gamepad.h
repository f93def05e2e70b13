#pragma once
// A gamepad as the PC's joystick: the SDL GameController API, opened when one is plugged in.
// The left stick and the d-pad give the game port's axis counts, A and B its two buttons.
#include <SDL.h>

#include <cstdint>

#include "platform/machine.h"
#include "platform/pad_mapping.h"

namespace host {

class Gamepad {
  public:
    Gamepad() = default;
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // SDL_CONTROLLERDEVICEADDED and SDL_CONTROLLERDEVICEREMOVED; other events are ignored.
    void handle(const SDL_Event& e);
    // The stick as the game port shows it; "no stick" without a gamepad.
    pc::JoystickState state() const;

  private:
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID id_ = -1;
};

}  // namespace host
