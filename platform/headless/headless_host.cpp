/*
 * Runs one program without a window, driven by virtual time: a script supplies the input, and
 * snapshots and sound go to files. run_headless() prepares the machine, attaches the host and the
 * sound listener, runs the program, then finishes both. During the run the machine calls back into
 * the host, which admits script input, takes the snapshots that are due and sets the next deadline
 * again. Speaker changes go their own way, through the listener, into the synth and the WAV file.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/cga_colours.h"
#include "platform/headless/png_writer.h"
#include "platform/headless/wav_writer.h"
#include "platform/host_common.h"
#include "platform/machine.h"
#include "platform/script_player.h"
#include "platform/speaker_synth.h"

namespace host {

namespace {

constexpr uint64_t ns_per_ms = 1000000;

// The speaker rendered into a WAV file as the run goes: before each port change is taken in,
// the sound up to its time is written out, so no list of events grows with the run.
class SoundCapture {
  public:
    bool open(const std::string& path, std::string& error) {
        return wav_.open(path, pc::SpeakerSynth::sample_rate, error);
    }
    // The listener holds this object's address, so the object must stay where it is until finish()
    // takes the listener off.
    void listen(pc::Machine& m) {
        m.set_speaker_listener([this](const pc::SpeakerEvent& e) {
            render_until(samples_ending_by(e.time_ns));
            synth_.add_event(e);
        });
    }
    void render_until(uint64_t target) {
        // A target already reached writes nothing, so several events within one sample do no harm.
        while (rendered_ < target) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(target - rendered_, block_.size()));
            synth_.render(block_.data(), n);
            wav_.write(block_.data(), n);
            rendered_ += n;
        }
    }
    bool finish(pc::Machine& m, std::string& error) {
        m.set_speaker_listener(nullptr);
        render_until(samples_starting_before(m.now_ns()));
        return wav_.close(error);
    }

  private:
    static constexpr uint64_t ns_per_s = 1000000000;
    static constexpr uint64_t rate = pc::SpeakerSynth::sample_rate;
    // Samples that end by t: an event at t then falls inside the next one, at its exact place.
    static uint64_t samples_ending_by(uint64_t t) {
        // Whole seconds and the remainder are scaled apart, as t * rate would overflow 64 bits
        // after about four days. For t = 1,000,030,000 ns this gives 48000 + 1 = 48001.
        return t / ns_per_s * rate + t % ns_per_s * rate / ns_per_s;
    }
    // Samples that start before t: the whole run's time is covered.
    static uint64_t samples_starting_before(uint64_t t) {
        // The same sum rounded up: 1,000,030,000 ns gives 48002, so the sample under way at t is
        // included.
        return t / ns_per_s * rate + (t % ns_per_s * rate + ns_per_s - 1) / ns_per_s;
    }
    pc::SpeakerSynth synth_;
    WavWriter wav_;
    uint64_t rendered_ = 0;
    std::array<int16_t, 1024> block_{};
};

class HeadlessHost : public pc::HostHooks {
  public:
    HeadlessHost(const pc::ProgramInfo& info, const pc::HostOptions& opts, pc::KeyScript script)
        : info_(info), opts_(opts), script_(std::move(script)), snaps_(opts.snaps) {
        // deadline_reached() walks the list with a single index, so it must be in time order;
        // requests for the same millisecond keep the order given.
        std::stable_sort(snaps_.begin(), snaps_.end(),
                         [](const pc::SnapRequest& a, const pc::SnapRequest& b) { return a.ms < b.ms; });
    }

    bool open_recorder(uint32_t ticks, std::string& error) {
        return opts_.record_file.empty() || recorder_.open(opts_.record_file, ticks, error);
    }

    void keyboard_read(pc::Machine& m) override {
        script_.admit(m, /*at_read=*/true, recorder_);
        m.set_deadline(next_deadline());
    }

    void deadline_reached(pc::Machine& m) override {
        script_.admit(m, /*at_read=*/false, recorder_);
        const uint64_t now = m.now_ns();
        // One call may find several snapshots due. A failed one is passed over too, not tried
        // again.
        while (next_snap_ < snaps_.size() && snaps_[next_snap_].ms * ns_per_ms <= now) {
            take_snap(m, snaps_[next_snap_]);
            ++next_snap_;
        }
        m.set_deadline(next_deadline());
        // Tested after the snapshots, so one set for the very millisecond of the stop is still
        // taken.
        if (opts_.until_ms && now >= *opts_.until_ms * ns_per_ms) {
            stopped_by_until_ = true;
            m.set_deadline(UINT64_MAX);
            throw pc::ProgramExit{3};
        }
    }

    void start(pc::Machine& m) { m.set_deadline(next_deadline()); }

    int finish(pc::Machine& m, int status) {
        // Snapshots not reached are reported but leave the status alone; a failed write turns 0
        // into 1, and a program's own non-zero status stands.
        for (size_t i = next_snap_; i < snaps_.size(); ++i) {
            std::fprintf(stderr, "%s: snapshot at %llu ms not taken: the program ended at %llu ms\n",
                         info_.name, static_cast<unsigned long long>(snaps_[i].ms),
                         static_cast<unsigned long long>(m.now_ms()));
        }
        if (snap_failed_ && status == 0) status = 1;
        return pc::finish_recording(recorder_, info_.name, status);
    }

  private:
    // The earliest of the next snapshot, the stop time and the script's next joystick change.
    // UINT64_MAX stands for no deadline.
    uint64_t next_deadline() const {
        uint64_t d = UINT64_MAX;
        if (next_snap_ < snaps_.size()) d = std::min(d, snaps_[next_snap_].ms * ns_per_ms);
        if (opts_.until_ms) d = std::min(d, *opts_.until_ms * ns_per_ms);
        return std::min(d, script_.next_joystick_ns());
    }

    void take_snap(const pc::Machine& m, const pc::SnapRequest& s) {
        std::array<uint8_t, 320 * 200 * 3> rgb{};
        pc::render_rgb(m, rgb);
        std::string error;
        if (!write_png_rgb(s.file, rgb.data(), 320, 200, error)) {
            std::fprintf(stderr, "%s: %s\n", info_.name, error.c_str());
            snap_failed_ = true;
        }
    }

    // References, not copies: the caller's info and options must outlive the host.
    const pc::ProgramInfo& info_;
    const pc::HostOptions& opts_;
    pc::ScriptPlayer script_;
    std::vector<pc::SnapRequest> snaps_;
    size_t next_snap_ = 0;
    pc::KeyRecorder recorder_;
    bool snap_failed_ = false;
    bool stopped_by_until_ = false;
};

}  // namespace

// Returns 2 when something fails before the program starts; after that the program's status
// counts, and a failed WAV close replaces it only if it is 0.
int run_headless(const pc::ProgramInfo& info, const pc::HostOptions& opts) {
    pc::KeyScript script;
    std::string error;
    if (!opts.keys_file.empty() && !pc::load_key_script(opts.keys_file, script, error)) {
        std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
        return 2;
    }
    pc::reset_machine();
    pc::Machine& m = pc::machine();
    std::unique_ptr<SoundCapture> sound;
    if (!opts.wav_file.empty()) {
        sound = std::make_unique<SoundCapture>();
        if (!sound->open(opts.wav_file, error)) {
            std::fprintf(stderr, "%s: --wav: %s\n", info.name, error.c_str());
            return 2;
        }
    }
    m.set_speed(opts.speed);
    // The option wins over the script's ticks, and those over the default. This must be read
    // before the script is moved into the host below.
    const uint32_t ticks = opts.ticks     ? *opts.ticks
                           : script.ticks ? *script.ticks
                                          : pc::headless_default_ticks;
    m.set_start_ticks(ticks);

    HeadlessHost host(info, opts, std::move(script));
    if (!host.open_recorder(ticks, error)) {
        std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
        return 2;
    }
    pc::install_close_signals();
    m.set_host(&host);
    if (sound) sound->listen(m);
    host.start(m);
    int status = pc::run_program(m, info, opts.closed_status);
    status = host.finish(m, status);
    // Closed even after a failing run, so the sound up to the end is kept.
    if (sound && !sound->finish(m, error)) {
        std::fprintf(stderr, "%s: --wav: %s\n", info.name, error.c_str());
        if (status == 0) status = 1;
    }
    // The host is a local of this function, so the machine must let go of its address before the
    // return.
    m.set_host(nullptr);
    return status;
}

}  // namespace host
