#pragma once
// The PC keyboard in the window: physical keys (SDL scancodes) become XT scan codes with the
// US ASCII codes for plain, Shift and Ctrl, Caps Lock turning the case of letters. The host
// runs the PC's own typematic repeat and ignores the desktop's.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/machine.h"
#include "platform/pace.h"
#include "platform/typematic.h"

namespace host {

// The keystroke a physical key gives with these modifiers, or nothing (modifier keys, keys
// the PC keyboard does not have).
std::optional<pc::KeyStroke> stroke_for_key(SDL_Scancode key, uint16_t modifiers);

class Keyboard {
  public:
    explicit Keyboard(const pc::HostPace& pace = pc::host_pace) : typematic_(pace) {}

    // A key went down (not a desktop repeat) or up, at real time now_ms.
    void key_down(SDL_Scancode key, uint16_t modifiers, uint64_t now_ms);
    void key_up(SDL_Scancode key) { typematic_.key_up(key); }
    // The window lost the focus: nothing is held any more.
    void release_all() { typematic_.release_all(); }
    // Repeats the held key as the PC's typematic does, up to real time now_ms.
    void repeat(uint64_t now_ms) { typematic_.repeat(now_ms); }

    // Keystrokes waiting to enter the type-ahead, oldest first.
    std::optional<pc::KeyStroke> take() { return typematic_.take(); }
    size_t waiting() const { return typematic_.waiting(); }

  private:
    Typematic typematic_;
};

}  // namespace host
