// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "pc/cga_colours.h"
#ifndef SNAPFIT_NO_SNAPSHOTS
#include "hosts/core/png_writer.h"
#endif
#include "hosts/core/host_common.h"
#include "hosts/core/host_timings.h"
#include "hosts/headless/wav_writer.h"
#include "pc/machine.h"
#include "pc/speaker_synth.h"

namespace host {

// The speaker rendered into a WAV file as the run goes: before each port change is taken in,
// the sound up to its time is written out, so no list of events grows with the run.
class SoundCapture {
  public:
    bool open(const std::string& path, std::string& error) {
        return wav_.open(path, pc::SpeakerSynth::sample_rate, error);
    }
    // An event in session time.
    void take(const pc::SpeakerEvent& e) {
        render_until(samples_ending_by(e.time_ns));
        synth_.add_event(e);
    }
    // target counts samples from the start of the session, not from the last call; one already
    // reached writes nothing, so rendered samples are never revised and events have to come in
    // time order.
    void render_until(uint64_t target) {
        while (rendered_ < target) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(target - rendered_, block_.size()));
            synth_.render(block_.data(), n);
            wav_.write(block_.data(), n);
            rendered_ += n;
        }
    }
    bool finish(uint64_t end_ns, std::string& error) {
        // Rounds up where take() rounds down, so the sample that the end falls inside is still
        // written.
        render_until(samples_starting_before(end_ns));
        return wav_.close(error);
    }

  private:
    static constexpr uint64_t ns_per_s = 1000000000;
    static constexpr uint64_t rate = pc::SpeakerSynth::sample_rate;
    // Samples that end by t: an event at t then falls inside the next one, at its exact place.
    static uint64_t samples_ending_by(uint64_t t) {
        // Whole seconds and the rest are scaled apart because t * rate would overflow 64 bits in a
        // long run, at 48000 Hz after about 4.4 days. At that rate t = 30000 ns is 1.44 samples: 1
        // here, 2 in samples_starting_before().
        return t / ns_per_s * rate + t % ns_per_s * rate / ns_per_s;
    }
    // Samples that start before t: the whole run's time is covered.
    static uint64_t samples_starting_before(uint64_t t) {
        return t / ns_per_s * rate + (t % ns_per_s * rate + ns_per_s - 1) / ns_per_s;
    }
    pc::SpeakerSynth synth_;
    WavWriter wav_;
    uint64_t rendered_ = 0;
    std::array<int16_t, 1024> block_{};
};

namespace {

#ifdef SNAPFIT_NO_SNAPSHOTS
bool write_snapshot(const std::string&, const pc::Machine&, std::string& error) {
    error = "--snap: this build writes no snapshots";
    return false;
}
#else
bool write_snapshot(const std::string& file, const pc::Machine& m, std::string& error) {
    return write_screen_png(file, pc::screen_state(m), error);
}
#endif

}  // namespace

HeadlessHost::HeadlessHost(const HostOptions& opts, std::string name, bool session)
    : ProgramHost(opts, std::move(name)), session_(session), snaps_(opts.snaps) {
    // at_deadline() and next_own_deadline_ns() walk the list with a single index, so it must
    // ascend by time; the stable sort keeps requests for the same millisecond in the order given.
    std::stable_sort(snaps_.begin(), snaps_.end(),
                     [](const SnapRequest& a, const SnapRequest& b) { return a.ms < b.ms; });
}

// Defined here, where SoundCapture is complete: the header only declares it, and unique_ptr needs
// the whole type to delete it.
HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::open_devices(const ProgramInfo&, std::string& error) {
    if (options().wav_file.empty()) return true;
    sound_ = std::make_unique<SoundCapture>();
    if (sound_->open(options().wav_file, error)) return true;
    error = "--wav: " + error;
    // With sound_ null again, hears_speaker() is false and finish_devices() has no WAV to
    // complete.
    sound_.reset();
    return false;
}

void HeadlessHost::file_lock_waits(pc::Machine&) {
    wait_out_lock_try();
}

void HeadlessHost::at_deadline(pc::Machine& m) {
    const uint64_t now = session_ns(m);
    // Takes every snapshot due by now: with requests at 100, 100 and 250 ms, a call at 100 ms
    // writes two and leaves 250 as the next deadline. The index moves on after a failure too, so a
    // failed snapshot is not tried again.
    for (; next_snap_ < snaps_.size() && snaps_[next_snap_].ms * ns_per_ms <= now; ++next_snap_) {
        std::string error;
        if (!write_snapshot(snaps_[next_snap_].file, m, error)) {
            std::fprintf(stderr, "%s: %s\n", name().c_str(), error.c_str());
            // The run goes on; finish_devices() turns this into the exit status.
            snap_failed_ = true;
        }
    }
}

uint64_t HeadlessHost::next_own_deadline_ns() {
    return next_snap_ < snaps_.size() ? snaps_[next_snap_].ms * ns_per_ms : UINT64_MAX;
}

void HeadlessHost::speaker(const pc::SpeakerEvent& e) {
    // Needs sound_ to be set, which hears_speaker() reports.
    sound_->take(e);
}

int HeadlessHost::finish_devices(int status) {
    const uint64_t end_ns = session().offset_ns();
    // Whatever lies from next_snap_ on was never reached; these are reported but leave the status
    // as it is.
    for (size_t i = next_snap_; i < snaps_.size(); ++i) {
        std::fprintf(stderr, "%s: snapshot at %llu ms not taken: the %s ended at %llu ms\n", name().c_str(),
                     static_cast<unsigned long long>(snaps_[i].ms), session_ ? "session" : "program",
                     static_cast<unsigned long long>(end_ns / ns_per_ms));
    }
    // A status that is already nonzero is kept, so an output failure does not hide it.
    if (snap_failed_ && status == 0) status = 1;
    std::string error;
    if (sound_ && !sound_->finish(end_ns, error)) {
        std::fprintf(stderr, "%s: --wav: %s\n", name().c_str(), error.c_str());
        if (status == 0) status = 1;
    }
    sound_.reset();
    return status;
}

}  // namespace host
