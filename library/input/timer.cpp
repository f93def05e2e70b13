// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/input/timer.h"

namespace lib {

namespace {
TimerState g_timer;
}

TimerState& timer_state() {
    return g_timer;
}
void reset_timer_state() {
    g_timer = TimerState{};
}

// Reseeds from the tick count: the low word becomes the seed, the high word the reserve that
// random uses when the seed is 0.
void read_ticks() {
    const uint32_t t = pc::machine().bios_ticks();
    g_timer.random_seed = static_cast<uint16_t>(t & 0xFFFF);
    g_timer.seed_reserve = static_cast<uint16_t>(t >> 16);
}

uint16_t random(uint16_t n) {
    if (g_timer.random_seed == 0) g_timer.random_seed = g_timer.seed_reserve;
    g_timer.random_seed = static_cast<uint16_t>(g_timer.random_seed * 58925u + 1u);
    // Scales the seed's high byte to 0 to n - 1: n = 10 with high byte 200 gives 2000 >> 8 = 7. n
    // = 0 gives 0.
    return static_cast<uint16_t>((static_cast<uint32_t>(n) * (g_timer.random_seed >> 8)) >> 8);
}

// Fills a with 0 to n - 1 and swaps random pairs 10 * n times, so every value stays present
// exactly once. Entries are bytes, so n may be at most 256.
void shuffle(uint16_t n, uint8_t* a) {
    read_ticks();
    for (uint16_t i = 0; i < n; ++i) a[i] = static_cast<uint8_t>(i);
    for (uint32_t k = 0; k < 10u * n; ++k) {
        const uint16_t i = random(n);
        const uint8_t kept = a[i];
        const uint16_t j = random(n);
        a[i] = a[j];
        a[j] = kept;
    }
}

void work_unit() {
    g_timer.burn_word = static_cast<uint16_t>(g_timer.burn_word * g_timer.burn_word);
    g_timer.burn_word = static_cast<uint16_t>(g_timer.burn_word + g_timer.burn_word);
    pc::Machine& m = pc::machine();
    (void)static_cast<uint8_t>(m.bios_ticks());
    // Charges the same cost as one pass of calibrate_slowdown, so its count and the loops of
    // slowdown_tick are in the same unit.
    m.charge(pc::Cost::work_unit);
}

void calibrate_slowdown() {
    pc::Machine& m = pc::machine();
    const uint32_t start = m.bios_ticks();
    uint32_t count = 0;
    for (;;) {
        // The unsigned difference stays right even if the counter wraps at 32 bits.
        if (m.bios_ticks() - start >= calibration_ticks) break;
        // The five seconds of counting are a safe place to honour a window close too.
        m.service_close_request();
        g_timer.burn_word = static_cast<uint16_t>(g_timer.burn_word * g_timer.burn_word);
        g_timer.burn_word = static_cast<uint16_t>(g_timer.burn_word + g_timer.burn_word);
        ++count;
        m.charge(pc::Cost::work_unit);
    }
    apply_calibration(count);
}

void apply_calibration(uint32_t count) {
    if (count < slowdown_threshold) return;
    // The division drops the remainder before scaling: a count of 100000 gives 2 * 450 = 900
    // loops.
    g_timer.slowdown_loops = (count / 46000u) * 450u;
    // Must be set before hook_timer, which does nothing while the flag is 0.
    g_timer.slowdown_enabled = 1;
    hook_timer();
}

void hook_timer() {
    if (g_timer.slowdown_enabled == 0) return;
    // Saved before the vector is replaced, so that unhook_timer can put it back.
    g_timer.saved_timer_vector = pc::machine().get_vector_1c();
    pc::machine().set_vector_1c(&slowdown_tick);
}

void unhook_timer() {
    // With the flag at 0 hook_timer has saved no vector, so there is none to restore.
    if (g_timer.slowdown_enabled == 0) return;
    pc::machine().set_vector_1c(g_timer.saved_timer_vector);
}

// Runs as the handler of vector 1Ch and uses up time on each timer tick; slowdown_loops = 0 makes
// it return at once.
void slowdown_tick() {
    const uint16_t high = static_cast<uint16_t>(g_timer.slowdown_loops >> 16);
    const uint16_t low = static_cast<uint16_t>(g_timer.slowdown_loops & 0xFFFF);
    for (uint16_t h = 0; h < high; ++h)
        for (uint32_t k = 0; k < 65535u; ++k) work_unit();
    for (uint32_t k = 0; k < low; ++k) work_unit();
}

}  // namespace lib
