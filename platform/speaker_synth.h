#pragma once
// The PC speaker as sound: PIT channel 2 in square-wave mode gated by port 61h, synthesised
// band-limited at 48 kHz and filtered to a small speaker's bandwidth. Both hosts use it: the
// headless host for --wav, the window for its audio callback.
#include <cstddef>
#include <cstdint>

#include "platform/machine.h"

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
};

}  // namespace pc
