// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The title program's polls and its menu, fed keys the way the PC gives them.
#include "title/title_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/sound/sound.h"
#include "tests/title/title_fixtures.h"
#include "title/menu.h"
#include "title/title.h"

namespace {

using namespace title_test;

// Feeds key strokes and joystick buttons to the simulated PC and checks what the title program's
// polls and its menu make of them. Keys given to type wait in the type-ahead before the call under
// test, while feed_later hands them over during the call, for a wait that first empties the
// type-ahead. Sound is judged by two counters that a speaker listener fills, and time by the
// machine's own clock.
constexpr pc::KeyStroke letter(char c) {
    return {0, static_cast<uint8_t>(c)};
}
// The character is 0 for such a key, and the polls deliver it in two parts: first that 0, then the
// scan code.
constexpr pc::KeyStroke extended(uint8_t scan) {
    return {scan, 0};
}
constexpr pc::KeyStroke esc{1, 27};
constexpr pc::KeyStroke f1 = extended(59);
constexpr pc::KeyStroke f2 = extended(60);
constexpr pc::KeyStroke down_arrow = extended(80);
constexpr pc::KeyStroke up_arrow = extended(72);
constexpr pc::KeyStroke page_up = extended(73);

class TitleInput : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        title::reset_title();
        pc::machine().set_quit_routine([] { title::title_quit(); });
        pc::machine().set_speaker_listener([this](const pc::SpeakerEvent& e) {
            // A tone loaded into the timer and a speaker switched on are counted apart, since with
            // the sound off the first still happens without the second. Bit 1 of port 61h lets the
            // tone through to the speaker.
            if (e.kind == pc::SpeakerEvent::Kind::pit_count && e.value == 2000) ++buzz_tones;
            if (e.kind == pc::SpeakerEvent::Kind::port61 && (e.value & 2)) ++sounds;
        });
    }
    void type(std::initializer_list<pc::KeyStroke> keys) {
        for (const auto& k : keys) ASSERT_TRUE(pc::machine().push_key(k));
    }
    // Feeds keys one at a time, each after `gap` console reads, once the type-ahead is empty.
    void feed_later(std::vector<pc::KeyStroke> keys, int gap) {
        // The counter and the position live inside the lambda and last from call to call. A key
        // that comes due while another is still waiting is not lost; it is tried again gap reads
        // later.
        pc::machine().set_key_source([keys, gap, n = 0, next = size_t{0}](pc::Machine& m) mutable {
            if (next < keys.size() && ++n % gap == 0 && m.keys_waiting() == 0) m.push_key(keys[next++]);
        });
    }
    int buzz_tones = 0;
    int sounds = 0;
};

TEST_F(TitleInput, WaitKeyReadsKeysTypedBeforeItAndPassesOverTheZeroOfExtendedKeys) {
    type({letter('x'), down_arrow, page_up, up_arrow});
    EXPECT_EQ(title::wait_key(), 'x');
    EXPECT_EQ(title::wait_key(), 80);
    EXPECT_EQ(title::wait_key(), 73);
    EXPECT_EQ(title::wait_key(), 72);
}

TEST_F(TitleInput, F1AndF2SwitchSoundAndJoystickAndGiveNoKey) {
    // The character ';' has the code 59, the same number as F1's scan code. The polls do not tell
    // the two apart, so the third poll switches the sound back on and gives no key.
    type({f1, letter(';'), f2});
    EXPECT_EQ(lib::poll_key(), 0);  // the 0 before F1's scan code
    EXPECT_EQ(lib::poll_key(), 0);
    EXPECT_EQ(lib::input_state().sound_mask, 0);
    EXPECT_EQ(lib::poll_key(), 0);
    EXPECT_EQ(lib::input_state().sound_mask, 3);
    lib::poll_key();
    EXPECT_EQ(lib::poll_key(), 0);
    EXPECT_EQ(lib::input_state().joystick_enabled, 1);
}

TEST_F(TitleInput, EscEndsTheProgramWithStatusZeroInTextMode) {
    // Starting in graphics mode 4 makes the mode 2 found at the end proof that the exit changed
    // it.
    lib::set_video_mode(4);
    type({esc});
    try {
        lib::poll_key();
        FAIL() << "Esc came back";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(pc::machine().video_mode(), 2);
}

TEST_F(TitleInput, JoystickButtonsGiveEnterAndDownOnEveryPollAfterAPause) {
    struct Case {
        bool enabled, b1, b2;
        uint16_t key;
    };
    // With both buttons down, button 1 wins and gives Enter (13). Button 2 gives 80, the down
    // arrow's scan code.
    const Case cases[] = {
        {false, true, false, 0}, {true, false, false, 0}, {true, true, false, 13},
        {true, false, true, 80}, {true, true, true, 13},
    };
    for (const Case& c : cases) {
        // Called again by hand so that each case starts from a fresh machine and input state.
        SetUp();
        lib::input_state().joystick_enabled = c.enabled;
        pc::JoystickState js;
        js.attached = true;
        js.button1 = c.b1;
        js.button2 = c.b2;
        pc::machine().set_joystick(js);
        // Every poll reads the port: no divider.
        for (int i = 0; i < 3; ++i) {
            const uint64_t t0 = pc::machine().now_ns();
            EXPECT_EQ(title::poll_input(), c.key);
            const uint64_t spent = pc::machine().now_ns() - t0;
            // A poll that gives a button's key must spend at least 10000 delay passes, and one
            // that gives 0 must take less.
            const uint64_t pause = 10000 * pc::machine().cost_ns(pc::Cost::delay_pass);
            if (c.key)
                EXPECT_GE(spent, pause);
            else
                EXPECT_LT(spent, pause);
        }
    }
}

TEST_F(TitleInput, AKeyFromTheKeyboardKeepsTheJoystickUnread) {
    lib::input_state().joystick_enabled = 1;
    pc::JoystickState js;
    js.attached = true;
    js.button1 = true;
    pc::machine().set_joystick(js);
    type({letter('q')});
    EXPECT_EQ(title::poll_input(), 'q');
}

TEST_F(TitleInput, WaitInputDropsKeysTypedBeforeIt) {
    type({letter('a'), letter('b')});
    // The space arrives at the fifth console read at the earliest, and not before the type-ahead
    // is empty. A wait that kept old keys would return 'a'.
    feed_later({letter(' ')}, 5);
    EXPECT_EQ(title::wait_input(), ' ');
}

TEST_F(TitleInput, MenuDrawsItsThreeColourLinesAndBuzzesAtOtherKeysUntilP) {
    type({letter('x'), up_arrow, letter('p')});
    title::menu();
    // The x and the up arrow buzz once each; the 0 that comes before the arrow's scan code adds no
    // third buzz.
    EXPECT_EQ(buzz_tones, 2);
    EXPECT_EQ(pc::machine().video_mode(), 4);
    // "P" of "Press" in colour 1, the " P " in colour 3, "T" of "To Start" in colour 1,
    // each glyph line on two screen lines.
    for (int y : {75, 76}) {
        EXPECT_EQ(screen_byte(16, y), 0x55);
        EXPECT_EQ(screen_byte(28, y), 0xFF);
        EXPECT_EQ(screen_byte(32, y), 0x55);
    }
    EXPECT_EQ(screen_byte(16, 95), 0x55);  // second line
    // Its bits 0111 for the left four pixels become the colours 0, 3, 3, 3, which is 3Fh.
    EXPECT_EQ(screen_byte(28, 95), 0x3F);  // the top line of "I" is 78h
    EXPECT_EQ(lib::text_style().foreground, 0x5555);
}

TEST_F(TitleInput, TheDownArrowEndsTheMenuLikeP) {
    type({down_arrow});
    title::menu();
    EXPECT_EQ(buzz_tones, 0);
}

TEST_F(TitleInput, F1SilencesTheBuzzAndF1AgainBringsItBack) {
    // The x falls while the sound is off and the y after it is back on. The capital P ends the
    // menu as the small one does.
    type({f1, letter('x'), f1, letter('y'), letter('P')});
    title::menu();
    EXPECT_EQ(buzz_tones, 2);  // the tone is loaded both times
    EXPECT_EQ(sounds, 1);      // but heard only once
}

}  // namespace
