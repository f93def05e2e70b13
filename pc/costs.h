// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What the PC's services cost in virtual time. Every operation charges its cost from this
// table in virtual microseconds; the hosts' own timings are in hosts/core/host_timings.h.
#include <cstdint>

namespace pc {

enum class Cost : uint8_t {
    poll,        // one DOS 06h console-input call: 500 a second
    delay_pass,  // one pass of the busy-wait delay loop
    work_unit,   // one calibration or slow-down work unit
    vram_byte,   // one byte copied to or from the video buffer
    mode_set,    // one video mode set
    count
};

struct CostTable {
    uint32_t poll_us = 2000;
    uint32_t delay_pass_us = 10;
    uint32_t work_unit_us = 40;
    uint32_t vram_byte_us = 4;
    uint32_t mode_set_us = 20000;

    constexpr uint32_t micros(Cost c) const {
        switch (c) {
            case Cost::poll:
                return poll_us;
            case Cost::delay_pass:
                return delay_pass_us;
            case Cost::work_unit:
                return work_unit_us;
            case Cost::vram_byte:
                return vram_byte_us;
            case Cost::mode_set:
                return mode_set_us;
            default:
                return 0;
        }
    }
};

inline constexpr CostTable default_costs{};

// A file's lock that another program holds is tried this many times, the host letting this
// much real time pass between tries (that program lives in real time): 10 s in all. No PC
// time passes meanwhile, so that a replay does not depend on another program's hold.
inline constexpr uint32_t lock_tries = 5000;
inline constexpr uint64_t lock_retry_ns = 2000000;

// The PC's timer: 1,193,182 Hz input, 65,536 counts a BIOS tick (about 18.2065 Hz).
inline constexpr uint64_t pit_hz = 1193182;
inline constexpr uint64_t pit_counts_per_tick = 65536;

}  // namespace pc
