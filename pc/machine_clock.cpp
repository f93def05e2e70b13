// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The virtual clock: costs, the BIOS tick count and the INT 1Ch handler at each tick boundary.
#include "pc/machine.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

__extension__ typedef unsigned __int128 Uint128;

uint64_t tick_index(uint64_t ns) {
    return bios_tick_index(ns);
}

uint64_t tick_start_ns(uint64_t k) {
    const Uint128 num = static_cast<Uint128>(k) * pit_counts_per_tick * 1000000000u;
    return static_cast<uint64_t>((num + pit_hz - 1) / pit_hz);
}

}  // namespace

// Tick k of the BIOS count begins at k * 65,536 / 1,193,182 seconds.
uint64_t bios_tick_index(uint64_t ns) {
    return static_cast<uint64_t>(static_cast<Uint128>(ns) * pit_hz /
                                 (static_cast<Uint128>(pit_counts_per_tick) * 1000000000u));
}

void Machine::set_costs(const CostTable& table) {
    costs_ = table;
    set_speed(speed_);
}

void Machine::set_speed(double factor) {
    if (!(factor > 0.0)) factor = 1.0;
    speed_ = factor;
    for (size_t i = 0; i < cost_ns_.size(); ++i) {
        const double ns = costs_.micros(static_cast<Cost>(i)) * 1000.0 / factor;
        cost_ns_[i] = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(ns)));
    }
}

void Machine::refresh_next_tick() {
    next_tick_ns_ = tick_start_ns(tick_index(now_ns_) + 1);
}

void Machine::charge(Cost c, uint32_t count) {
    if (count == 0) return;
    advance_ns(cost_ns_[static_cast<size_t>(c)] * count);
}

void Machine::advance_ns(uint64_t ns) {
    if (in_handler_) {
        // Further ticks are held off while the handler runs; the PC latches one.
        now_ns_ += ns;
        if (now_ns_ >= next_tick_ns_) {
            tick_latched_ = true;
            refresh_next_tick();
        }
        return;
    }
    // Work is interrupted at each tick boundary it crosses, as the PC's timer interrupt does.
    while (ns > 0) {
        const uint64_t to_tick = next_tick_ns_ - now_ns_;
        if (ns < to_tick) {
            now_ns_ += ns;
            break;
        }
        now_ns_ += to_tick;
        ns -= to_tick;
        refresh_next_tick();
        run_tick_handler();
    }
    if (now_ns_ >= deadline_ns_ && host_ != nullptr) host_->deadline_reached(*this);
}

void Machine::run_tick_handler() {
    do {
        tick_latched_ = false;
        if (vector_1c_ != &Machine::bios_default_1c && vector_1c_ != nullptr) {
            in_handler_ = true;
            vector_1c_();
            in_handler_ = false;
        }
    } while (tick_latched_);
}

void Machine::bios_default_1c() {}

uint32_t Machine::bios_ticks() const {
    return start_ticks_ + static_cast<uint32_t>(tick_index(now_ns_));
}

}  // namespace pc
