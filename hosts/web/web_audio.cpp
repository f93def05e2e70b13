// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/web/web_audio.h"

#include <algorithm>
#include <cmath>

#include "hosts/web/browser.h"

namespace host {

namespace {
constexpr double rate = pc::SpeakerSynth::sample_rate;
// Further from its ideal frame than this, the sound jumps instead of running on.
constexpr double resync_frames = static_cast<double>(host_timings.page_audio_resync_ns) * rate / 1e9;
// Three samples are exactly 62,500 ns: jumping by whole steps of that keeps the synth on the
// session's own sample grid, so that what the page plays is the headless host's sound, sample for
// sample, however often it skips a silence.
constexpr uint64_t grid_ns = 62500;
static_assert(grid_ns * pc::SpeakerSynth::sample_rate % 1000000000 == 0);

uint64_t on_grid(uint64_t ns) {
    return (ns + grid_ns - 1) / grid_ns * grid_ns;
}
}  // namespace

WebAudio::WebAudio() : synth_(std::make_unique<pc::SpeakerSynth>()) {}

void WebAudio::skip(uint64_t virtual_ns) {
    if (virtual_ns <= synth_->time_ns()) return;
    // The events on the way still take effect: the speaker's state is kept.
    while (synth_->events_pending() > 0 && synth_->time_ns() < virtual_ns) {
        const auto n = static_cast<size_t>(
            std::clamp<double>(std::ceil((virtual_ns - synth_->time_ns()) * rate / 1e9), 1, block_.size()));
        synth_->render(block_.data(), n);
    }
    if (synth_->time_ns() < virtual_ns) synth_->set_time_ns(on_grid(virtual_ns));
    next_frame_.reset();
}

void WebAudio::pump(uint64_t virtual_ns, int64_t offset_ns) {
    if (virtual_ns <= synth_->time_ns()) return;
    double context_s = 0, page_ms = 0;
    if (snapfit_audio_clock(&context_s, &page_ms) == 0) {
        skip(virtual_ns);
        return;
    }
    // A silent speaker with nothing new to play stays silent: nothing to send.
    if (last_block_silent_ && synth_->events_pending() == 0) {
        synth_->set_time_ns(on_grid(virtual_ns));
        next_frame_.reset();
        return;
    }
    // The context's clock moves in steps of its own blocks: the largest gap seen is the truest,
    // and it is let down slowly, for the two clocks' drift.
    const double gap = context_s - page_ms / 1000.0;
    if (!clock_gap_s_ || gap > *clock_gap_s_) {
        clock_gap_s_ = gap;
    } else {
        *clock_gap_s_ += (gap - *clock_gap_s_) * 0.01;
    }
    const double real_ms = (static_cast<double>(synth_->time_ns()) - static_cast<double>(offset_ns)) / 1e6;
    const double ideal = std::round((real_ms / 1000.0 + *clock_gap_s_ + delay_ns / 1e9) * rate);
    if (!next_frame_ || std::abs(*next_frame_ - ideal) > resync_frames) next_frame_ = ideal;
    while (synth_->time_ns() < virtual_ns) {
        const double want = std::floor((virtual_ns - synth_->time_ns()) * rate / 1e9);
        if (want < 1) break;
        const auto n = static_cast<size_t>(std::min<double>(want, block_.size()));
        synth_->render(block_.data(), n);
        snapfit_audio_post(*next_frame_, block_.data(), static_cast<int>(n));
        *next_frame_ += static_cast<double>(n);
        last_block_silent_ =
            std::all_of(block_.begin(), block_.begin() + n, [](int16_t v) { return v == 0; });
    }
}

}  // namespace host
