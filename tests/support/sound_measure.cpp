// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/support/sound_measure.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {
// Loads 16-bit PCM sound from a WAV file and measures its pitch and loudness. The header fields
// and the samples are both decoded from little-endian bytes, and the measuring functions work on
// the resulting samples, cutting a range short at the end of the data.
uint32_t le(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    // The uint8_t cast keeps a byte of 0x80 or more from spreading its sign into the higher bytes.
    for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
    return v;
}
}  // namespace

bool read_wav(const std::string& path, Wav& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0)
        return false;
    // The RIFF size leaves out the first 8 bytes; format 1 is PCM.
    if (le(b, 4, 4) != b.size() - 8 || le(b, 20, 2) != 1) return false;
    out.channels = static_cast<uint16_t>(le(b, 22, 2));
    out.rate = le(b, 24, 4);
    out.bits = static_cast<uint16_t>(le(b, 34, 2));
    const uint32_t bytes = le(b, 40, 4);
    if (bytes != b.size() - 44 || out.bits != 16 || bytes % 2 != 0) return false;
    out.samples.resize(bytes / 2);
    // Channels stay interleaved as in the file.
    for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<int16_t>(le(b, 44 + 2 * i, 2));
    return true;
}

double zero_crossing_hz(const std::vector<int16_t>& s, size_t begin, size_t end, uint32_t rate) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = begin + 1; i < end && i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            // From -100 at sample 10 to 300 at sample 11, the crossing is at 10 + 100/400 = 10.25.
            const double t = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    // Eleven crossings span ten periods: over 1000 samples at 48000 Hz that gives 480 Hz.
    return (crossings - 1) * static_cast<double>(rate) / (last - first);
}

double rms(const std::vector<int16_t>& s, size_t begin, size_t end) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = begin; i < end && i < s.size(); ++i, ++n) sum += static_cast<double>(s[i]) * s[i];
    return n == 0 ? 0.0 : std::sqrt(sum / n);
}

}  // namespace testing_support
