// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/sound/tunes.h"

#include <array>

namespace lib {

namespace {

// clang-format off
constexpr std::array<uint16_t, 56> entry_divisors = {
    9105, 9105, 9105, 7229, 7229, 7229, 7229, 6816, 6816, 6816,
    6816, 6085, 6085, 9105, 9105, 9105, 7229, 7229, 7229, 7229,
    6816, 6816, 6816, 6816, 8114, 8114, 9105, 9105, 9105, 7229,
    7229, 7229, 7229, 6816, 6816, 6816, 6816, 6085, 6085, 5422,
    6085, 4829, 6085, 4553, 6085, 5422, 6085, 4829, 6085, 4553,
    6085, 6085, 7229, 8114, 9105, 0};
// One duration for each divisor before the end marker: 55 here beside 56 there. tune_step reads no
// duration at the 0, so a note added or removed changes both lists together.
constexpr std::array<uint16_t, 55> entry_durations = {
    100, 100,  50, 100,  50, 100,  50, 100,  50, 100,
     50, 150, 100, 100, 100,  50, 100,  50, 100,  50,
    100,  50, 100,  50, 150, 100, 100, 100,  50, 100,
     50, 100,  50, 100,  50, 100,  50, 150, 100,  25,
    100,  25, 100,  25, 100,  25, 100,  25, 100,  25,
    100, 100,  50, 100, 150};

// Twelve notes and the marker. next_note goes back to the start as soon as the following word is
// 0, so the call after the last 905 sounds 761 and the 0 never reaches the timer.
constexpr std::array<uint16_t, 13> move_divisors = {
    761, 1140, 761, 1140, 761, 854, 905, 1016, 1140, 905, 761, 905, 0};

constexpr std::array<uint16_t, 11> wrong_divisors = {
    12171, 14371, 10843, 12171, 14371, 12171, 14371, 10843, 12171, 14371, 0};
// Eight notes of 100 and two of 50: 8 * 104 + 2 * 54 + 1 = 941 steps in one pass.
constexpr std::array<uint16_t, 10> wrong_durations = {
    100, 100, 50, 100, 100, 100, 100, 50, 100, 100};

constexpr std::array<uint16_t, 11> fit_divisors = {
    1523, 1523, 1810, 1523, 1523, 1523, 1523, 1810, 1523, 1140, 0};
// The final 400 holds the closing 1140, about 1047 Hz, for 404 steps, the last five of them
// silent.
constexpr std::array<uint16_t, 10> fit_durations = {
    100, 100, 100, 100, 200, 100, 100, 100, 100, 400};

constexpr std::array<uint16_t, 51> score_divisors = {
    1523, 1355, 1208, 1140, 1208, 1355, 1523, 1355, 1523, 1810,
    2032, 2281, 1523, 1355, 1208, 1140, 1208, 1355, 1016, 1140,
    1016,  905, 1016, 1140, 1208, 1355, 1523, 1355, 1208, 1140,
    1208, 1355, 1523, 1355, 1523, 1810, 2032, 2281, 1523, 1140,
    1208, 1355, 1140, 1208, 1355, 1140, 1208, 1140, 1016, 1140, 0};
constexpr std::array<uint16_t, 50> score_durations = {
    200, 100, 100, 100, 100, 100, 100, 100, 100, 100,
    100, 100, 200, 100, 100, 100, 100, 100, 100, 100,
    100, 100, 100, 100, 100, 100, 200, 100, 100, 100,
    100, 100, 100, 100, 100, 100, 100, 100, 200, 100,
    100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
// clang-format on

}  // namespace

// A Tune only views its lists; the arrays above last for the whole run, so the player can keep
// pointers into them.
const Tune entry_tune{entry_divisors, entry_durations};
// No durations, so this tune is for next_note: tune_step needs a duration for every nonzero
// divisor.
const Tune move_tune{move_divisors, {}};
const Tune wrong_tune{wrong_divisors, wrong_durations};
const Tune fit_tune{fit_divisors, fit_durations};
const Tune score_tune{score_divisors, score_durations};

uint32_t tune_steps(const Tune& tune) {
    // Starts at 1 for the step that meets the end marker, so a tune without durations gives 1.
    uint32_t steps = 1;
    // The unsigned 4u keeps the sum wider than 16 bits. A marker word in the list would be counted
    // as a note of its own.
    for (uint16_t d : tune.durations) steps += d + 4u;
    return steps;
}

}  // namespace lib
