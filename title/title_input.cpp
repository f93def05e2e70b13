// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/title_input.h"

#include "library/input/input.h"
#include "library/sound/sound.h"
#include "pc/machine.h"

namespace title {

namespace {
// Each button press is followed by this pause before the next poll.
constexpr uint16_t button_pause = 10000;
}  // namespace

void flush_keys() {
    pc::machine().dos_flush_input();
    lib::input_state().current_key = 0;
}

uint16_t wait_key() {
    // Kept on purpose: no flush here, so keys typed during the animations reach the menu.
    while (lib::poll_key() == 0) {
    }
    return lib::input_state().current_key;
}

uint16_t poll_joystick() {
    lib::InputState& k = lib::input_state();
    if (k.joystick_enabled != 1 || k.current_key != 0) return k.current_key;
    const uint8_t port = pc::machine().port_in(0x201);
    if ((port & 0x10) == 0)
        k.current_key = lib::key_enter;
    else if ((port & 0x20) == 0)
        k.current_key = lib::key_down;
    // Kept on purpose: a held button gives a key again after every pause, so it buzzes on and on.
    if (k.current_key != 0) lib::delay(button_pause);
    return k.current_key;
}

uint16_t poll_input() {
    lib::poll_key();
    return poll_joystick();
}

uint16_t wait_input() {
    flush_keys();
    while (poll_input() == 0) {
    }
    return lib::input_state().current_key;
}

}  // namespace title
