#pragma once
// The one table of durations. Every platform operation charges its cost here in virtual
// microseconds; nothing else in the code holds a duration.
#include <cstdint>

namespace pc {

enum class Cost : uint8_t {
    poll,        // one DOS 06h console-input call: 500 a second
    delay_pass,  // one pass of the busy-wait delay loop
    work_unit,   // one calibration or slow-down work unit
    vram_byte,   // one byte copied to or from the video buffer
    mode_set,    // one video mode set
    count_
};

struct PaceTable {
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

inline constexpr PaceTable default_pace{};

// How the window keeps virtual time in step with real time, and the PC's keyboard repeat.
struct HostPace {
    uint64_t lead_ns = 8000000;          // virtual time may run this far ahead before the host sleeps
    uint64_t sleep_chunk_ns = 16000000;  // longest single sleep; events are pumped at every wake
    uint64_t resync_ns = 20000000;       // further behind than this, the host starts afresh
    uint64_t deadline_ns = 4000000;      // the host looks in at least this often while no key is read
    uint64_t typematic_delay_ms = 500;   // a held key starts repeating after this
    uint64_t typematic_period_ms = 91;   // then about 11 keys a second
    uint64_t audio_delay_ns = 21333333;  // sound plays this far behind the clock: two 512-frame blocks
    uint64_t audio_resync_ns = 5000000;  // the sound's position may drift this far before it jumps
    // In the page the sound is sent as it is made and scheduled; this covers the trip to the
    // audio thread and the page's late wakes: 768 frames.
    uint64_t page_audio_delay_ns = 16000000;
};

inline constexpr HostPace host_pace{};

// The PC's timer: 1,193,182 Hz input, 65,536 counts a BIOS tick (about 18.2065 Hz).
inline constexpr uint64_t pit_hz = 1193182;
inline constexpr uint64_t pit_counts_per_tick = 65536;

}  // namespace pc
