/*
 * Keeps at most one SDL game controller open and turns its state into a joystick reading. Device
 * events choose the pad: the first that opens stays until it is unplugged, and only then is
 * another looked for. state() polls that pad afresh on each call and leaves the conversion to
 * stick_for_pad().
 */
#include "platform/sdl/gamepad.h"

namespace host {

Gamepad::~Gamepad() {
    if (pad_ != nullptr) SDL_GameControllerClose(pad_);
}

void Gamepad::handle(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED && pad_ == nullptr) {
        pad_ = SDL_GameControllerOpen(e.cdevice.which);
        // SDL gives a device index in `which` on arrival but an instance id on removal. The id is
        // kept so that unplugging some other pad does not close this one.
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
    if (pad_ == nullptr) return {};
    auto held = [this](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad_, b) != 0; };
    PadReading pad;
    pad.left_x = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
    pad.left_y = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY);
    pad.dpad_left = held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad.dpad_right = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    pad.dpad_up = held(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad.dpad_down = held(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad.a = held(SDL_CONTROLLER_BUTTON_A);
    pad.b = held(SDL_CONTROLLER_BUTTON_B);
    return stick_for_pad(pad);
}

}  // namespace host
