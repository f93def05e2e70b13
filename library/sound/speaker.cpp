// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/sound/speaker.h"

#include "library/input/input_state.h"
#include "library/sound/delay.h"
#include "pc/machine.h"

namespace lib {

namespace {
constexpr uint16_t system_port = 0x61;
constexpr uint16_t timer2_port = 0x42;
}  // namespace

// Kept on purpose: with sound_mask 0 this changes nothing, so a tone already on when F1
// muted keeps sounding until the next speaker_off.
void speaker_on() {
    pc::Machine& m = pc::machine();
    m.port_out(system_port, static_cast<uint8_t>(m.port_in(system_port) | (input_state().sound_mask & 0xFF)));
}

void speaker_off() {
    pc::Machine& m = pc::machine();
    m.port_out(system_port, static_cast<uint8_t>(m.port_in(system_port) & 0xFD));
}

void set_tone(uint16_t divisor) {
    pc::Machine& m = pc::machine();
    m.port_out(timer2_port, static_cast<uint8_t>(divisor & 0xFF));
    m.port_out(timer2_port, static_cast<uint8_t>(divisor >> 8));
}

void beep(uint16_t divisor, uint16_t count, uint16_t on_delay, uint16_t off_delay) {
    set_tone(divisor);
    for (uint16_t i = 0; i < count; ++i) {
        speaker_on();
        delay(on_delay);
        speaker_off();
        delay(off_delay);
    }
}

}  // namespace lib
