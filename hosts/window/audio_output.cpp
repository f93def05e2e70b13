// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/audio_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "hosts/core/throttle.h"
#include "pc/speaker_synth.h"

namespace host {

namespace {

// The sound libraries below SDL write their own lines about a missing device straight to stderr
// (a dozen of them from ALSA); while the device is opened they go nowhere, and the host says it
// once, in its own words.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};
}  // namespace

static_assert(worst_speaker_to_sound_ns(host_timings, pc::SpeakerSynth::sample_rate) <=
                  speaker_to_sound_limit_ns,
              "a port write would be heard too late");
static_assert(audio_delay_covers_block(host_timings, pc::SpeakerSynth::sample_rate),
              "a block would be rendered before its events were written");

bool driver_is_heard(const char* driver) {
    return driver != nullptr && std::strcmp(driver, "dummy") != 0;
}

AudioOutput::~AudioOutput() {
    close();
}

void AudioOutput::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::push(const pc::SpeakerEvent& e) {
    if (!queue_.push(e)) dropped_.fetch_add(1, std::memory_order_relaxed);
}

void AudioOutput::set_paused(bool paused) {
    paused_.store(paused, std::memory_order_release);
}

void AudioOutput::set_clock_offset(int64_t offset_ns) {
    offset_ns_.store(offset_ns, std::memory_order_relaxed);
    clock_set_.store(true, std::memory_order_release);
}

void AudioOutput::callback(void* self, Uint8* stream, int len) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    static_cast<AudioOutput*>(self)->render(out, static_cast<size_t>(len) / sizeof(int16_t));
}

AudioOutput::AudioOutput() : synth_(std::make_unique<pc::SpeakerSynth>()) {}

bool AudioOutput::open(const char* program) {
    auto fail = [program](const char* what) {
        std::fprintf(stderr, "%s: no sound: %s (%s); playing on silently\n", program, what, SDL_GetError());
        return false;
    };
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        return fail("the audio system did not start");
    }
    // SDL's dummy driver plays to no one: a device there would only wake its thread for
    // nothing, and keep the program to the lead a heard sound needs.
    if (!driver_is_heard(SDL_GetCurrentAudioDriver())) {
        quiet.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(pc::SpeakerSynth::sample_rate);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(timings_.audio_block_frames);
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts if the device wants another format or rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    quiet.reset();
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("no audio device could be opened");
    }
    driver_ = SDL_GetCurrentAudioDriver();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::render(int16_t* out, size_t frames) {
    if (!clock_set_.load(std::memory_order_acquire)) {
        std::memset(out, 0, frames * sizeof(int16_t));
        return;
    }
    // Paused: the sound fades out over one block and then stands still with the clock.
    const bool paused = paused_.load(std::memory_order_acquire);
    if (paused && faded_out_) {
        std::memset(out, 0, frames * sizeof(int16_t));
        return;
    }
    const bool fade_in = !paused && faded_out_;
    faded_out_ = paused;
    render_sound(out, frames);
    if (paused || fade_in) {
        for (size_t i = 0; i < frames; ++i) {
            const size_t k = paused ? frames - i : i;
            out[i] = static_cast<int16_t>(static_cast<int32_t>(out[i]) * static_cast<int32_t>(k) /
                                          static_cast<int32_t>(frames));
        }
    }
}

void AudioOutput::render_sound(int16_t* out, size_t frames) {
    // This block starts at the clock's present virtual time less the fixed delay. The synth
    // runs on by its own sample count and jumps only when it has drifted too far: on average
    // over the last few blocks, so that the callbacks' own jitter never makes it jump, or at
    // once when the clock itself jumped.
    SteadyClock clock;
    const int64_t now_virtual =
        static_cast<int64_t>(clock.now_ns()) + offset_ns_.load(std::memory_order_relaxed);
    const int64_t target = now_virtual - static_cast<int64_t>(timings_.audio_delay_ns);
    const auto drift = static_cast<double>(static_cast<int64_t>(synth_->time_ns()) - target);
    drift_ns_ = 0.875 * drift_ns_ + 0.125 * drift;
    const auto allowed = static_cast<double>(timings_.audio_resync_ns);
    if (target > 0 && (!synth_started_ || std::fabs(drift_ns_) > allowed || std::fabs(drift) > 4 * allowed)) {
        if (synth_started_) jumps_.fetch_add(1, std::memory_order_relaxed);
        synth_->set_time_ns(static_cast<uint64_t>(target));
        synth_started_ = true;
        drift_ns_ = 0.0;
    }
    const uint64_t end = synth_->time_ns() + frames * 1000000000ull / pc::SpeakerSynth::sample_rate;
    // A silent speaker with nothing new to play stays silent: skip the synthesis, keep the time.
    const pc::SpeakerEvent* next = queue_.front();
    if (last_block_silent_ && (next == nullptr || next->time_ns >= end)) {
        std::memset(out, 0, frames * sizeof(int16_t));
        synth_->set_time_ns(end);
        return;
    }
    while (const pc::SpeakerEvent* e = queue_.front()) {
        if (e->time_ns >= end) break;
        synth_->add_event(*e);
        queue_.pop();
    }
    synth_->render(out, frames);
    last_block_silent_ = std::all_of(out, out + frames, [](int16_t v) { return v == 0; });
}

}  // namespace host
