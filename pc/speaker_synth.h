// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The PC speaker as sound: PIT channel 2 in square-wave mode gated by port 61h, synthesised
// band-limited at 48 kHz and filtered to a small speaker's bandwidth. Both hosts use it: the
// headless host for --wav, the window for its audio callback.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace pc {

class SpeakerSynth {
  public:
    static constexpr uint32_t sample_rate = 48000;

    SpeakerSynth();
    ~SpeakerSynth();
    SpeakerSynth(const SpeakerSynth&) = delete;
    SpeakerSynth& operator=(const SpeakerSynth&) = delete;

    // Events must come in time order. Events stamped before the current render position take
    // effect at once.
    void add_event(const SpeakerEvent& e);
    // Renders the next frames samples, starting at the current position (time_ns()), applying
    // the events whose stamps fall inside. Never allocates; safe in an audio callback.
    void render(int16_t* out, size_t frames);
    // Virtual time of the next sample to render.
    uint64_t time_ns() const;
    // Moves the render position without producing sound (to resynchronise or to add a delay).
    void set_time_ns(uint64_t t);

    // Events waiting to be rendered; when the queue is full the oldest takes effect at once.
    static constexpr size_t event_capacity = 8192;
    size_t events_pending() const { return event_count_; }

  private:
    // Channel 2 of the timer, in square-wave mode.
    struct Timer {
        uint32_t count = bios_speaker_count;  // the reload value in use
        uint32_t pending = 0;    // a new count waiting for the next half-period boundary; 0: none
        bool gate = false;       // port 61h bit 0
        bool speaker = false;    // port 61h bit 1
        bool out = true;         // the timer's output
        bool armed = false;      // a mode was written and no count yet: the counter waits
        bool square = true;      // the mode is the square wave
        double next_edge = 0.0;  // time of the next output change, in ns; only while counting
    };

    static constexpr int kernel_taps = 32;
    static constexpr int kernel_phases = 256;
    static constexpr size_t ring_size = 64;

    double sample_ns(uint64_t index) const;
    bool counting() const;
    // Counts too short to hear are taken as their mean level.
    bool fast() const;
    double level() const;
    void apply(const SpeakerEvent& e, double t);
    void edge();
    // Runs the timer's edges up to t without sound.
    void advance_timer(double t);
    void restart(double t);
    // The speaker's input changed at t (inside the current sample): adds a band-limited step.
    void set_level(double t, double sample_start);
    double filter(double x);

    Timer timer_;
    double current_level_ = 0.0;

    // Both made once, in the constructor, so that the synth stays small wherever it lives.
    std::vector<SpeakerEvent> events_;
    size_t event_head_ = 0;
    size_t event_count_ = 0;

    uint64_t origin_ns_ = 0;
    uint64_t sample_index_ = 0;

    std::vector<float> kernel_;
    std::array<double, ring_size> ring_{};
    size_t ring_head_ = 0;
    double accumulator_ = 0.0;

    // Two second-order sections: high-pass, then low-pass.
    struct Biquad {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
        double run(double x);
    };
    Biquad high_pass_;
    Biquad low_pass_;
};

// The changes that put timer channel 2 and port 61h back as a freshly started PC has them. A
// session sends them when its next program starts on a fresh machine, so that the synth
// carrying on from the last program hears that program's first tone as a fresh PC would.
std::array<SpeakerEvent, 3> power_on_events(uint64_t time_ns);

}  // namespace pc
