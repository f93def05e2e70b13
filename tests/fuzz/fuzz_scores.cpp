// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The score file's read-modify-write, and what any rewrite of an entry may change in a file.
#include <algorithm>
#include <array>
#include <cstring>

#include "game/game.h"
#include "game/game_state.h"
#include "library/resource/container.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"
#include "tests/fuzz/fuzz_passes.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

namespace {

namespace en = lib::entries;

struct Range {
    uint64_t begin = 0;
    uint64_t end = 0;  // one past the last byte
    // Two ranges share a byte; an empty one shares none, wherever it lies, as the loader has it.
    bool overlaps(const Range& o) const {
        return begin < o.end && o.begin < end && begin < end && o.begin < o.end;
    }
};

// The directory of a file as it lies in the file: empty when the count or the directory is cut.
std::vector<lib::DirectoryEntry> directory_of(const Bytes& b) {
    std::vector<lib::DirectoryEntry> d;
    if (b.size() < lib::count_field_size) return d;
    const size_t count = b[0] | (b[1] << 8);
    if (b.size() < lib::count_field_size + count * lib::directory_entry_size) return d;
    for (size_t n = 0; n < count; ++n)
        d.push_back(
            lib::read_directory_entry(b.data() + lib::count_field_size + n * lib::directory_entry_size));
    return d;
}

// A rewrite of entry n may touch its own bytes and nothing else, and only when they lie inside
// the file and share no byte with the directory or another entry's data. Returns the range it
// may change (empty when none).
Range writable_range(const Bytes& before, const std::vector<lib::DirectoryEntry>& d, size_t n) {
    if (n >= d.size()) return {};
    const Range own{d[n].offset, uint64_t{d[n].offset} + d[n].unpacked_size};
    if (own.end > before.size()) return {};
    if (own.overlaps({0, lib::count_field_size + d.size() * lib::directory_entry_size})) return {};
    for (size_t k = 0; k < d.size(); ++k)
        if (k != n && own.overlaps({d[k].offset, uint64_t{d[k].offset} + d[k].stored_size})) return {};
    return own;
}

// After rewrites of the entries in written: the file is as long as before, and every byte
// outside their writable ranges is as it was.
void expect_only_entries_changed(const Bytes& before, const Bytes& after, const std::vector<size_t>& written,
                                 const char* what) {
    expect(after.size() == before.size(), what);
    const auto d = directory_of(before);
    std::vector<Range> allowed;
    for (size_t n : written) {
        const Range r = writable_range(before, d, n);
        if (r.begin < r.end) allowed.push_back(r);
    }
    std::sort(allowed.begin(), allowed.end(),
              [](const Range& a, const Range& b) { return a.begin < b.begin; });
    // The stretches between the allowed ranges must be byte for byte the same.
    uint64_t from = 0;
    auto same = [&](uint64_t to) {
        if (to > from) expect(std::memcmp(before.data() + from, after.data() + from, to - from) == 0, what);
        from = std::max(from, to);
    };
    for (const Range& r : allowed) {
        same(r.begin);
        from = std::max(from, r.end);
    }
    same(before.size());
}

constexpr size_t record_size = 12;
constexpr size_t places = 10;

struct Table {
    std::array<std::string, places> names;
    std::array<uint16_t, places> values{};
};

// A name record as the game reads it: up to its zero, or its whole 12 bytes.
std::string name_at(const uint8_t* p) {
    return std::string(reinterpret_cast<const char*>(p),
                       strnlen(reinterpret_cast<const char*>(p), record_size));
}

// The two tables of a file whose tables are sound: three entries, the tables plain at their
// sizes in places of their own. Nothing when they are not.
bool read_table(const Bytes& b, Table& t) {
    const auto d = directory_of(b);
    if (d.size() != en::score_file_count) return false;
    const lib::DirectoryEntry& names = d[en::score_names];
    const lib::DirectoryEntry& values = d[en::score_values];
    if (names.unpacked_size != en::score_names_size || names.stored_size != en::score_names_size ||
        values.unpacked_size != en::score_values_size || values.stored_size != en::score_values_size)
        return false;
    if (writable_range(b, d, en::score_names).end == 0 || writable_range(b, d, en::score_values).end == 0)
        return false;
    for (size_t k = 0; k < places; ++k) {
        t.names[k] = name_at(b.data() + names.offset + record_size * k);
        t.values[k] = static_cast<uint16_t>(b[values.offset + 2 * k] | (b[values.offset + 2 * k + 1] << 8));
    }
    return true;
}

// The place of a new score: the first whose old score is lower; those above keep theirs, the
// ones from there on move down one, and the tenth drops out.
void insert(Table& t, const std::string& name, uint16_t score) {
    for (size_t i = 0; i < places; ++i) {
        if (t.values[i] >= score) continue;
        for (size_t k = places - 1; k > i; --k) {
            t.values[k] = t.values[k - 1];
            t.names[k] = t.names[k - 1];
        }
        t.values[i] = score;
        t.names[i] = name;
        return;
    }
}

struct Player {
    const char* name;  // eight characters, as the entry leaves them
    int16_t seconds_left;
};
constexpr Player players[2] = {{"FUZZ    ", 100}, {"OTHER   ", 50}};
constexpr int16_t level = 1;  // level 2

uint16_t score_of(const Player& p) {
    return static_cast<uint16_t>((p.seconds_left + 1) * level * 10);
}

void score_entry() {
    game::reset_game();
    game::GameState& g = game::state();
    g.level = level;
    g.player_count = 2;
    for (size_t i = 0; i < 2; ++i) {
        game::PlayerSlot& p = g.players[i];
        std::memcpy(p.name.data(), players[i].name, 8);
        p.human = 1;
        p.playing = 1;
        p.seconds_left = players[i].seconds_left;
    }
    game::show_scores();
}

}  // namespace

void score_pass(const uint8_t* data, size_t size) {
    write_file(en::score_file, data, size);
    const Bytes before(data, data + size);
    const bool clear = size % 2 == 1;
    const int status =
        run_on_machine(&score_entry, &game::quit_game, strokes(clear ? "c" : "Space"), 3600000);
    expect(status == 0, "the score screen ended with an unexpected status");
    const Bytes after = read_file(en::score_file);
    expect_only_entries_changed(before, after, {en::score_names, en::score_values},
                                "a score save changed more than the two tables");

    // A file whose tables are sound has both scores in them now, or is cleared.
    Table expected;
    if (!read_table(before, expected)) return;
    for (const Player& p : players) insert(expected, p.name, score_of(p));
    if (clear) expected = Table{};
    Table got;
    expect(read_table(after, got), "the score tables are no longer sound after a save");
    expect(got.values == expected.values, "the saved scores are not the insertion's");
    expect(got.names == expected.names, "the saved names are not the insertion's");
}

void store_pass(const char* name, uint16_t n, const uint8_t* replacement) {
    const Bytes before = read_file(name);
    const bool stored = lib::resource_store(name, replacement, n);
    const Bytes after = read_file(name);
    expect_only_entries_changed(before, after, {n}, "resource_store changed more than its own entry");
    if (!stored) {
        expect(after == before, "a refused resource_store changed the file");
        return;
    }
    const auto d = directory_of(before);
    expect(n < d.size() &&
               std::equal(replacement, replacement + d[n].unpacked_size, after.begin() + d[n].offset),
           "resource_store did not write what it was given");
}

}  // namespace fuzz
