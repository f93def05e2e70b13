#pragma once
// A gamepad as the PC's joystick, the same in every host: the left stick and the d-pad give the
// game port's axis counts, A and B its two buttons.
#include <cstdint>

#include "platform/machine.h"

namespace host {

// What a host reads from one gamepad, in the standard layout.
struct PadReading {
    int16_t left_x = 0;  // -32768 (left) .. 32767 (right)
    int16_t left_y = 0;  // -32768 (up) .. 32767 (down)
    bool dpad_left = false;
    bool dpad_right = false;
    bool dpad_up = false;
    bool dpad_down = false;
    bool a = false;
    bool b = false;
};

// One axis of the stick as a count of port reads: about 100 at rest, below 10 or above 200 when
// pushed most of the way, with a dead zone around the centre.
uint16_t axis_count(int16_t value);

// The stick the game port shows for a pad that is plugged in.
pc::JoystickState stick_for_pad(const PadReading& pad);

}  // namespace host
