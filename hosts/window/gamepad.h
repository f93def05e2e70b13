// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A gamepad as the PC's joystick: the SDL GameController API, opened when one is plugged in.
// The left stick and the d-pad give the game port's axis counts; A is the PC's button 2 (the
// drop, Space), B its button 1 (Enter); Start types F2, which switches the joystick on and off.
// A controller SDL has no mapping for is read as a plain joystick: its first two axes and its
// first two buttons (the first like A, the second like B).
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "hosts/core/pad_mapping.h"
#include "pc/machine.h"

namespace host {

// Adds the mappings of the player's gamecontrollerdb.txt, when the folder has one. Returns a
// line for stderr when the file is there but SDL cannot read it, else an empty string.
std::string load_player_mappings(const std::string& folder);

class Gamepad {
  public:
    Gamepad() = default;
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Devices coming and going, and the Start button: the keystroke it types, if any. Other
    // events are ignored.
    std::optional<pc::KeyStroke> handle(const SDL_Event& e);
    // The stick as the game port shows it; "no stick" without a gamepad.
    pc::JoystickState state() const;
    bool mapped() const { return pad_ != nullptr; }

  private:
    void open(int device_index);
    void close();

    SDL_GameController* pad_ = nullptr;
    SDL_Joystick* stick_ = nullptr;  // a controller without a mapping
    SDL_JoystickID id_ = -1;
};

}  // namespace host
