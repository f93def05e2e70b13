// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/typematic.h"

namespace host {

void Typematic::add(pc::KeyStroke k) {
    // Like the BIOS buffer, the queue holds no more than the program could take in.
    if (pending_.size() < pc::Machine::type_ahead_size) pending_.push_back(k);
}

void Typematic::key_down(int key, pc::KeyStroke stroke, uint64_t now_ms) {
    add(stroke);
    // As on the PC, only the key pressed last repeats.
    held_ = key;
    held_stroke_ = stroke;
    next_repeat_ms_ = now_ms + timings_.typematic_delay_ms;
}

void Typematic::key_up(int key) {
    if (held_ && *held_ == key) held_.reset();
}

void Typematic::release_all() {
    held_.reset();
}

void Typematic::repeat(uint64_t now_ms) {
    if (!held_) return;
    // After a long stall the repeat goes on from now rather than typing a burst.
    if (now_ms > next_repeat_ms_ + 4 * timings_.typematic_period_ms) next_repeat_ms_ = now_ms;
    while (next_repeat_ms_ <= now_ms) {
        add(held_stroke_);
        next_repeat_ms_ += timings_.typematic_period_ms;
    }
}

std::optional<pc::KeyStroke> Typematic::take() {
    if (pending_.empty()) return std::nullopt;
    const pc::KeyStroke k = pending_.front();
    pending_.pop_front();
    return k;
}

}  // namespace host
