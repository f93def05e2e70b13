// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/support/speaker_notes.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {

std::vector<Note> speaker_notes(const Wav& wav, double gap_ms) {
    const auto& s = wav.samples;
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // A band-limited step rises within a few samples; the decay after it is far slower.
    const int rise = 4;
    const int threshold = peak / 2;
    const size_t dead = wav.rate / 2000;  // one edge per half millisecond at most
    std::vector<size_t> edges;
    for (size_t i = rise; i < s.size(); ++i) {
        if (std::abs(s[i] - s[i - rise]) > threshold) {
            edges.push_back(i);
            i += dead;
        }
    }
    std::vector<Note> notes;
    const double ms = wav.rate / 1000.0;
    const auto gap = static_cast<size_t>(gap_ms * ms);
    size_t first = 0;
    for (size_t i = 1; i <= edges.size(); ++i) {
        if (i < edges.size() && edges[i] - edges[i - 1] <= gap) continue;
        // edges[first .. i-1] is one run; its first and last edges are the speaker's own on and off.
        const size_t n = i - first;
        if (n >= 4) {
            const double inner = static_cast<double>(edges[i - 2] - edges[first + 1]);
            const double hz = (n - 3) * wav.rate / (2.0 * inner);
            notes.push_back({edges[first] / ms, (edges[i - 1] - edges[first]) / ms, hz});
        }
        first = i;
    }
    return notes;
}

}  // namespace testing_support
