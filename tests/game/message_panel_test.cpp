// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The message panel: what it shows, its clicks and flashes, what makes it go, and the screen
// given back byte for byte.
#include <gtest/gtest.h>

#include <cstring>

#include "game/game.h"
#include "game/messages.h"
#include "hosts/core/keyboard_layout.h"
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "tests/game/game_fixture.h"
#include "tests/game/screen_reader.h"
#include "tests/game/test_player.h"

namespace game_test {
namespace {

using game::state;

// Runs game::show_message to its end and checks what it leaves behind. SetUp turns graphics on,
// fills the screen so that bytes not given back would show, and names the two players. The tests
// get in through polling: a TestPlayer or a key source is called while the panel waits, looks at
// the screen and supplies keys. State, sound and screen are compared after the call returns or
// ends the program.
class MessagePanel : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        lib::graphics_setup();
        fill_screen();
        std::memcpy(state().players[0].name.data(), "Ada     ", 8);
        std::memcpy(state().players[1].name.data(), "ELECTRO ", 8);
    }
};

TEST_F(MessagePanel, ShowsThePlayerAndBothLinesThenGivesTheScreenBack) {
    struct Case {
        const char* pair;
        int16_t flashing;
        int16_t player;
        const char* name;
    };
    const Case cases[] = {
        {game::messages::watch_the_clock, 0, 0, "Ada"},
        {game::messages::you_did_it, 1, 1, "ELECTRO"},
        {game::messages::tie_game, 1, 2, "PLAYERS:"},
        {game::messages::fastest, 1, 0, "Ada"},
    };
    for (const Case& c : cases) {
        const std::string first = c.pair;
        // A pair is two null-terminated strings back to back. The std::string above stops at the
        // first null, so an 11-character first line puts the second at offset 12.
        const std::string second = c.pair + first.size() + 1;
        SCOPED_TRACE(first);
        speaker.events.clear();
        state().current_player = c.player;
        const auto before = screen();
        TestPlayer player;
        std::string prompt;
        // Read again on every poll, because the prompt is gone from the screen once show_message
        // returns; the last reading is the one compared.
        player.on_poll = [&](const TestPlayer&) { prompt = read_centred(65, 0, false); };
        game::show_message(c.pair, c.flashing);
        ASSERT_EQ(player.log().panels.size(), 1u);
        EXPECT_EQ(player.log().panels[0].name, c.name);
        EXPECT_EQ(player.log().panels[0].first, first);
        EXPECT_EQ(player.log().panels[0].second, second);
        EXPECT_EQ(prompt, "SPACE BAR to play.");
        EXPECT_TRUE(screen() == before) << "the screen under the panel comes back";
        // A click for every typed character, spaces too; eight more beeps when flashing.
        const int clicks = static_cast<int>(first.size() + second.size());
        // For lines of 11 and 14 characters this is 25 sounds, or 33 when flashing.
        EXPECT_EQ(speaker.sounds(), clicks + (c.flashing ? 8 : 0));
        const lib::TextStyle& ts = lib::text_style();
        EXPECT_EQ(ts.double_height, 0);
        EXPECT_EQ(ts.foreground, 0xAAAA);
        EXPECT_EQ(ts.background, 0xFFFF);
        EXPECT_EQ(game::pace(), 2000);
        EXPECT_EQ(game::planned_key(), 32);
    }
}

TEST_F(MessagePanel, OnlySpaceTakesItAwayFromAPerson) {
    int polls = 0;
    bool up_before_space = true;
    pc::Machine& m = pc::machine();
    m.set_key_source([&](pc::Machine& mm) {
        ++polls;
        if (!panel_visible()) up_before_space = false;
        const char* keys[] = {"Enter", "Up", "x", "Tab", "1"};
        if (polls <= 5) mm.push_key(*host::stroke_for_token(keys[polls - 1]));
        // Polls 6 to 11 bring no key, so a count of 12 shows that none of the five earlier keys
        // closed the panel late and that Space did so at once.
        if (polls == 12) mm.push_key(*host::stroke_for_token("Space"));
    });
    game::show_message(game::messages::do_your_best, 0);
    EXPECT_TRUE(up_before_space);
    EXPECT_EQ(polls, 12);
    EXPECT_FALSE(panel_visible());
}

TEST_F(MessagePanel, AComputerPlayersPanelGoesOnByItselfAfter2000Polls) {
    game::human_turn() = 0;
    int polls = 0;
    pc::machine().set_key_source([&](pc::Machine& m) {
        ++polls;
        // A person's keys count for nothing while the computer plays.
        if (polls % 100 == 1) m.push_key(*host::stroke_for_token("Space"));
    });
    game::show_message(game::messages::you_did_it, 1);
    // Spaces went in on polls 1, 101 and so on up to 1901; had one been taken, the count would
    // stop short of 2000.
    EXPECT_EQ(polls, 2000);
}

TEST_F(MessagePanel, EscEndsTheProgramFromThePanel) {
    game::human_turn() = 0;
    pc::machine().set_key_source([](pc::Machine& m) { m.push_key(*host::stroke_for_token("Esc")); });
    const auto status = run([] { game::show_message(game::messages::do_your_best, 0); });
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(pc::machine().video_mode(), 2);
    // Bit 1 of port 61h lets the timer's tone through to the PC speaker, so zero means no sound is
    // left on at exit.
    EXPECT_EQ(pc::machine().port_in(0x61) & 2, 0);
}

}  // namespace
}  // namespace game_test
