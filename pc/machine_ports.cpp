// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The speaker ports (61h, timer channel 2) and the game port (201h).
#include "pc/machine.h"

namespace pc {

// Stamps the change with the machine's time at the moment of the port write. With no listener set,
// the change is dropped.
void Machine::emit(SpeakerEvent::Kind kind, uint16_t value) {
    if (speaker_listener_) speaker_listener_(SpeakerEvent{now_ns_, kind, value});
}

void Machine::port_out(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3D8:
            port_3d8_ = value;
            video_touched();
            break;
        case 0x3D9:
            port_3d9_ = value;
            video_touched();
            break;
        case 0x61:
            // Bits 0 and 1 decide whether the listener hears of the write: going from 4Ch to 4Fh
            // emits 3, while 4Ch to 48h just stores the byte. The whole byte is kept either way,
            // because port_in() returns it.
            if ((value & 3) != (port_61_ & 3)) {
                port_61_ = value;
                emit(SpeakerEvent::Kind::port61, value & 3);
            } else {
                port_61_ = value;
            }
            break;
        case 0x43:
            // The top two bits select the timer channel, and binary 10 is channel 2; words for
            // other channels are ignored. A new word also forgets a half-written count, so a low
            // byte is expected next.
            if ((value & 0xC0) == 0x80) {
                pit_control_ = value;
                pit_low_pending_ = false;
                emit(SpeakerEvent::Kind::pit_mode, value);
            }
            break;
        case 0x42: {
            // Access 1 writes the low byte alone, 2 the high byte alone, and otherwise low then
            // high. After B6h the access is 3: A9h is held back, then 04h completes 04A9h, which
            // is 1193, and emits it.
            const uint8_t access = (pit_control_ >> 4) & 3;
            if (access == 1) {
                pit_count_ = value;
            } else if (access == 2) {
                pit_count_ = static_cast<uint16_t>(value << 8);
            } else if (!pit_low_pending_) {
                pit_low_ = value;
                pit_low_pending_ = true;
                // Leaves before the emit below, so the listener never gets half a count.
                break;
            } else {
                pit_count_ = static_cast<uint16_t>(pit_low_ | (value << 8));
                pit_low_pending_ = false;
            }
            emit(SpeakerEvent::Kind::pit_count, pit_count_);
            break;
        }
        case 0x201:
            // Fires the one-shots: each axis bit stays high for its count of reads.
            axis_running_ = true;
            axis_reads_ = 0;
            break;
        default:
            break;
    }
}

uint8_t Machine::port_in(uint16_t port) {
    switch (port) {
        case 0x61:
            return port_61_;
        case 0x201: {
            if (!joystick_.attached) return 0xFF;  // nothing on the port: every bit reads high
            uint8_t v = 0xC0;                      // no second stick's buttons
            // Buttons are active low: a pressed one leaves its bit at 0.
            if (!joystick_.button1) v |= 0x10;
            if (!joystick_.button2) v |= 0x20;
            v |= 0x0C;  // no second stick's axes
            if (axis_running_) {
                ++axis_reads_;
                // The read is counted before the test, so an x_count of 3 reads high twice and low
                // from the third read on.
                if (axis_reads_ < joystick_.x_count) v |= 0x01;
                if (axis_reads_ < joystick_.y_count) v |= 0x02;
                if (axis_reads_ >= joystick_.x_count && axis_reads_ >= joystick_.y_count)
                    axis_running_ = false;
            }
            return v;
        }
        default:
            return 0xFF;
    }
}

}  // namespace pc
