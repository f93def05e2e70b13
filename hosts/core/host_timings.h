// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hosts' own timings: how far a live host lets virtual time run ahead of real time, how
// its sound is scheduled, and the PC keyboard's repeat.
#include <cstdint>

#include "pc/costs.h"

namespace host {

// Virtual time counts in nanoseconds; scripts, snapshots and --until name milliseconds.
inline constexpr uint64_t ns_per_ms = 1000000;

// How the window keeps virtual time in step with real time, and the PC's keyboard repeat.
//
// The worst case from a port write to its sound, with 512-frame blocks at 48 kHz (10.7 ms):
//   the program runs ahead of real time: lead_ns and one 2-ms poll  10.0 ms
//   the synthesiser renders audio_delay_ns behind the clock         16.0 ms
//   ... and may drift audio_resync_ns (on average) before it jumps   3.0 ms
//   the device plays a block within one block after the callback   10.7 ms
//   in all                                                          39.7 ms, within 40 ms.
// The delay has to cover one whole block past the clock, the drift and 2 ms of callback
// jitter (10.7 + 3 + 2), or a block would be rendered before its events were written. A
// 1024-frame block would halve the audio thread's wake-ups, but need a 26.3-ms delay and play
// 21.3 ms after its callback: about 59 ms in all. So the blocks stay at 512 frames.
// Without a sound device nobody hears a port write late, and the program may run ahead by
// quiet_lead_ns: with the poll after it, one look at the window's events (pump_ns), so that the
// host wakes once for each look instead of about twice.
struct HostTimings {
    uint64_t lead_ns = 8000000;          // virtual time may run this far ahead before the host sleeps
    uint64_t quiet_lead_ns = 14000000;   // ... and this far while no sound device plays
    uint64_t resync_ns = 20000000;       // further behind than this, the host starts afresh
    uint64_t deadline_ns = 4000000;      // the host looks in at least this often while no key is read
    uint64_t pump_ns = 16000000;         // the window's events are read about this often
    uint64_t typematic_delay_ms = 500;   // a held key starts repeating after this
    uint64_t typematic_period_ms = 91;   // then about 11 keys a second
    uint32_t audio_block_frames = 512;   // the sound device's block
    uint64_t audio_delay_ns = 16000000;  // sound plays this far behind the clock
    uint64_t audio_resync_ns = 3000000;  // the sound's mean drift from the clock before it jumps
    // In the page the sound is sent as it is made and scheduled; this covers the trip to the
    // audio thread and the page's late wakes: 768 frames.
    uint64_t page_audio_delay_ns = 16000000;
    // The page's sound jumps when one post lies this far from its ideal frame.
    uint64_t page_audio_resync_ns = 5000000;
    // The page's program runs ahead by up to a display frame and then sleeps: each sleep hands
    // the browser the program's whole stack (Asyncify), so the fewer the better, and a key cuts
    // a sleep short. While its picture stands still (page_still_ns since the last new one) it
    // runs further ahead: only one picture of each run ahead is shown. Its sound goes out once
    // before each sleep, or after page_audio_batch_ns of it when the program cannot get ahead;
    // a sleep's length does not delay it, since each run ahead starts at real time.
    uint64_t page_lead_ns = 16000000;
    uint64_t page_still_lead_ns = 48000000;
    uint64_t page_still_ns = 250000000;
    uint64_t page_audio_batch_ns = 8000000;
};

inline constexpr HostTimings host_timings{};

// The budget above, worked out: the longest a port write can take to be heard, and whether the
// delay covers a block past the clock, the drift and the callbacks' jitter.
inline constexpr uint64_t audio_jitter_ns = 2000000;
inline constexpr uint64_t speaker_to_sound_limit_ns = 40000000;
constexpr uint64_t audio_block_ns(const HostTimings& p, uint32_t rate) {
    return uint64_t{p.audio_block_frames} * 1000000000u / rate;
}
constexpr uint64_t worst_speaker_to_sound_ns(const HostTimings& p, uint32_t rate) {
    return p.lead_ns + pc::CostTable{}.poll_us * 1000u + p.audio_delay_ns + p.audio_resync_ns +
           audio_block_ns(p, rate);
}
constexpr bool audio_delay_covers_block(const HostTimings& p, uint32_t rate) {
    return p.audio_delay_ns >= audio_block_ns(p, rate) + p.audio_resync_ns + audio_jitter_ns;
}

}  // namespace host
