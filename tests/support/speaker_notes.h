#pragma once
// Reading back what the speaker played: a 16-bit mono WAV as samples, and the notes in it.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Wav {
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};
// False when the file is missing or not a 16-bit mono PCM WAV.
bool read_wav(const std::string& path, Wav& out);

struct Note {
    double start_ms;
    double length_ms;
    double hz;
};
// The square-wave notes in the sound, in order. A note is a run of edges (steps of at least
// half the loudest level) no more than gap_ms apart; its pitch comes from the mean spacing
// of its inner edges, two to a period. Clicks of fewer than four edges are left out.
std::vector<Note> speaker_notes(const Wav& wav, double gap_ms = 4.5);

}  // namespace testing_support
