// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/gamepad.h"

#include <sys/stat.h>

#include "hosts/core/keyboard_layout.h"

namespace host {

std::string load_player_mappings(const std::string& folder) {
    const std::string path = folder + "/gamecontrollerdb.txt";
    struct stat st {};
    // A missing file is the normal case and gives no message.
    if (::stat(path.c_str(), &st) != 0) return {};
    // SDL would try to read a folder of that name as a file of absurd size.
    if (!S_ISREG(st.st_mode)) return "cannot read the gamepad mappings in " + path + ": not a file";
    // SDL returns the number of mappings added, so zero is no error; only a negative result is.
    if (SDL_GameControllerAddMappingsFromFile(path.c_str()) < 0)
        return "cannot read the gamepad mappings in " + path + ": " + SDL_GetError();
    return {};
}

Gamepad::~Gamepad() {
    close();
}

// The index is only a place in SDL's present device list, so the instance ID is kept to recognise
// the device in later events. If opening fails, both pointers stay null and another device can
// still be tried.
void Gamepad::open(int device_index) {
    if (SDL_IsGameController(device_index)) {
        pad_ = SDL_GameControllerOpen(device_index);
        if (pad_ != nullptr) id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    } else {
        stick_ = SDL_JoystickOpen(device_index);
        if (stick_ != nullptr) id_ = SDL_JoystickInstanceID(stick_);
    }
}

void Gamepad::close() {
    if (pad_ != nullptr) SDL_GameControllerClose(pad_);
    if (stick_ != nullptr) SDL_JoystickClose(stick_);
    // Cleared so that a second close, such as the destructor's after an unplugging, does nothing.
    pad_ = nullptr;
    stick_ = nullptr;
    id_ = -1;
}

std::optional<pc::KeyStroke> Gamepad::handle(const SDL_Event& e) {
    const bool none_open = pad_ == nullptr && stick_ == nullptr;
    switch (e.type) {
        // Every device comes as a joystick; a mapped one also as a controller, which wins.
        case SDL_CONTROLLERDEVICEADDED:
            // A plain stick gives way to any mapped controller, but a controller already open is
            // kept when another arrives.
            if (stick_ != nullptr) close();
            if (pad_ == nullptr) open(e.cdevice.which);
            break;
        case SDL_JOYDEVICEADDED:
            // In the added events `which` is a device index; in the removed events below it is an
            // instance ID.
            if (none_open && !SDL_IsGameController(e.jdevice.which)) open(e.jdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEREMOVED: {
            const SDL_JoystickID gone = e.type == SDL_JOYDEVICEREMOVED ? e.jdevice.which : e.cdevice.which;
            // Unplugging a mapped pad sends both removal events. The first closes it; the second
            // finds nothing open or another ID, and so leaves a replacement alone.
            if (none_open || gone != id_) break;
            // Pass 0 tries the mapped devices and pass 1 the rest. A device that fails to open
            // leaves both pointers null, so the search goes on to the next.
            close();
            // Another device still plugged in takes over, a mapped one first.
            for (int pass = 0; pass < 2 && pad_ == nullptr && stick_ == nullptr; ++pass)
                for (int i = 0; i < SDL_NumJoysticks() && pad_ == nullptr && stick_ == nullptr; ++i)
                    if ((pass == 0) == (SDL_IsGameController(i) == SDL_TRUE)) open(i);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            // Only the open pad counts. F2 has no character, hence the 0 beside its scan code.
            if (pad_ != nullptr && e.cbutton.which == id_ && e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                return pc::KeyStroke{scan::f2, 0};
            break;
        default:
            break;
    }
    return std::nullopt;
}

pc::JoystickState Gamepad::state() const {
    PadReading pad;
    // The d-pad fields keep their defaults here. SDL reads an axis or button the stick lacks as 0,
    // so a one-button stick never presses B.
    if (stick_ != nullptr) {
        pad.left_x = SDL_JoystickGetAxis(stick_, 0);
        pad.left_y = SDL_JoystickGetAxis(stick_, 1);
        pad.a = SDL_JoystickGetButton(stick_, 0) != 0;
        pad.b = SDL_JoystickGetButton(stick_, 1) != 0;
        return stick_for_pad(pad);
    }
    if (pad_ == nullptr) return {};
    auto held = [this](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad_, b) != 0; };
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
