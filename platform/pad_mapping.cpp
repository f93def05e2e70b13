#include "platform/pad_mapping.h"

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {
constexpr int dead_zone = 3277;  // 10% of full deflection
constexpr int centre_count = 100;
// Count change at full deflection: the ends lie well past the game's thresholds of 10 and 200.
constexpr int swing = 130;
}  // namespace

uint16_t axis_count(int16_t value) {
    const int v = value;
    const int magnitude = std::min(std::abs(v), 32767);
    if (magnitude <= dead_zone) return centre_count;
    const int offset = (magnitude - dead_zone) * swing / (32767 - dead_zone);
    const int count = v < 0 ? centre_count - offset : centre_count + offset;
    return static_cast<uint16_t>(std::clamp(count, 1, centre_count + swing));
}

pc::JoystickState stick_for_pad(const PadReading& pad) {
    pc::JoystickState js;
    js.attached = true;
    js.x_count = axis_count(pad.left_x);
    js.y_count = axis_count(pad.left_y);
    // The d-pad pushes the stick all the way.
    if (pad.dpad_left) js.x_count = axis_count(-32768);
    if (pad.dpad_right) js.x_count = axis_count(32767);
    if (pad.dpad_up) js.y_count = axis_count(-32768);
    if (pad.dpad_down) js.y_count = axis_count(32767);
    js.button1 = pad.a;
    js.button2 = pad.b;
    return js;
}

}  // namespace host
