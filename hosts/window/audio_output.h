// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The speaker through an SDL audio device. The program's thread stamps every speaker change
// with virtual time and pushes it into a lock-free queue; the audio callback takes the events
// and renders them a fixed delay behind the clock. The callback never locks, allocates or waits.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "hosts/core/host_timings.h"
#include "hosts/window/spsc_queue.h"
#include "pc/machine.h"
#include "pc/speaker_synth.h"

namespace host {

// Whether sound sent to SDL's audio driver of this name reaches anyone (the dummy one drops it).
bool driver_is_heard(const char* driver);

class AudioOutput {
  public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device. Without one, says so once on stderr and stays silent; with a
    // driver that nobody hears, stays silent without a word.
    bool open(const char* program);
    bool is_open() const { return device_ != 0; }
    // For the timing report: which of SDL's drivers plays the sound, if any.
    std::string description() const { return is_open() ? "sound through " + driver_ : "no sound device"; }
    void close();

    // Program thread: one speaker change. Dropped if the callback has fallen far behind.
    void push(const pc::SpeakerEvent& e);
    // Program thread: real time r (the monotonic clock) now stands for virtual time r + offset.
    void set_clock_offset(int64_t offset_ns);
    // Program thread: while the clock stands still, so does the sound (after a short fade).
    void set_paused(bool paused);

    // Speaker changes lost because the callback had fallen far behind: each one is a wrong note.
    uint64_t dropped_events() const { return dropped_.load(std::memory_order_relaxed); }
    // How often the sound's position jumped to catch up with the clock.
    uint64_t jumps() const { return jumps_.load(std::memory_order_relaxed); }

  private:
    static void callback(void* self, Uint8* stream, int len);
    void render(int16_t* out, size_t frames);
    void render_sound(int16_t* out, size_t frames);

    static constexpr size_t queue_size = 8192;
    SpscQueue<pc::SpeakerEvent, queue_size> queue_;
    std::unique_ptr<pc::SpeakerSynth> synth_;  // touched only by the callback once open
    std::atomic<int64_t> offset_ns_{0};
    std::atomic<bool> clock_set_{false};
    std::atomic<bool> paused_{false};
    bool faded_out_ = false;  // callback side: the last block faded out for a pause
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> jumps_{0};
    bool synth_started_ = false;
    double drift_ns_ = 0.0;  // the synth's position less the clock's, averaged over a few blocks
    bool last_block_silent_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::string driver_;
    HostTimings timings_ = host_timings;
};

}  // namespace host
