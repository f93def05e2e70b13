// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pc/cga_colours.h"
#ifndef SNAPFIT_NO_SNAPSHOTS
#include "hosts/core/png_writer.h"
#endif
#include "hosts/core/host_common.h"
#include "hosts/core/script_player.h"
#include "hosts/core/session_clock.h"
#include "hosts/headless/wav_writer.h"
#include "pc/machine.h"
#include "pc/speaker_synth.h"

namespace host {

namespace {

// The speaker rendered into a WAV file as the run goes: before each port change is taken in,
// the sound up to its time is written out, so no list of events grows with the run.
class SoundCapture {
  public:
    bool open(const std::string& path, std::string& error) {
        return wav_.open(path, pc::SpeakerSynth::sample_rate, error);
    }
    // The machine's events, moved to session time: its clock started at offset_ns.
    void listen(pc::Machine& m, uint64_t offset_ns) {
        m.set_speaker_listener([this, offset_ns](const pc::SpeakerEvent& e) {
            pc::SpeakerEvent moved = e;
            moved.time_ns += offset_ns;
            take(moved);
        });
    }
    void take(const pc::SpeakerEvent& e) {
        render_until(samples_ending_by(e.time_ns));
        synth_.add_event(e);
    }
    void render_until(uint64_t target) {
        while (rendered_ < target) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(target - rendered_, block_.size()));
            synth_.render(block_.data(), n);
            wav_.write(block_.data(), n);
            rendered_ += n;
        }
    }
    bool finish(uint64_t end_ns, std::string& error) {
        render_until(samples_starting_before(end_ns));
        return wav_.close(error);
    }

  private:
    static constexpr uint64_t ns_per_s = 1000000000;
    static constexpr uint64_t rate = pc::SpeakerSynth::sample_rate;
    // Samples that end by t: an event at t then falls inside the next one, at its exact place.
    static uint64_t samples_ending_by(uint64_t t) {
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

class HeadlessHost : public pc::HostHooks {
  public:
    HeadlessHost(const HostOptions& opts, KeyScript script, std::string name, SessionClock& clock)
        : opts_(opts),
          name_(std::move(name)),
          clock_(clock),
          quit_(script),
          script_(std::move(script)),
          snaps_(opts.snaps) {
        std::stable_sort(snaps_.begin(), snaps_.end(),
                         [](const SnapRequest& a, const SnapRequest& b) { return a.ms < b.ms; });
    }

    bool open_recorder(uint32_t ticks, std::string& error) {
        return opts_.record_file.empty() || recorder_.open(opts_.record_file, ticks, error);
    }

    void keyboard_read(pc::Machine& m) override {
        script_.admit(m, /*at_read=*/true, recorder_);
        m.set_deadline(next_deadline());
    }

    void program_waits(pc::Machine& m) override { quit_.at_wait(m, clock_, recorder_); }

    void deadline_reached(pc::Machine& m) override {
        script_.admit(m, /*at_read=*/false, recorder_);
        const uint64_t now = clock_.session_ns(m);
        while (next_snap_ < snaps_.size() && snaps_[next_snap_].ms * ns_per_ms <= now) {
            take_snap(m, snaps_[next_snap_]);
            ++next_snap_;
        }
        m.set_deadline(next_deadline());
        clock_.check_until(m);
    }

    // Without it, a lock that another game holds for a moment would be given up at once.
    void file_lock_waits(pc::Machine&) override { wait_out_lock_try(); }

    void start(pc::Machine& m) {
        script_.start_program(clock_.offset_ns());
        m.set_deadline(next_deadline());
    }
    KeyRecorder& recorder() { return recorder_; }
    bool script_used_up() const { return script_.used_up(); }

    int finish(uint64_t end_ns, int status, bool session) {
        for (size_t i = next_snap_; i < snaps_.size(); ++i) {
            std::fprintf(stderr, "%s: snapshot at %llu ms not taken: the %s ended at %llu ms\n",
                         name_.c_str(), static_cast<unsigned long long>(snaps_[i].ms),
                         session ? "session" : "program",
                         static_cast<unsigned long long>(end_ns / ns_per_ms));
        }
        if (snap_failed_ && status == 0) status = 1;
        return finish_recording(recorder_, name_.c_str(), status);
    }

  private:
    // The next session time the host must look in at, as the machine's own time.
    uint64_t next_deadline() const {
        uint64_t d = clock_.until_deadline();
        if (next_snap_ < snaps_.size()) d = std::min(d, clock_.local_ns(snaps_[next_snap_].ms * ns_per_ms));
        return std::min(d, script_.next_joystick_ns());
    }

    void take_snap(const pc::Machine& m, const SnapRequest& s) {
        std::string error;
        if (!write_snapshot(s.file, m, error)) {
            std::fprintf(stderr, "%s: %s\n", name_.c_str(), error.c_str());
            snap_failed_ = true;
        }
    }

    const HostOptions& opts_;
    std::string name_;
    SessionClock& clock_;
    HostQuit quit_;
    ScriptPlayer script_;
    std::vector<SnapRequest> snaps_;
    size_t next_snap_ = 0;
    KeyRecorder recorder_;
    bool snap_failed_ = false;
};

}  // namespace

struct HeadlessRunner::Impl {
    const HostOptions& opts;
    std::string name;
    bool session;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<SoundCapture> sound;
    SessionClock clock;
    uint32_t start_ticks = 0;
};

HeadlessRunner::HeadlessRunner(const HostOptions& opts, std::string name, bool session)
    : impl_(std::make_unique<Impl>(
          Impl{opts, std::move(name), session, nullptr, nullptr, SessionClock(opts.until_ms)})) {}

HeadlessRunner::~HeadlessRunner() = default;

bool HeadlessRunner::open(std::string& error) {
    Impl& r = *impl_;
    KeyScript script;
    if (!r.opts.keys_file.empty() && !load_key_script(r.opts.keys_file, script, error)) return false;
    if (!r.opts.wav_file.empty()) {
        r.sound = std::make_unique<SoundCapture>();
        if (!r.sound->open(r.opts.wav_file, error)) {
            error = "--wav: " + error;
            r.sound.reset();
            return false;
        }
    }
    r.start_ticks = r.opts.ticks ? *r.opts.ticks : script.ticks ? *script.ticks : headless_default_ticks;
    r.host = std::make_unique<HeadlessHost>(r.opts, std::move(script), r.name, r.clock);
    if (!r.host->open_recorder(r.start_ticks, error)) return false;
    install_close_signals();
    return true;
}

ProgramEnd HeadlessRunner::run_program(const ProgramInfo& info) {
    Impl& r = *impl_;
    ProgramSetup setup{r.opts.speed, r.start_ticks, r.name.c_str(), r.host.get(), nullptr, nullptr};
    setup.before = [&r](pc::Machine& m) {
        const uint64_t offset = r.clock.offset_ns();
        if (r.sound) {
            if (r.clock.programs() > 0)
                for (const pc::SpeakerEvent& e : pc::power_on_events(offset)) r.sound->take(e);
            r.sound->listen(m, offset);
        }
        r.host->start(m);
        r.host->recorder().start_program_log(m);
    };
    setup.after = [&r](pc::Machine&, ProgramEnd& end) { end.script = r.host->recorder().take_program_log(); };
    return r.clock.run(info, setup);
}

bool HeadlessRunner::input_used_up() const {
    return impl_->host && impl_->host->script_used_up() && !impl_->clock.keys_typed_ahead();
}

int HeadlessRunner::finish(int status) {
    Impl& r = *impl_;
    if (r.host) status = r.host->finish(r.clock.offset_ns(), status, r.session);
    std::string error;
    if (r.sound && !r.sound->finish(r.clock.offset_ns(), error)) {
        std::fprintf(stderr, "%s: --wav: %s\n", r.name.c_str(), error.c_str());
        if (status == 0) status = 1;
    }
    r.sound.reset();
    return status;
}

int run_headless(const ProgramInfo& info, const HostOptions& opts) {
    HeadlessRunner runner(opts, info.name);
    std::string error;
    if (!runner.open(error)) {
        std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
        return 2;
    }
    const ProgramEnd end = runner.run_program(info);
    return runner.finish(end.status);
}

}  // namespace host
