// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The PC speaker: the gate in port 61h (muted by sound_mask), the tone of timer channel 2,
// and beeps.
#include <cstdint>

namespace lib {

// The timer's input clock: a divisor n sounds 1,193,182 / n Hz.
inline constexpr uint32_t timer_hz = 1193182;

// Sets the bits of sound_mask (input state) in port 61h: with 0 nothing changes.
void speaker_on();
// Clears the speaker data bit only; the timer gate stays as it is.
void speaker_off();
// Loads channel 2: low byte, then high byte. The mode register is never written.
void set_tone(uint16_t divisor);
// Loads the tone once, then count times: on, delay(on_delay), off, delay(off_delay).
void beep(uint16_t divisor, uint16_t count, uint16_t on_delay, uint16_t off_delay);

}  // namespace lib
