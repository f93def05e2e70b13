// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The real program entries on the machine, fed the input as their data file.
#include "game/game.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"
#include "tests/fuzz/fuzz_passes.h"
#include "tests/fuzz/fuzz_support.h"
#include "title/title.h"

namespace fuzz {

namespace {

// Exit statuses a run may end with: Esc or "P" (0), the time limit (3), a damaged file (4).
bool expected_status(int status) {
    return status == 0 || status == 3 || status == lib::data_file_fault_status;
}

void title_entry() {
    title::reset_title();
    title::title_main();
}
void title_quit() {
    title::title_quit();
}

}  // namespace

void game_pass(const uint8_t* data, size_t size) {
    write_file(lib::entries::game_data_file, data, size);
    // One person at level 3 (five pieces, the flip-zone strip), SPACE on the panel, then a few
    // steps and a drop with the first piece.
    static const auto keys = strokes("P a t Enter Enter 3 Enter Space Up Up Left Right Space");
    expect(expected_status(run_on_machine(&game::start_game, &game::quit_game, keys, 3600000)),
           "the game ended with an unexpected status");
}

void title_pass(const uint8_t* data, size_t size) {
    write_file(lib::entries::game_data_file, data, size);
    // Most inputs stop a little after the first animation, which loads and draws the eleven
    // title pictures (the demonstration begins at about 372 s on this slow machine); one in
    // eight, picked by its bytes, goes on through the demonstration, the menu and every page.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; i += 97) hash = (hash ^ data[i]) * 16777619u;
    const bool whole = hash % 8 == 0;
    static const auto keys =
        strokes("i Space Space Space Space Space Space Space Space Space Space Space Space Space Space p");
    expect(expected_status(run_on_machine(&title_entry, &title_quit, keys, whole ? 3600000 : 380000)),
           "the title ended with an unexpected status");
}

}  // namespace fuzz
