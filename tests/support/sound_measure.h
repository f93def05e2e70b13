// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Reading WAV files and measuring the sound in them: pitch by zero crossings, loudness by RMS.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    std::vector<int16_t> samples;
};

// A 16-bit PCM file; false if it is anything else or its sizes do not add up.
bool read_wav(const std::string& path, Wav& out);

// The frequency of the tone in samples [begin, end), from the first to the last rising zero
// crossing (interpolated between samples). 0 if there are fewer than two crossings.
double zero_crossing_hz(const std::vector<int16_t>& s, size_t begin, size_t end, uint32_t rate);

// Root mean square of samples [begin, end).
double rms(const std::vector<int16_t>& s, size_t begin, size_t end);

}  // namespace testing_support
