// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The browser's key events as PC keys: characters as the player's layout types them, the other
// keys by position.
#include "hosts/web/dom_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hosts/core/keyboard_layout.h"

namespace {

// Runs a table of browser key events through host::stroke_for_dom_key and compares the scan code
// and character of each resulting stroke, then checks host::xt_scan_for_code by itself. A row
// holds the event's physical key, the text it produced, the modifiers held and the stroke wanted,
// with an empty stroke for events that must give none. The small helpers each build a set of
// modifiers with one of them held.
struct Case {
    const char* what;
    const char* code;
    const char* key;
    host::DomModifiers mods;
    std::optional<pc::KeyStroke> want;
};

host::DomModifiers shift() {
    host::DomModifiers m;
    m.shift = true;
    return m;
}
host::DomModifiers ctrl() {
    host::DomModifiers m;
    m.ctrl = true;
    return m;
}
host::DomModifiers alt() {
    host::DomModifiers m;
    m.alt = true;
    return m;
}

TEST(DomKeys, MapsCharactersByLayoutAndOtherKeysByPosition) {
    // For a character the PC has, the scan code follows the character and not the key pressed: "y"
    // typed on KeyZ wants 0x15, where a US keyboard has Y, and not 0x2C. Ctrl goes by the layout's
    // letter too, giving its number in the alphabet: c is 3, and z typed on KeyY is 26.
    const Case cases[] = {
        {"a letter", "KeyA", "a", {}, pc::KeyStroke{0x1E, 'a'}},
        {"a capital", "KeyA", "A", shift(), pc::KeyStroke{0x1E, 'A'}},
        {"German y on the Z key", "KeyZ", "y", {}, pc::KeyStroke{0x15, 'y'}},
        {"German z on the Y key", "KeyY", "z", {}, pc::KeyStroke{0x2C, 'z'}},
        {"German / on Shift+7", "Digit7", "/", shift(), pc::KeyStroke{0x35, '/'}},
        {"a shifted digit", "Digit1", "!", shift(), pc::KeyStroke{0x02, '!'}},
        {"space", "Space", " ", {}, pc::KeyStroke{0x39, ' '}},
        {"Enter", "Enter", "Enter", {}, pc::KeyStroke{0x1C, 13}},
        {"the keypad's Enter", "NumpadEnter", "Enter", {}, pc::KeyStroke{0x1C, 13}},
        {"Backspace", "Backspace", "Backspace", {}, pc::KeyStroke{0x0E, 8}},
        {"Esc", "Escape", "Escape", {}, pc::KeyStroke{0x01, 27}},
        {"an arrow", "ArrowUp", "ArrowUp", {}, pc::KeyStroke{0x48, 0}},
        {"F1", "F1", "F1", {}, pc::KeyStroke{0x3B, 0}},
        {"F2", "F2", "F2", {}, pc::KeyStroke{0x3C, 0}},
        {"a keypad digit", "Numpad8", "8", {}, pc::KeyStroke{0x48, '8'}},
        {"the keypad's arrow (Num Lock off)", "Numpad8", "ArrowUp", {}, pc::KeyStroke{0x48, 0}},
        {"Ctrl with a letter", "KeyC", "c", ctrl(), pc::KeyStroke{0x2E, 3}},
        {"Ctrl with a letter the layout moves", "KeyY", "z", ctrl(), pc::KeyStroke{0x2C, 26}},
        {"Alt gives the scan code alone", "KeyA", "a", alt(), pc::KeyStroke{0x1E, 0}},
        {"a character the PC lacks: the key's US character",
         "Quote",
         "\xC3\xA4",
         {},
         pc::KeyStroke{0x28, '\''}},
        {"a dead key types nothing yet", "BracketLeft", "Dead", {}, std::nullopt},
        {"a modifier alone", "ShiftLeft", "Shift", shift(), std::nullopt},
        {"a key the PC lacks", "AudioVolumeUp", "AudioVolumeUp", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = host::stroke_for_dom_key(c.code, c.key, c.mods);
        // This has to stop the test, not just note a failure: the comparisons below read through
        // both optionals, which is valid only when both hold a stroke.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
        // Both are empty here, as the row wants, so there is nothing more to compare.
        if (!got) continue;
        EXPECT_EQ(got->scan, c.want->scan) << c.what;
        EXPECT_EQ(got->ascii, c.want->ascii) << c.what;
    }
}

TEST(DomKeys, EveryPositionalKeyHasTheWindowsScanCode) {
    // Spot checks across the table: the row ends and the keypad.
    EXPECT_EQ(host::xt_scan_for_code("Escape"), 0x01);
    EXPECT_EQ(host::xt_scan_for_code("Slash"), 0x35);
    EXPECT_EQ(host::xt_scan_for_code("F10"), 0x44);
    // F12 does not follow on from F10's 0x44: the PC's BIOS reports it as 0x86, although the
    // keyboard itself sends 0x58.
    EXPECT_EQ(host::xt_scan_for_code("F12"), 0x86);
    EXPECT_EQ(host::xt_scan_for_code("Delete"), 0x53);
    EXPECT_EQ(host::xt_scan_for_code("NumpadAdd"), 0x4E);
    // A code without a scan code gives an empty optional, not 0, and so does an empty code.
    EXPECT_EQ(host::xt_scan_for_code("CapsLock"), std::nullopt);
    EXPECT_EQ(host::xt_scan_for_code(""), std::nullopt);
}

}  // namespace
