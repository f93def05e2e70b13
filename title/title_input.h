// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The title program's keyboard and joystick polls. They share the library's key state
// (current_key, sound_mask, joystick_enabled) and read keys with lib::poll_key, whose Esc
// runs the program's quit routine, title_quit.
#include <cstdint>

namespace title {

void flush_keys();
// Does not flush first: a key typed during the animations is read here.
uint16_t wait_key();
// Reads the buttons on every call while the joystick is on; the stick is never read.
uint16_t poll_joystick();
uint16_t poll_input();
uint16_t wait_input();

}  // namespace title
