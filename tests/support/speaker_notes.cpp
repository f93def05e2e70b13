#include "tests/support/speaker_notes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

uint32_t le32(const char* p) {
    return static_cast<uint32_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8) |
                                 (static_cast<uint8_t>(p[2]) << 16) | (static_cast<uint8_t>(p[3]) << 24));
}
uint16_t le16(const char* p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}

}  // namespace

bool read_wav(const std::string& path, Wav& out) {
    std::ifstream f(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    bool have_format = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t len = le32(&b[at + 4]);
        const size_t body = at + 8;
        if (body + len > b.size()) return false;
        if (b.compare(at, 4, "fmt ") == 0 && len >= 16) {
            if (le16(&b[body]) != 1 || le16(&b[body + 2]) != 1 || le16(&b[body + 14]) != 16) return false;
            out.rate = le32(&b[body + 4]);
            have_format = true;
        } else if (b.compare(at, 4, "data") == 0 && have_format) {
            out.samples.resize(len / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<int16_t>(le16(&b[body + 2 * i]));
            return true;
        }
        at = body + len + (len & 1);
    }
    return false;
}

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
