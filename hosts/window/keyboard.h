// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The PC keyboard in the window. A key that types a character gives the program the character
// the player's layout types (SDL's text input) with the XT scan code of the US key that types
// it; the other keys (arrows, function keys, Esc, Enter, Backspace, the keypad) go by their
// position. The host runs the PC's own typematic repeat and ignores the desktop's.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/core/host_timings.h"
#include "hosts/core/typematic.h"
#include "pc/machine.h"

namespace host {

// The keystroke a key gives by its position with these modifiers, as on a US keyboard, or
// nothing (modifier keys, keys the PC keyboard does not have).
std::optional<pc::KeyStroke> stroke_for_key(SDL_Scancode key, uint16_t modifiers);

// The keystroke for a character that a layout typed on the physical key `key`: the PC's code
// page 437 character, with the scan code of the US key for it (or of `key` when no US key types
// it). Nothing for a character the PC has no code for.
std::optional<pc::KeyStroke> stroke_for_typed(char32_t c, SDL_Scancode key);

class Keyboard {
  public:
    explicit Keyboard(const HostTimings& timings = host_timings) : typematic_(timings) {}

    // SDL_KEYDOWN, SDL_KEYUP and SDL_TEXTINPUT, in the order SDL gives them, at real time
    // now_ms. The text that follows a key-down belongs to that key. Other events are ignored.
    void handle(const SDL_Event& e, uint64_t now_ms);
    // A keystroke that comes from no key (a gamepad button); it does not repeat.
    void press(pc::KeyStroke k) { typematic_.press(k); }
    // The window lost the focus: nothing is held any more.
    void release_all() { typematic_.release_all(); }
    // Repeats the held key as the PC's typematic does, up to real time now_ms.
    void repeat(uint64_t now_ms) { typematic_.repeat(now_ms); }

    // Keystrokes waiting to enter the type-ahead, oldest first.
    std::optional<pc::KeyStroke> take() { return typematic_.take(); }
    size_t waiting() const { return typematic_.waiting(); }

  private:
    void key_down(const SDL_Keysym& key, bool desktop_repeat, uint64_t now_ms);
    void text(std::string_view utf8, uint64_t now_ms);

    Typematic typematic_;
    // A character key went down and its text has not come yet.
    std::optional<SDL_Scancode> awaiting_text_;
};

}  // namespace host
