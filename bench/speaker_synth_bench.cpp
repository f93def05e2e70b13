// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Rendering cost of the speaker synthesiser: one second of sound, silent and with a tone that
// changes its count at every tune step (as the game's tunes do).
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/speaker_synth.h"

namespace {

void BM_SynthSilence(benchmark::State& state) {
    pc::SpeakerSynth s;
    std::vector<int16_t> out(pc::SpeakerSynth::sample_rate);
    for (auto _ : state) {
        s.render(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_SynthSilence);

void BM_SynthTune(benchmark::State& state) {
    const auto count = static_cast<uint16_t>(state.range(0));
    pc::SpeakerSynth s;
    std::vector<int16_t> out(512);
    s.add_event({0, pc::SpeakerEvent::Kind::port61, 3});
    for (auto _ : state) {
        // A block of 512 frames holds about ten 1 ms tune steps, each reloading the count.
        const uint64_t t = s.time_ns();
        for (int step = 0; step < 10; ++step)
            s.add_event({t + step * 1000000ull, pc::SpeakerEvent::Kind::pit_count, count});
        s.render(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_SynthTune)->Arg(14371)->Arg(1523)->Arg(533);

}  // namespace
