// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Fresh machine and game state for each test, helpers to stage a piece in play without any data
// file, and a folder holding copies of the built data files for tests that load them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/game_state.h"
#include "pc/machine.h"
#include "tests/support/run_program.h"

namespace game_test {

// Every change of the speaker ports, as the program made them.
struct SpeakerLog {
    std::vector<pc::SpeakerEvent> events;
    // Divisors loaded into timer channel 2, in order.
    std::vector<uint16_t> tones() const;
    // Times the speaker was switched on (port 61h bit 1 going from 0 to 1).
    int sounds() const;
};

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs f; returns the exit status if the program ended inside it, nothing if f returned.
    static std::optional<int> run(const std::function<void()>& f);

    // The two sprite buffers from the arena, as load_game_pictures leaves them.
    void make_sprite_buffers();
    // A piece picture in the arena: width bytes by height lines of a pattern that no flip or
    // mirror leaves unchanged, with colour-0 (transparent) pixels in it.
    lib::Bitmap make_piece(uint16_t width = 6, uint16_t height = 51);
    // A one-piece puzzle whose piece goes to slot s, ready for launch_piece.
    void stage_puzzle(int16_t level, uint8_t slot, int16_t pieces = 1);
    // Fills the screen with a busy pattern, as a picture would.
    static void fill_screen();
    static std::array<uint8_t, pc::video_size> screen();

    SpeakerLog speaker;
};

// A test that needs the built data files: runs in a scratch folder holding copies of them.
class DataTest : public GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Start-up as the main routine does it, up to the entry: resources open, pictures loaded.
    void start_up();
    // The entry's result for a match of people (names as given; "" stays out).
    void enter(const char* first, const char* second, int16_t level);
    // Bytes of a file in the scratch folder.
    std::string file_bytes(const std::string& name) const;

    std::unique_ptr<testing_support::ScratchDir> dir;

  private:
    std::string old_cwd_;
};

}  // namespace game_test
