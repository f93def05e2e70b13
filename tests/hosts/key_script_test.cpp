// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/key_script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hosts/core/keyboard_layout.h"

namespace {

// Checks that a text script of timed input parses into a list of events, and that key tokens and
// keystrokes convert into each other. The parser cases read from a string stream: a good script
// fills the KeyScript, a bad one returns false and leaves a message naming its line. The token and
// layout cases work on single keys and need no script.
TEST(KeyScript, ReadsKeysNamesJoystickTicksAndComments) {
    std::istringstream in(
        "# a comment\n"
        "ticks 1234\n"
        "100 H e Space\n"
        "200 Enter Up F1 Esc\n"
        "250 joy 5 100 1 0\n"
        "300 joy none\n"
        "400 quit\n");
    host::KeyScript s;
    std::string err;
    ASSERT_TRUE(host::parse_key_script(in, s, err)) << err;
    EXPECT_EQ(*s.ticks, 1234u);
    // The comment and ticks lines add no event: three keys at 100, four at 200, two joystick lines
    // and the quit make 10.
    ASSERT_EQ(s.events.size(), 10u);
    EXPECT_EQ(s.events[0].key.ascii, 'H');
    EXPECT_EQ(s.events[0].key.scan, 0x23);
    EXPECT_EQ(s.events[1].key.ascii, 'e');
    EXPECT_EQ(s.events[2].key.ascii, ' ');
    EXPECT_EQ(s.events[3].ms, 200u);
    EXPECT_EQ(s.events[3].key.ascii, 13);
    EXPECT_EQ(s.events[4].key.scan, 0x48);
    EXPECT_EQ(s.events[4].key.ascii, 0);
    EXPECT_EQ(s.events[5].key.scan, 0x3B);
    EXPECT_EQ(s.events[6].key.ascii, 27);
    EXPECT_EQ(s.events[7].kind, host::ScriptEvent::Kind::joystick);
    EXPECT_EQ(s.events[7].joystick.x_count, 5);
    EXPECT_TRUE(s.events[7].joystick.button1);
    EXPECT_FALSE(s.events[8].joystick.attached);
    EXPECT_EQ(s.events[9].kind, host::ScriptEvent::Kind::quit);
    EXPECT_EQ(s.events[9].ms, 400u);
}

TEST(KeyScript, ErrorsNameTheLine) {
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"100 Nope\n", "line 1"},   {"100 a\n50 b\n", "line 2"}, {"\n\nabc d\n", "line 3"},
        {"10 joy 1 2\n", "line 1"}, {"10\n", "line 1"},          {"5 a\n10 quit now\n", "line 2"},
    };
    for (const auto& [text, where] : bad) {
        std::istringstream in(text);
        host::KeyScript s;
        std::string err;
        EXPECT_FALSE(host::parse_key_script(in, s, err)) << text;
        EXPECT_NE(err.find(where), std::string::npos) << err;
    }
}

TEST(KeyTokens, EveryTokenTypesBackToItself) {
    for (const char* t :
         {"a",  "Z",    "7",    "!",     ";",    "<",    "Enter", "Space", "Esc", "Backspace", "Tab",
          "Up", "Down", "Left", "Right", "PgUp", "PgDn", "F1",    "F10",   "F12", "Ctrl+C",    "0x5500"}) {
        auto k = host::stroke_for_token(t);
        ASSERT_TRUE(k) << t;
        EXPECT_EQ(host::token_for_stroke(*k), t);
    }
}

TEST(KeyTokens, UsLayoutCodes) {
    EXPECT_EQ(host::key_codes(0x1E).plain, 'a');
    EXPECT_EQ(host::key_codes(0x1E).shift, 'A');
    // Ctrl keeps the low five bits of the letter: 'a' is 0x61, which gives 1.
    EXPECT_EQ(host::key_codes(0x1E).ctrl, 1);
    EXPECT_EQ(host::key_codes(0x02).shift, '!');
    EXPECT_TRUE(host::is_letter_key(0x10));
    EXPECT_FALSE(host::is_letter_key(0x02));
}

}  // namespace
