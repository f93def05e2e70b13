// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "pc/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pc {

namespace {

constexpr double ns_per_sample = 1e9 / SpeakerSynth::sample_rate;
constexpr double ns_per_count = 1e9 / static_cast<double>(pit_hz);
constexpr double never = std::numeric_limits<double>::infinity();
constexpr double pi = 3.14159265358979323846;

// Counts below this give a tone above 12 kHz, far past the speaker's bandwidth: the synth
// takes the mean level instead of placing tens of thousands of steps a second.
constexpr uint32_t fastest_audible_count = 96;

// The small speaker's bandwidth.
constexpr double high_pass_hz = 120.0;
constexpr double low_pass_hz = 4300.0;
// The band-limited step's own cut-off, as a fraction of the sample rate.
constexpr double kernel_cutoff = 0.45;
// A full-scale square wave (levels 0 and 1) comes out at about +-12,000.
constexpr double output_gain = 24000.0;

uint32_t high_half(uint32_t n) {
    return (n + 1) / 2;
}
uint32_t low_half(uint32_t n) {
    return n / 2;
}

}  // namespace

double SpeakerSynth::Biquad::run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    // Keep a long silence from decaying into denormals.
    if (std::fabs(z1) < 1e-18) z1 = 0.0;
    if (std::fabs(z2) < 1e-18) z2 = 0.0;
    return y;
}

SpeakerSynth::SpeakerSynth() : events_(event_capacity), kernel_(kernel_taps * kernel_phases) {
    // Windowed-sinc impulses, one set of taps per fractional position, each summing to 1, so
    // that their running sum is a band-limited step of exactly the step's height.
    const double centre = kernel_taps / 2.0;
    const double half_width = centre + 1;
    for (int p = 0; p < kernel_phases; ++p) {
        const double frac = static_cast<double>(p) / kernel_phases;
        double sum = 0.0;
        for (int k = 0; k < kernel_taps; ++k) {
            const double x = k - centre - frac;
            const double y = 2.0 * kernel_cutoff * x;
            const double sinc = (std::fabs(y) < 1e-12) ? 1.0 : std::sin(pi * y) / (pi * y);
            const double window =
                0.42 + 0.5 * std::cos(pi * x / half_width) + 0.08 * std::cos(2.0 * pi * x / half_width);
            const double h = sinc * window;
            kernel_[p * kernel_taps + k] = static_cast<float>(h);
            sum += static_cast<float>(h);
        }
        for (int k = 0; k < kernel_taps; ++k)
            kernel_[p * kernel_taps + k] = static_cast<float>(kernel_[p * kernel_taps + k] / sum);
    }

    // Second-order Butterworth sections.
    const auto design = [](Biquad& f, double hz, bool high) {
        const double w0 = 2.0 * pi * hz / sample_rate;
        const double alpha = std::sin(w0) / (2.0 * std::sqrt(0.5));
        const double c = std::cos(w0);
        const double a0 = 1.0 + alpha;
        if (high) {
            f.b0 = (1.0 + c) / 2.0 / a0;
            f.b1 = -(1.0 + c) / a0;
        } else {
            f.b0 = (1.0 - c) / 2.0 / a0;
            f.b1 = (1.0 - c) / a0;
        }
        f.b2 = f.b0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
    };
    design(high_pass_, high_pass_hz, true);
    design(low_pass_, low_pass_hz, false);
}

SpeakerSynth::~SpeakerSynth() = default;

double SpeakerSynth::sample_ns(uint64_t index) const {
    return static_cast<double>(origin_ns_) + static_cast<double>(index) * ns_per_sample;
}

uint64_t SpeakerSynth::time_ns() const {
    return origin_ns_ + sample_index_ * 62500 / 3;
}

bool SpeakerSynth::counting() const {
    return timer_.gate && !timer_.armed && timer_.square;
}

bool SpeakerSynth::fast() const {
    return timer_.count < fastest_audible_count;
}

double SpeakerSynth::level() const {
    if (!timer_.speaker) return 0.0;
    if (counting() && fast()) return static_cast<double>(high_half(timer_.count)) / timer_.count;
    return timer_.out ? 1.0 : 0.0;
}

void SpeakerSynth::restart(double t) {
    if (timer_.pending != 0) {
        timer_.count = timer_.pending;
        timer_.pending = 0;
    }
    timer_.out = true;
    timer_.next_edge = t + high_half(timer_.count) * ns_per_count;
}

void SpeakerSynth::edge() {
    const double t = timer_.next_edge;
    timer_.out = !timer_.out;
    if (timer_.pending != 0) {
        timer_.count = timer_.pending;
        timer_.pending = 0;
    }
    timer_.next_edge = t + (timer_.out ? high_half(timer_.count) : low_half(timer_.count)) * ns_per_count;
}

void SpeakerSynth::advance_timer(double t) {
    if (!counting() || fast() || timer_.next_edge >= t) return;
    edge();  // takes up a pending count
    // Whole periods hold two edges each and leave the output as it was.
    const double period = timer_.count * ns_per_count;
    const double whole = std::floor((t - timer_.next_edge) / period);
    if (whole > 0) timer_.next_edge += whole * period;
    while (timer_.next_edge < t) edge();
}

void SpeakerSynth::apply(const SpeakerEvent& e, double t) {
    switch (e.kind) {
        case SpeakerEvent::Kind::port61: {
            const bool gate = (e.value & 1) != 0;
            timer_.speaker = (e.value & 2) != 0;
            if (gate && !timer_.gate) {
                timer_.gate = true;
                if (!timer_.armed) restart(t);
            } else if (!gate && timer_.gate) {
                timer_.gate = false;
                timer_.out = true;  // a low gate forces the output high
            }
            break;
        }
        case SpeakerEvent::Kind::pit_count: {
            const uint32_t n = (e.value == 0) ? 65536u : e.value;
            if (timer_.armed) {
                timer_.armed = false;
                timer_.count = n;
                timer_.pending = 0;
                if (timer_.gate) restart(t);
            } else if (counting() && !fast()) {
                timer_.pending = n;  // taken at the next half-period boundary
            } else {
                const bool was_fast = counting();
                timer_.count = n;
                timer_.pending = 0;
                if (was_fast && !fast()) restart(t);
            }
            break;
        }
        case SpeakerEvent::Kind::pit_mode: {
            const int mode = (e.value >> 1) & 7;
            timer_.square = (mode == 3 || mode == 7);
            timer_.armed = true;
            timer_.pending = 0;
            timer_.out = true;
            break;
        }
    }
}

void SpeakerSynth::set_level(double t, double sample_start) {
    const double next = level();
    const double delta = next - current_level_;
    if (delta == 0.0) return;
    current_level_ = next;
    const double frac = std::clamp((t - sample_start) / ns_per_sample, 0.0, 1.0);
    const int phase = std::min(kernel_phases - 1, static_cast<int>(frac * kernel_phases));
    const float* h = &kernel_[static_cast<size_t>(phase) * kernel_taps];
    for (int k = 0; k < kernel_taps; ++k) ring_[(ring_head_ + k) & (ring_size - 1)] += delta * h[k];
}

double SpeakerSynth::filter(double x) {
    return low_pass_.run(high_pass_.run(x));
}

void SpeakerSynth::add_event(const SpeakerEvent& e) {
    if (event_count_ == event_capacity) {
        // Full: the oldest takes effect now rather than being lost.
        const double start = sample_ns(sample_index_);
        apply(events_[event_head_], start);
        set_level(start, start);
        event_head_ = (event_head_ + 1) % event_capacity;
        --event_count_;
    }
    events_[(event_head_ + event_count_) % event_capacity] = e;
    ++event_count_;
}

void SpeakerSynth::render(int16_t* out, size_t frames) {
    for (size_t n = 0; n < frames; ++n) {
        const double start = sample_ns(sample_index_);
        const double end = sample_ns(sample_index_ + 1);
        for (;;) {
            const double te =
                event_count_ > 0 ? std::max(static_cast<double>(events_[event_head_].time_ns), start) : never;
            const double tp = (counting() && !fast()) ? timer_.next_edge : never;
            if (te >= end && tp >= end) break;
            double t;
            if (te <= tp) {
                t = te;
                apply(events_[event_head_], t);
                event_head_ = (event_head_ + 1) % event_capacity;
                --event_count_;
            } else {
                t = tp;
                edge();
            }
            set_level(t, start);
        }
        accumulator_ += ring_[ring_head_];
        ring_[ring_head_] = 0.0;
        ring_head_ = (ring_head_ + 1) & (ring_size - 1);
        const double y = std::round(filter(accumulator_) * output_gain);
        out[n] = static_cast<int16_t>(std::clamp(y, -32768.0, 32767.0));
        ++sample_index_;
    }
}

void SpeakerSynth::set_time_ns(uint64_t t) {
    const double now = sample_ns(sample_index_);
    const double target = static_cast<double>(t);
    if (target < now) {
        // Going back adds a delay: the tone goes on from where it was.
        if (counting() && !fast()) timer_.next_edge -= now - target;
    } else {
        // Going forward: what would have happened in between happens now, without sound.
        while (event_count_ > 0 && static_cast<double>(events_[event_head_].time_ns) <= target) {
            const SpeakerEvent& e = events_[event_head_];
            const double te = std::max(static_cast<double>(e.time_ns), now);
            advance_timer(te);
            apply(e, te);
            event_head_ = (event_head_ + 1) % event_capacity;
            --event_count_;
        }
        advance_timer(target);
    }
    origin_ns_ = t;
    sample_index_ = 0;
    // The level reached is taken up as a band-limited step, never a jump.
    set_level(target, target);
}

std::array<SpeakerEvent, 3> power_on_events(uint64_t time_ns) {
    // Gate and speaker off; then a mode word and the BIOS's count, which leave the counter
    // waiting for its gate with that count loaded.
    return {SpeakerEvent{time_ns, SpeakerEvent::Kind::port61, 0},
            SpeakerEvent{time_ns, SpeakerEvent::Kind::pit_mode, 0xB6},
            SpeakerEvent{time_ns, SpeakerEvent::Kind::pit_count, bios_speaker_count}};
}

}  // namespace pc
