// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/title_tunes.h"

#include <array>
#include <cstdint>

#include "library/sound/tune_player.h"

namespace title {

namespace {
constexpr uint16_t mark = lib::tune_marker_word;

// 79 notes and the ending 0. Each value divides the PC timer's clock of about 1.19 MHz, so a
// larger one sounds lower: 4553 gives about 262 Hz, 9105 about 131 Hz.
constexpr std::array<uint16_t, 80> title_tune_divisors = {
    4553, 4829, 5209, 4829, 5209, 5422, 5422, 6085, 6311, 6085, 5422, 5422, 6085, 5422, 6085, 6085,
    6816, 7229, 7796, 7229, 6085, 6816, 6816, 8581, 8114, 6085, 6816, 6816, 8581, 8114, 9619, 9105,
    8581, 8114, 7796, 7229, 6816, 6311, 6085, 5734, 5422, 4829, 5422, 6085, 4553, 4829, 5209, 4829,
    5209, 5422, 5422, 6085, 6311, 6085, 5422, 5422, 6085, 5422, 6085, 6085, 6816, 7229, 7796, 7229,
    8114, 8114, 8114, 5422, 7502, 7502, 7502, 5012, 5012, 4057, 4057, 4553, 4829, 5422, 6085, 0,
};

// The markers come with notes 45, 49, 53, 58, 63, 68 and 73: the figures change pose on them.
constexpr std::array<uint16_t, 87> title_tune_durations = {
    100,  100, 50,  50,  50,  50,  100,  100, 100,  100, 100, 100, 50,   50,   50,  50,  100, 100,
    100,  100, 100, 50,  50,  100, 100,  100, 50,   50,  100, 100, 50,   50,   50,  50,  50,  50,
    50,   50,  50,  50,  50,  50,  50,   100, mark, 100, 100, 50,  50,   mark, 50,  50,  100, 100,
    mark, 100, 100, 100, 100, 50,  mark, 50,  50,   50,  100, 100, mark, 100,  100, 100, 50,  50,
    mark, 150, 100, 50,  50,  100, mark, 50,  50,   50,  50,  50,  50,   100,  0,
};

// 55 notes and the ending 0. With no markers in this tune, a note's divisor and duration share one
// index, so a note added or removed here needs the same change in demo_tune_durations.
constexpr std::array<uint16_t, 56> demo_tune_divisors = {
    9105, 9105, 9105, 7229, 7229, 7229, 7229, 6816, 6816, 6816, 6816, 6085, 6085, 9105,
    9105, 9105, 7229, 7229, 7229, 7229, 6816, 6816, 6816, 6816, 8114, 8114, 9105, 9105,
    9105, 7229, 7229, 7229, 7229, 6816, 6816, 6816, 6816, 6085, 6085, 5422, 6085, 4829,
    6085, 4553, 6085, 5422, 6085, 4829, 6085, 4553, 6085, 6085, 7229, 8114, 9105, 0,
};

// The size is written out by hand: too many values fail to compile, while too few are filled up
// with zeros without complaint.
constexpr std::array<uint16_t, 56> demo_tune_durations = {
    50, 50, 25, 50, 25, 50, 25, 50, 25, 50, 25, 75, 50, 50, 50, 25, 50, 25, 50,
    25, 50, 25, 50, 25, 75, 50, 50, 50, 25, 50, 25, 50, 25, 50, 25, 50, 25, 75,
    50, 12, 50, 12, 50, 12, 50, 12, 50, 12, 50, 12, 50, 50, 25, 50, 75, 0,
};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be private to this source.
const lib::Tune title_tune{title_tune_divisors, title_tune_durations};
// Divisors go first. Both demo arrays have the same type, so swapping them would still compile.
const lib::Tune demo_tune{demo_tune_divisors, demo_tune_durations};

}  // namespace title
