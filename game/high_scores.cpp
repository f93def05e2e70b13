// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The ten best scores, kept in "QOB_ZANH.DB": each person who finished a match at level 2 or 3
// with time left is scored and entered, and the table is shown over its picture.
#include <array>
#include <cstring>

#include "game/game.h"
#include "game/game_state.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"
#include "library/sound/sound.h"

namespace game {

namespace {

constexpr size_t record_size = 12;
constexpr size_t places = 10;
constexpr const char* score_file = lib::entries::score_file;

// Place 0 is the working place; places 1 to 10 receive the file's table.
struct ScoreTables {
    std::array<std::array<char, record_size>, places + 1> names{};
    std::array<uint16_t, places + 1> values{};
    std::array<char, 6> text{};
};
ScoreTables g_scores;

// Copies a name up to and including its zero, never past one record.
void copy_name(char* to, const char* from) {
    for (size_t i = 0; i < record_size; ++i) {
        to[i] = from[i];
        if (from[i] == '\0') return;
    }
}

// The scores go to the file as little-endian words, as they were read.
std::array<uint8_t, 2 * (places + 1)> score_bytes() {
    std::array<uint8_t, 2 * (places + 1)> b{};
    for (size_t i = 0; i <= places; ++i) {
        b[2 * i] = static_cast<uint8_t>(g_scores.values[i] & 0xFF);
        b[2 * i + 1] = static_cast<uint8_t>(g_scores.values[i] >> 8);
    }
    return b;
}

bool read_tables() {
    uint8_t* names = reinterpret_cast<uint8_t*>(g_scores.names[1].data());
    std::array<uint8_t, 2 * places> values{};
    g_scores.names = {};
    g_scores.values = {};
    const bool ok = lib::resource_try_load_into(lib::entries::score_names, names, record_size * places) &&
                    lib::resource_try_load_into(lib::entries::score_values, values.data(), values.size());
    for (size_t i = 0; i < places; ++i)
        g_scores.values[i + 1] = static_cast<uint16_t>(values[2 * i] | (values[2 * i + 1] << 8));
    return ok;
}

// Names and scores go back in one step: the file holds both new tables or both old ones.
bool write_tables() {
    const auto values = score_bytes();
    const lib::EntryWrite both[] = {
        {lib::entries::score_names, reinterpret_cast<const uint8_t*>(g_scores.names[0].data())},
        {lib::entries::score_values, values.data()}};
    return lib::resource_store(score_file, both);
}

void clear_tables() {
    g_scores.names = {};
    g_scores.values = {};
    const lib::ResourceLock lock(score_file);
    if (lock) write_tables();
}

}  // namespace

void reset_high_scores() {
    g_scores = ScoreTables{};
}

const char* score_name(size_t place) {
    return g_scores.names[place].data();
}

uint16_t score_value(size_t place) {
    return g_scores.values[place];
}

void format_score(char* text, uint16_t value) {
    bool written = false;
    int at = 0;
    for (uint16_t divisor : {10000, 1000, 100, 10, 1}) {
        const uint16_t q = static_cast<uint16_t>(value / divisor);
        if (q != 0 || written || divisor == 1) {
            text[at++] = static_cast<char>('0' + q);
            written = true;
        } else {
            text[at++] = ' ';
        }
        value = static_cast<uint16_t>(value % divisor);
    }
    text[at] = '\0';
}

uint16_t offered_score(int16_t player) {
    const GameState& g = state();
    const PlayerSlot& p = g.players[static_cast<size_t>(player)];
    const uint16_t score = static_cast<uint16_t>((p.seconds_left + 1) * g.level * 10);
    if (g.level == 0 || p.human == 0) return 0;
    return score;
}

int16_t record_score(int16_t player) {
    const GameState& g = state();
    const PlayerSlot& p = g.players[static_cast<size_t>(player)];
    const uint16_t score = offered_score(player);
    if (score == 0) return 0;

    // A missing or read-only score file is said once on stderr; the game goes on without it.
    // Another game saving at the same moment is waited for, and the table is read under the
    // lock, as it stands now: the score goes into it by the same rules, and both are kept.
    const lib::ResourceLock lock(score_file);
    if (!lock) return 0;
    lib::ArenaState& a = lib::arena();
    a.top = 0;
    if (!lib::resource_try_open(score_file)) return 0;
    a.mark = a.top;
    const bool read = read_tables();
    lib::resource_close();
    if (!read) return 0;

    // Scores at least as high as the new one keep their places above it; the old tenth drops out.
    for (size_t i = 0, k = 1; i < places; ++i, ++k) {
        if (g_scores.values[k] < score) {
            g_scores.values[i] = score;
            copy_name(g_scores.names[i].data(), p.name.data());
            break;
        }
        g_scores.values[i] = g_scores.values[k];
        copy_name(g_scores.names[i].data(), g_scores.names[k].data());
    }
    return write_tables() ? 1 : 0;
}

void show_scores() {
    lib::resource_close();
    const int16_t a = record_score(0);
    const int16_t b = record_score(1);
    if (a == 0 && b == 0) return;

    lib::ArenaState& arena = lib::arena();
    arena.top = arena.mark = 0;
    if (!lib::resource_try_open(score_file)) return;
    // The scores are in the file already: a damaged picture costs only the picture.
    uint8_t* picture =
        lib::resource_try_load_picture(lib::entries::score_picture, lib::score_picture_room,
                                       "the scores are kept; the table is shown without its picture");
    lib::graphics_setup();
    if (picture != nullptr) {
        // The picture is only drawn: its block is given back at once.
        arena.top = static_cast<uint16_t>(picture - arena.bytes.data());
        lib::put_bitmap(0, 0, lib::Bitmap(picture));
    }

    set_text_style(0xAAAA, 0xFFFF, 0);
    for (size_t k = 0; k < places; ++k) {
        if (g_scores.values[k] == 0) continue;
        const int16_t y = static_cast<int16_t>(120 + 8 * k);
        format_score(g_scores.text.data(), g_scores.values[k]);
        // A record read from the file need not end in a zero: draw at most its own bytes.
        std::array<char, record_size> name{};
        std::memcpy(name.data(), g_scores.names[k].data(), record_size - 1);
        lib::draw_text(22, y, name.data());
        lib::draw_text(46, y, g_scores.text.data());
    }

    lib::select_tune(lib::score_tune);
    {
        // Any key goes on; "c", the one with a meaning here, first on a host's keyboard.
        const lib::FieldHint hint(0, 0, 0, 0, 'c', ' ');
        lib::play_until_input(30);
    }
    uint16_t key = lib::input_state().current_key;
    if (key >= 'A' && key <= 'Z') key = static_cast<uint16_t>(key + 32);
    // Kept on purpose: the table is cleared in the file, while the screen still shows it.
    if (key == 'c') clear_tables();
}

}  // namespace game
