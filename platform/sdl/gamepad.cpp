#include "platform/sdl/gamepad.h"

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

Gamepad::~Gamepad() {
    if (pad_ != nullptr) SDL_GameControllerClose(pad_);
}

void Gamepad::handle(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED && pad_ == nullptr) {
        pad_ = SDL_GameControllerOpen(e.cdevice.which);
        if (pad_ != nullptr) id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED && pad_ != nullptr && e.cdevice.which == id_) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        id_ = -1;
        // Another pad still plugged in takes over.
        for (int i = 0; i < SDL_NumJoysticks() && pad_ == nullptr; ++i) {
            if (!SDL_IsGameController(i)) continue;
            pad_ = SDL_GameControllerOpen(i);
            if (pad_ != nullptr) id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
        }
    }
}

pc::JoystickState Gamepad::state() const {
    pc::JoystickState js;
    if (pad_ == nullptr) return js;
    js.attached = true;
    js.x_count = axis_count(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX));
    js.y_count = axis_count(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY));
    // The d-pad pushes the stick all the way.
    auto held = [this](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad_, b) != 0; };
    if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) js.x_count = axis_count(-32768);
    if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) js.x_count = axis_count(32767);
    if (held(SDL_CONTROLLER_BUTTON_DPAD_UP)) js.y_count = axis_count(-32768);
    if (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) js.y_count = axis_count(32767);
    js.button1 = held(SDL_CONTROLLER_BUTTON_A);
    js.button2 = held(SDL_CONTROLLER_BUTTON_B);
    return js;
}

}  // namespace host
