// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/game/game_fixture.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "game/game.h"
#include "library/graphics/graphics.h"
#include "library/input/timer.h"
#include "library/resource/resource.h"
#include "tests/support/png_read.h"

namespace game_test {

// Gives the game tests a known machine and game state, and tests on real data a scratch folder to
// run in. GameTest::SetUp resets the machine and the game and then hooks up the speaker log, which
// tones and sounds read afterwards; DataTest::SetUp builds on it, copies the data files and makes
// their folder the current one. The staging helpers write straight into the shared game state, so
// they belong after SetUp and before the code under test. TearDown undoes the hooks and the folder
// change.
std::vector<uint16_t> SpeakerLog::tones() const {
    std::vector<uint16_t> out;
    for (const auto& e : events)
        if (e.kind == pc::SpeakerEvent::Kind::pit_count) out.push_back(e.value);
    return out;
}

int SpeakerLog::sounds() const {
    int n = 0;
    uint16_t last = 0;
    for (const auto& e : events)
        if (e.kind == pc::SpeakerEvent::Kind::port61) {
            // Counts rising edges of bit 1: port values 3, 3, 1, 3 give two sounds, as the second
            // 3 finds the bit already set.
            if ((e.value & 2) != 0 && (last & 2) == 0) ++n;
            last = e.value;
        }
    return n;
}

void GameTest::SetUp() {
    pc::reset_machine();
    game::reset_game();
    pc::Machine& m = pc::machine();
    m.set_quit_routine(&game::quit_game);
    // A fixed start count, so that whatever the game derives from the ticks is the same in each
    // run.
    m.set_start_ticks(0x12345);
    m.set_speaker_listener([this](const pc::SpeakerEvent& e) { speaker.events.push_back(e); });
}

void GameTest::TearDown() {
    // Both callbacks may hold references to the test or its locals, which are gone once the test
    // ends.
    pc::machine().set_key_source(nullptr);
    pc::machine().set_speaker_listener(nullptr);
}

std::optional<int> GameTest::run(const std::function<void()>& f) {
    try {
        f();
    } catch (const pc::ProgramExit& e) {
        return e.status;
    }
    return std::nullopt;
}

void GameTest::make_sprite_buffers() {
    game::GameState& g = game::state();
    g.composite = lib::Bitmap(lib::arena_alloc(lib::sprite_buffer_size));
    g.saved_background = lib::Bitmap(lib::arena_alloc(lib::sprite_buffer_size));
}

lib::Bitmap GameTest::make_piece(uint16_t width, uint16_t height) {
    // Header and pixels together must fit in 16 bits; the default 6 by 51 needs the header plus
    // 306 bytes.
    lib::Bitmap b(lib::arena_alloc(static_cast<uint16_t>(lib::Bitmap::header_size + width * height)));
    b.set_width(width);
    b.set_height(height);
    b.set_size(static_cast<uint16_t>(width * height));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // Colour 0 in the left column of the top rows; otherwise a pattern that differs
            // from its own flip and mirror.
            const bool clear = c == 0 && r < height / 2;
            b.pixels()[r * width + c] = clear ? 0 : static_cast<uint8_t>(0x1B + r * 3 + c * 40);
        }
    return b;
}

void GameTest::stage_puzzle(int16_t level, uint8_t slot, int16_t pieces) {
    game::GameState& g = game::state();
    make_sprite_buffers();
    g.level = level;
    g.player_count = 1;
    g.players[0].human = 1;
    g.players[0].playing = 1;
    std::memcpy(g.players[0].name.data(), "TESTER  ", 8);
    g.pieces_total = g.pieces_left = pieces;
    for (int16_t i = 0; i < pieces; ++i) {
        g.piece_bitmaps[static_cast<size_t>(i)] = make_piece();
        g.launch_order[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        // Targets run on from slot and wrap at nine: slot 7 with three pieces gives 7, 8, 0.
        g.slot_of[static_cast<size_t>(i)] = static_cast<uint8_t>((slot + i) % 9);
    }
    g.clock_seconds = 100;
    g.clock_polls = 500;
    lib::graphics_setup();
}

void GameTest::fill_screen() {
    auto& v = pc::machine().video_for_tests();
    // Adding i / 80 shifts the pattern on each 80-byte line: byte 80 is 2961 & 255 = 145, not 144.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>((i * 37 + i / 80) & 0xFF);
}

std::array<uint8_t, pc::video_size> GameTest::screen() {
    return pc::machine().video();
}

void DataTest::SetUp() {
    GameTest::SetUp();
    dir = std::make_unique<testing_support::ScratchDir>();
    for (const char* f : {"VAR_OZOR.DB", "QOB_ZANH.DB"}) {
        const std::filesystem::path from = std::filesystem::path(SNAPFIT_DATA_DIR) / f;
        ASSERT_TRUE(std::filesystem::exists(from)) << from;
        std::filesystem::copy_file(from, dir->file(f));
        // The copy takes the source's permissions, and a read-only source would make the score
        // file unwritable.
        std::filesystem::permissions(dir->file(f), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir->path());
}

void DataTest::TearDown() {
    // Leaves the scratch folder first, before dir lets go of it.
    std::filesystem::current_path(old_cwd_);
    dir.reset();
    GameTest::TearDown();
}

void DataTest::start_up() {
    game::open_game_resources();
    lib::read_ticks();
    lib::graphics_setup();
    game::load_game_pictures();
}

void DataTest::enter(const char* first, const char* second, int16_t level) {
    game::GameState& g = game::state();
    const char* names[2] = {first, second};
    g.player_count = 0;
    for (int i = 0; i < 2; ++i) {
        if (names[i][0] == '\0') continue;
        game::PlayerSlot& p = g.players[static_cast<size_t>(i)];
        std::memset(p.name.data(), ' ', 8);
        // Cut at eight characters; a shorter name keeps the blanks just written behind it.
        std::memcpy(p.name.data(), names[i], std::min<size_t>(8, std::strlen(names[i])));
        p.human = 1;
        p.playing = 1;
        g.current_player = static_cast<int16_t>(i);
        ++g.player_count;
    }
    g.level = level;
    // Level 0 keeps the time limit already in the state.
    if (level == 1) g.time_limit = 360;
    if (level == 2) g.time_limit = 180;
    if (g.player_count == 2) {
        // The loop left current_player at the last person entered; with two, player 0 starts.
        g.current_player = 0;
        g.turns_total = 6;
    }
    for (auto& p : g.players) p.seconds_left = g.time_limit;
}

std::string DataTest::file_bytes(const std::string& name) const {
    return testing_support::read_file_bytes(dir->file(name));
}

}  // namespace game_test
