// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "pc/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/support/sound_measure.h"

namespace {

using Kind = pc::SpeakerEvent::Kind;
using testing_support::rms;
using testing_support::zero_crossing_hz;

constexpr uint64_t ms = 1000000;
constexpr size_t per_ms = 48;

pc::SpeakerEvent ev(uint64_t t, Kind k, uint16_t v) {
    return pc::SpeakerEvent{t, k, v};
}

std::vector<int16_t> render(pc::SpeakerSynth& s, size_t frames) {
    std::vector<int16_t> out(frames);
    s.render(out.data(), frames);
    return out;
}

// A tone from t = 0: the count, then the gate and the speaker.
void start_tone(pc::SpeakerSynth& s, uint16_t count, uint64_t t = 0) {
    s.add_event(ev(t, Kind::pit_count, count));
    s.add_event(ev(t, Kind::port61, 3));
}

int max_step(const std::vector<int16_t>& x, size_t begin, size_t end) {
    int m = 0;
    for (size_t i = std::max<size_t>(begin, 1); i < end; ++i) m = std::max(m, std::abs(x[i] - x[i - 1]));
    return m;
}

TEST(SpeakerSynth, SilentWithoutEventsOrWithTheSpeakerBitClear) {
    pc::SpeakerSynth s;
    auto a = render(s, 4800);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](int16_t v) { return v == 0; }));
    s.add_event(ev(s.time_ns(), Kind::pit_count, 1000));
    s.add_event(ev(s.time_ns(), Kind::port61, 1));  // gate open, speaker disconnected
    auto b = render(s, 4800);
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](int16_t v) { return v == 0; }));
}

TEST(SpeakerSynth, SquareWaveAtTheTimersRate) {
    for (uint16_t count : {14371, 6085, 1523, 1140, 761, 533}) {
        pc::SpeakerSynth s;
        start_tone(s, count);
        const auto x = render(s, 500 * per_ms);
        const double expect = 1193182.0 / count;
        EXPECT_NEAR(zero_crossing_hz(x, 100 * per_ms, x.size(), 48000), expect, expect * 0.002) << count;
        EXPECT_GT(rms(x, 100 * per_ms, x.size()), 3000) << count;
        EXPECT_LT(max_step(x, 0, x.size()), 16000) << count;
    }
}

TEST(SpeakerSynth, CountZeroIsTheLongestPeriod) {
    pc::SpeakerSynth s;
    start_tone(s, 0);
    const auto x = render(s, 1000 * per_ms);
    // Each edge is a spike that alternates in sign; count where the sign of the large spikes flips.
    std::vector<size_t> flips;
    int sign = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const int now = x[i] > 4000 ? 1 : x[i] < -4000 ? -1 : 0;
        if (now != 0 && now != sign) {
            flips.push_back(i);
            sign = now;
        }
    }
    ASSERT_GE(flips.size(), 30u);
    const double half_period = (static_cast<double>(flips.back()) - flips[1]) / (flips.size() - 2) / 48000.0;
    EXPECT_NEAR(half_period, 32768.0 / 1193182.0, 0.0002);
}

TEST(SpeakerSynth, NewCountWaitsForTheHalfPeriodBoundary) {
    // Count 2000 starts at 0; its first half-period ends at 1000 counts (about 838 us). Loading
    // 1000 anywhere inside that half-period gives exactly the same sound.
    const double boundary_ns = 1000 * 1e9 / 1193182.0;
    std::vector<std::vector<int16_t>> outs;
    for (double at : {0.1, 0.5, 0.95, 1.3}) {
        pc::SpeakerSynth s;
        start_tone(s, 2000);
        s.add_event(ev(static_cast<uint64_t>(at * boundary_ns), Kind::pit_count, 1000));
        outs.push_back(render(s, 100 * per_ms));
    }
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_EQ(outs[0], outs[2]);
    EXPECT_NE(outs[0], outs[3]);  // loaded in the next half-period: it comes a half-period later
    EXPECT_NEAR(zero_crossing_hz(outs[0], 20 * per_ms, outs[0].size(), 48000), 1193.182, 3);
}

TEST(SpeakerSynth, RisingGateRestartsTheCycle) {
    // The same tone started at 10 ms, once fresh and once after an earlier start and stop:
    // the restart puts both in the same phase. A tone that ran on from 0 is out of phase.
    pc::SpeakerSynth fresh, restarted, ran_on;
    fresh.add_event(ev(0, Kind::pit_count, 1777));
    fresh.add_event(ev(10 * ms, Kind::port61, 3));
    start_tone(restarted, 1777);
    restarted.add_event(ev(5 * ms + 123456, Kind::port61, 2));  // falling gate: output held high
    restarted.add_event(ev(10 * ms, Kind::port61, 3));
    start_tone(ran_on, 1777);
    const auto a = render(fresh, 200 * per_ms);
    const auto b = render(restarted, 200 * per_ms);
    const auto c = render(ran_on, 200 * per_ms);
    double diff_restart = 0, diff_ran_on = 0;
    for (size_t i = 150 * per_ms; i < a.size(); ++i) {
        diff_restart = std::max(diff_restart, std::fabs(a[i] - b[i]));
        diff_ran_on = std::max(diff_ran_on, std::fabs(a[i] - c[i]));
    }
    EXPECT_LT(diff_restart, 50);
    EXPECT_GT(diff_ran_on, 2000);
}

TEST(SpeakerSynth, SilenceDecaysToZeroWithoutAHardCut) {
    struct Case {
        const char* what;
        uint16_t port61;
    };
    // Speaker bit cleared; or the gate dropped with the speaker still connected (output held
    // high, a constant level that the speaker cannot hold).
    for (const Case& c : {Case{"speaker off", 1}, Case{"gate off", 2}}) {
        pc::SpeakerSynth s;
        start_tone(s, 1523);
        const uint64_t off = 100 * ms + 333333;
        s.add_event(ev(off, Kind::port61, c.port61));
        const auto x = render(s, 200 * per_ms);
        const size_t off_sample = off / (ms / per_ms);
        const double tone = rms(x, 50 * per_ms, off_sample);
        EXPECT_GT(rms(x, off_sample, off_sample + per_ms / 2), tone * 0.05) << c.what;  // no hard cut
        EXPECT_LT(max_step(x, off_sample - 10, off_sample + 10), 16000) << c.what;
        const size_t settled = off_sample + 30 * per_ms;
        for (size_t i = settled; i < x.size(); ++i) ASSERT_LT(std::abs(x[i]), 30) << c.what << " at " << i;
        EXPECT_EQ(x.back(), 0) << c.what;
    }
}

TEST(SpeakerSynth, EventsBeforeThePositionTakeEffectAtOnce) {
    pc::SpeakerSynth late, prompt;
    render(late, 480);
    render(prompt, 480);
    start_tone(late, 1000, 1 * ms);  // already past
    start_tone(prompt, 1000, late.time_ns());
    EXPECT_EQ(render(late, 4800), render(prompt, 4800));
}

TEST(SpeakerSynth, TimeAndMovingThePosition) {
    pc::SpeakerSynth s;
    EXPECT_EQ(s.time_ns(), 0u);
    render(s, 48000);
    EXPECT_EQ(s.time_ns(), 1000 * ms);
    start_tone(s, 1356, s.time_ns());
    render(s, 4800);
    s.set_time_ns(5000 * ms);  // jump ahead: the tone goes on at the same pitch
    EXPECT_EQ(s.time_ns(), 5000 * ms);
    const auto x = render(s, 200 * per_ms);
    EXPECT_LT(max_step(x, 0, x.size()), 16000);
    EXPECT_NEAR(zero_crossing_hz(x, 50 * per_ms, x.size(), 48000), 1193182.0 / 1356, 2);
    s.set_time_ns(1000 * ms);  // back: a delay
    EXPECT_EQ(s.time_ns(), 1000 * ms);
    const auto y = render(s, 200 * per_ms);
    EXPECT_NEAR(zero_crossing_hz(y, 10 * per_ms, y.size(), 48000), 1193182.0 / 1356, 2);
}

TEST(SpeakerSynth, AFullQueueAppliesTheOldestEvent) {
    pc::SpeakerSynth s;
    for (size_t i = 0; i < pc::SpeakerSynth::event_capacity + 100; ++i)
        s.add_event(ev(i * 1000, Kind::pit_count, static_cast<uint16_t>(1000 + i % 7)));
    EXPECT_EQ(s.events_pending(), pc::SpeakerSynth::event_capacity);
    render(s, 48000);
    EXPECT_EQ(s.events_pending(), 0u);
}

}  // namespace
