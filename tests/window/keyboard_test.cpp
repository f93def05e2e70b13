// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Physical keys to PC keystrokes, and the PC's typematic repeat.
#include "hosts/window/keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using host::Keyboard;
using host::stroke_for_key;

struct Case {
    SDL_Scancode key;
    uint16_t mods;
    std::optional<pc::KeyStroke> want;
};

TEST(KeyboardMap, KeysGiveTheirScanAndAsciiCodes) {
    const Case cases[] = {
        {SDL_SCANCODE_A, KMOD_NONE, pc::KeyStroke{0x1E, 'a'}},
        {SDL_SCANCODE_A, KMOD_LSHIFT, pc::KeyStroke{0x1E, 'A'}},
        {SDL_SCANCODE_A, KMOD_CAPS, pc::KeyStroke{0x1E, 'A'}},
        {SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, pc::KeyStroke{0x1E, 'a'}},
        {SDL_SCANCODE_1, KMOD_CAPS, pc::KeyStroke{0x02, '1'}},  // Caps Lock turns letters only
        {SDL_SCANCODE_1, KMOD_LSHIFT, pc::KeyStroke{0x02, '!'}},
        {SDL_SCANCODE_C, KMOD_LCTRL, pc::KeyStroke{0x2E, 3}},
        {SDL_SCANCODE_H, KMOD_LALT, pc::KeyStroke{0x23, 0}},
        {SDL_SCANCODE_SEMICOLON, KMOD_NONE, pc::KeyStroke{0x27, ';'}},
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, pc::KeyStroke{0x01, 27}},
        {SDL_SCANCODE_RETURN, KMOD_NONE, pc::KeyStroke{0x1C, 13}},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, pc::KeyStroke{0x1C, 13}},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, pc::KeyStroke{0x0E, 8}},
        {SDL_SCANCODE_SPACE, KMOD_NONE, pc::KeyStroke{0x39, ' '}},
        {SDL_SCANCODE_UP, KMOD_NONE, pc::KeyStroke{0x48, 0}},
        {SDL_SCANCODE_DOWN, KMOD_LSHIFT, pc::KeyStroke{0x50, 0}},
        {SDL_SCANCODE_LEFT, KMOD_NONE, pc::KeyStroke{0x4B, 0}},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, pc::KeyStroke{0x4D, 0}},
        {SDL_SCANCODE_F1, KMOD_NONE, pc::KeyStroke{0x3B, 0}},
        {SDL_SCANCODE_F2, KMOD_NONE, pc::KeyStroke{0x3C, 0}},
        {SDL_SCANCODE_KP_8, KMOD_NONE, pc::KeyStroke{0x48, 0}},   // Num Lock off: an arrow
        {SDL_SCANCODE_KP_8, KMOD_NUM, pc::KeyStroke{0x48, '8'}},  // on: a digit
        {SDL_SCANCODE_KP_MINUS, KMOD_NONE, pc::KeyStroke{0x4A, '-'}},
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
        {SDL_SCANCODE_CAPSLOCK, KMOD_NONE, std::nullopt},
        {SDL_SCANCODE_AUDIOMUTE, KMOD_NONE, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = stroke_for_key(c.key, c.mods);
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_EQ(got->scan, c.want->scan);
            EXPECT_EQ(got->ascii, c.want->ascii);
        }
    }
}

std::vector<uint8_t> drain(Keyboard& k) {
    std::vector<uint8_t> out;
    while (auto s = k.take()) out.push_back(s->ascii != 0 ? s->ascii : s->scan);
    return out;
}

SDL_Event key_event(Uint32 type, SDL_Scancode key, SDL_Keycode sym, uint16_t mods, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mods;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event text_event(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

// A key pressed and released as SDL reports it: the key-down, the text the layout typed for
// it (none for keys that type nothing), the key-up.
void type(Keyboard& k, SDL_Scancode key, SDL_Keycode sym, uint16_t mods, const char* text) {
    k.handle(key_event(SDL_KEYDOWN, key, sym, mods), 0);
    if (text != nullptr) k.handle(text_event(text), 0);
    k.handle(key_event(SDL_KEYUP, key, sym, mods), 0);
}

struct TypedCase {
    const char* what;
    SDL_Scancode key;  // the physical key
    SDL_Keycode sym;   // what the layout names it
    uint16_t mods;
    const char* text;  // what the layout types, or nullptr
    std::vector<pc::KeyStroke> want;
};

// A key going down on a US layout, with the text it types (letters only), and going up.
void down(Keyboard& k, SDL_Scancode key, uint64_t ms) {
    const char* name = SDL_GetScancodeName(key);
    const bool letter = name[0] != '\0' && name[1] == '\0';
    k.handle(key_event(SDL_KEYDOWN, key, letter ? name[0] - 'A' + 'a' : 0, KMOD_NONE), ms);
    if (letter) {
        const char text[2] = {static_cast<char>(name[0] - 'A' + 'a'), '\0'};
        k.handle(text_event(text), ms);
    }
}
void up(Keyboard& k, SDL_Scancode key) {
    k.handle(key_event(SDL_KEYUP, key, 0, KMOD_NONE), 0);
}

TEST(KeyboardLayouts, CharactersReachTheProgramAsTypedAndOtherKeysByPosition) {
    const TypedCase cases[] = {
        // German: Y and Z swapped, punctuation moved, AltGr characters, umlauts in code page 437.
        {"de y", SDL_SCANCODE_Z, 'y', KMOD_NONE, "y", {{0x15, 'y'}}},
        {"de z", SDL_SCANCODE_Y, 'z', KMOD_NONE, "z", {{0x2C, 'z'}}},
        {"de Z", SDL_SCANCODE_Y, 'z', KMOD_LSHIFT, "Z", {{0x2C, 'Z'}}},
        {"de q", SDL_SCANCODE_Q, 'q', KMOD_NONE, "q", {{0x10, 'q'}}},
        {"de 7", SDL_SCANCODE_7, '7', KMOD_NONE, "7", {{0x08, '7'}}},
        {"de /", SDL_SCANCODE_7, '7', KMOD_LSHIFT, "/", {{0x35, '/'}}},
        {"de \"", SDL_SCANCODE_2, '2', KMOD_RSHIFT, "\"", {{0x28, '"'}}},
        {"de @", SDL_SCANCODE_Q, 'q', KMOD_RALT, "@", {{0x03, '@'}}},
        {"de -", SDL_SCANCODE_SLASH, '-', KMOD_NONE, "-", {{0x0C, '-'}}},
        {"de ;", SDL_SCANCODE_COMMA, ',', KMOD_LSHIFT, ";", {{0x27, ';'}}},         // the program's F1
        {"de <", SDL_SCANCODE_NONUSBACKSLASH, '<', KMOD_NONE, "<", {{0x33, '<'}}},  // and its F2
        {"de H", SDL_SCANCODE_H, 'h', KMOD_CAPS, "H", {{0x23, 'H'}}},               // the program's up arrow
        {"de \u00F6", SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_NONE, "\u00F6", {{0x27, 0x94}}},
        {"de \u00DF", SDL_SCANCODE_MINUS, 0xDF, KMOD_NONE, "\u00DF", {{0x0C, 0xE1}}},
        {"de dead ^", SDL_SCANCODE_GRAVE, '^', KMOD_NONE, nullptr, {}},
        {"de Ctrl+z", SDL_SCANCODE_Y, 'z', KMOD_LCTRL, nullptr, {{0x2C, 26}}},
        // French: A and Q, Z and W swapped, M beside L, digits with Shift.
        {"fr a", SDL_SCANCODE_Q, 'a', KMOD_NONE, "a", {{0x1E, 'a'}}},
        {"fr q", SDL_SCANCODE_A, 'q', KMOD_NONE, "q", {{0x10, 'q'}}},
        {"fr w", SDL_SCANCODE_Z, 'w', KMOD_NONE, "w", {{0x11, 'w'}}},
        {"fr m", SDL_SCANCODE_SEMICOLON, 'm', KMOD_NONE, "m", {{0x32, 'm'}}},
        {"fr N", SDL_SCANCODE_N, 'n', KMOD_LSHIFT, "N", {{0x31, 'N'}}},
        {"fr &", SDL_SCANCODE_1, '&', KMOD_NONE, "&", {{0x08, '&'}}},
        {"fr 1", SDL_SCANCODE_1, '&', KMOD_LSHIFT, "1", {{0x02, '1'}}},
        {"fr 2", SDL_SCANCODE_2, 0xE9, KMOD_LSHIFT, "2", {{0x03, '2'}}},
        {"fr \u00E9", SDL_SCANCODE_2, 0xE9, KMOD_NONE, "\u00E9", {{0x03, 0x82}}},
        {"fr ;", SDL_SCANCODE_COMMA, ';', KMOD_NONE, ";", {{0x27, ';'}}},
        {"fr ,", SDL_SCANCODE_M, ',', KMOD_NONE, ",", {{0x33, ','}}},
        {"fr !", SDL_SCANCODE_SLASH, '!', KMOD_NONE, "!", {{0x02, '!'}}},
        {"fr \u00EA", SDL_SCANCODE_E, 'e', KMOD_NONE, "\u00EA", {{0x12, 0x88}}},  // after a dead ^
        {"a character the PC has no code for", SDL_SCANCODE_E, 'e', KMOD_RALT, "\u20AC", {}},
        // By position, whatever the layout calls the key.
        {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, nullptr, {{0x48, 0}}},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT, nullptr, {{0x50, 0}}},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, nullptr, {{0x4B, 0}}},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, nullptr, {{0x4D, 0}}},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, {{0x3B, 0}}},
        {"F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_NONE, nullptr, {{0x3C, 0}}},
        {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, {{0x01, 27}}},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, {{0x1C, 13}}},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, {{0x0E, 8}}},
        {"Space, its text", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ", {{0x39, ' '}}},
        {"keypad 8, its text", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8", {{0x48, '8'}}},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Keyboard k;
        type(k, c.key, c.sym, c.mods, c.text);
        std::vector<pc::KeyStroke> got;
        while (auto s = k.take()) got.push_back(*s);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].scan, c.want[i].scan);
            EXPECT_EQ(got[i].ascii, c.want[i].ascii);
        }
    }
}

TEST(KeyboardLayouts, TextGoesWithTheKeyThatWentDownJustBeforeIt) {
    Keyboard k;
    // A desktop repeat and its text count for nothing; the host repeats by itself.
    type(k, SDL_SCANCODE_Y, 'z', KMOD_NONE, "z");
    k.handle(key_event(SDL_KEYDOWN, SDL_SCANCODE_Y, 'z', KMOD_NONE, /*repeat=*/true), 10);
    k.handle(text_event("z"), 10);
    // An arrow between a dead key and its text: the text has no key of its own any more.
    k.handle(key_event(SDL_KEYDOWN, SDL_SCANCODE_GRAVE, '^', KMOD_NONE), 20);
    k.handle(key_event(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE), 20);
    k.handle(text_event("^"), 20);
    EXPECT_EQ(drain(k), (std::vector<uint8_t>{'z', 0x4B}));
}

TEST(KeyboardLayouts, ALayoutsCharacterRepeatsWhileItsKeyIsHeld) {
    Keyboard k;
    k.handle(key_event(SDL_KEYDOWN, SDL_SCANCODE_Y, 'z', KMOD_NONE), 1000);
    k.handle(text_event("z"), 1000);
    k.repeat(1600);
    k.handle(key_event(SDL_KEYUP, SDL_SCANCODE_Y, 'z', KMOD_NONE), 1600);
    k.repeat(3000);
    EXPECT_EQ(drain(k), (std::vector<uint8_t>{'z', 'z', 'z'}));
}

TEST(Typematic, AHeldKeyRepeatsAfterTheDelayAtAboutElevenASecond) {
    Keyboard k;
    down(k, SDL_SCANCODE_A, 1000);
    k.repeat(1499);
    EXPECT_EQ(drain(k).size(), 1u);
    k.repeat(1500);
    EXPECT_EQ(drain(k).size(), 1u);
    // The host looks in every few milliseconds. 11 keys in the first second of repeating,
    // the one at 1500 included.
    for (uint64_t t = 1505; t < 2500; t += 5) k.repeat(t);
    EXPECT_EQ(drain(k).size(), 10u);
    up(k, SDL_SCANCODE_A);
    k.repeat(5000);
    EXPECT_TRUE(drain(k).empty());
}

TEST(Typematic, OnlyTheKeyPressedLastRepeats) {
    Keyboard k;
    down(k, SDL_SCANCODE_A, 0);
    down(k, SDL_SCANCODE_B, 100);
    up(k, SDL_SCANCODE_A);  // releasing the other key does not stop B
    k.repeat(600);
    EXPECT_EQ(drain(k), (std::vector<uint8_t>{'a', 'b', 'b'}));
}

TEST(Typematic, LosingTheFocusStopsTheRepeatAndAStallGivesNoBurst) {
    Keyboard k;
    down(k, SDL_SCANCODE_UP, 0);
    k.repeat(10000);  // the process was stopped for seconds
    EXPECT_LE(drain(k).size(), 2u);
    k.release_all();
    k.repeat(20000);
    EXPECT_TRUE(drain(k).empty());
}

TEST(Typematic, WaitingKeysAreCappedAtTheTypeAheadSize) {
    Keyboard k;
    for (int i = 0; i < 40; ++i) {
        down(k, SDL_SCANCODE_X, static_cast<uint64_t>(i));
        up(k, SDL_SCANCODE_X);
    }
    EXPECT_EQ(k.waiting(), pc::Machine::type_ahead_size);
}

}  // namespace
