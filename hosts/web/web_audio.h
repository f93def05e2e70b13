// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The speaker in the page: the program's speaker changes go straight into the band-limited
// synthesiser on the program's thread; whenever the host looks in, what the program has sounded
// so far is rendered and handed to the page's audio worklet, stamped with the sample frame of
// the audio context at which it is to play: a fixed delay after the real time it stands for.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "hosts/core/host_timings.h"
#include "pc/machine.h"
#include "pc/speaker_synth.h"

namespace host {

class WebAudio {
  public:
    WebAudio();
    // All times are session time. A speaker event; the synthesiser carries on through the
    // session.
    void add(const pc::SpeakerEvent& e) { synth_->add_event(e); }
    // Plays what the program has sounded up to virtual_ns;
    // real time r (the page's clock) stands for virtual time r + offset_ns.
    void pump(uint64_t virtual_ns, int64_t offset_ns);
    // Moves on to virtual_ns without sound (the clock is not paced yet).
    void skip(uint64_t virtual_ns);
    // Whether sound still to go out stands for a real time page_audio_batch_ns or more before
    // real_ns: a program that cannot get ahead of real time sends its sound this often.
    bool overdue(uint64_t real_ns, int64_t offset_ns) const {
        const int64_t oldest = static_cast<int64_t>(synth_->time_ns()) - offset_ns;
        return static_cast<int64_t>(real_ns) - oldest >=
               static_cast<int64_t>(host_timings.page_audio_batch_ns);
    }

    // The delay from a sample's own real time to the frame it is scheduled at.
    static constexpr uint64_t delay_ns = host_timings.page_audio_delay_ns;

  private:
    std::unique_ptr<pc::SpeakerSynth> synth_;
    std::optional<double> next_frame_;
    std::optional<double> clock_gap_s_;  // the audio context's time less the page's, smoothed
    bool last_block_silent_ = true;
    std::array<int16_t, 4096> block_{};
};

}  // namespace host
