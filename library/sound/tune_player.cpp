// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/sound/tune_player.h"

#include "library/input/keyboard.h"
#include "library/sound/delay.h"
#include "library/sound/speaker.h"

namespace lib {

namespace {
TunePlayer g_player;

void rewind(TunePlayer& p) {
    p.divisor_pos = p.divisor_list;
    p.duration_pos = p.duration_list;
}
}  // namespace

TunePlayer& tune_player() {
    return g_player;
}

void reset_tune_player() {
    g_player = TunePlayer{};
    select_tune(entry_tune);
    // Standing on the end marker: the first step rewinds, the second starts the first note.
    g_player.divisor_pos = entry_tune.divisors.data() + entry_tune.divisors.size() - 1;
    g_player.duration_pos = entry_tune.durations.data() + entry_tune.durations.size();
}

void select_tune(const Tune& tune) {
    g_player.divisor_list = g_player.divisor_pos = tune.divisors.data();
    // A tune of divisors only (move_tune) leaves the duration list as it was.
    if (!tune.durations.empty()) g_player.duration_list = g_player.duration_pos = tune.durations.data();
}

void tune_step() {
    TunePlayer& p = g_player;
    const int16_t taken = p.steps_left;
    p.steps_left = static_cast<int16_t>(p.steps_left - 1);
    if (taken == 0) {
        p.divisor = *p.divisor_pos++;
        // The end marker has no duration beside it, so none is read there.
        if (p.divisor != 0) {
            uint16_t d = *p.duration_pos++;
            if (d == tune_marker_word) {
                p.tune_marker = 1;
                d = *p.duration_pos++;
            }
            p.sound_left = static_cast<int16_t>(d);
            p.steps_left = static_cast<int16_t>(d + 3);
        }
        speaker_on();
    }
    if (p.divisor == 0) {
        rewind(p);
        p.steps_left = 0;
        speaker_off();
        return;
    }
    p.sound_left = static_cast<int16_t>(p.sound_left - 1);
    if (p.sound_left != 0) {
        set_tone(p.divisor);
    } else {
        // The last five steps of every note are silent, so repeated notes are heard apart.
        p.sound_left = 1;
        speaker_off();
    }
}

void play_to_end(uint16_t step_delay) {
    while (g_player.divisor != 0) {
        tune_step();
        delay(step_delay);
    }
}

void play_tune(const uint16_t* divisors, const uint16_t* durations, uint16_t step_delay) {
    TunePlayer& p = g_player;
    p.divisor_list = divisors;
    p.duration_list = durations;
    rewind(p);
    p.steps_left = 0;
    p.sound_left = 0;
    p.divisor = 0;
    tune_step();
    tune_step();
    play_to_end(step_delay);
}

void play_tune(const Tune& tune, uint16_t step_delay) {
    play_tune(tune.divisors.data(), tune.durations.data(), step_delay);
}

void play_until_input(uint16_t step_delay) {
    flush_keys();
    while (poll_input() == 0) {
        tune_step();
        delay(step_delay);
    }
    g_player.divisor = 0;
    g_player.steps_left = 999;
    speaker_off();
}

void next_note() {
    TunePlayer& p = g_player;
    set_tone(*p.divisor_pos++);
    speaker_on();
    if (*p.divisor_pos == 0) p.divisor_pos = p.divisor_list;
}

}  // namespace lib
