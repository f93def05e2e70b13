// Physical keys to PC keystrokes, and the PC's typematic repeat.
#include "platform/sdl/keyboard.h"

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

TEST(Typematic, AHeldKeyRepeatsAfterTheDelayAtAboutElevenASecond) {
    Keyboard k;
    k.key_down(SDL_SCANCODE_A, KMOD_NONE, 1000);
    k.repeat(1499);
    EXPECT_EQ(drain(k).size(), 1u);
    k.repeat(1500);
    EXPECT_EQ(drain(k).size(), 1u);
    // The host looks in every few milliseconds. 11 keys in the first second of repeating,
    // the one at 1500 included.
    for (uint64_t t = 1505; t < 2500; t += 5) k.repeat(t);
    EXPECT_EQ(drain(k).size(), 10u);
    k.key_up(SDL_SCANCODE_A);
    k.repeat(5000);
    EXPECT_TRUE(drain(k).empty());
}

TEST(Typematic, OnlyTheKeyPressedLastRepeats) {
    Keyboard k;
    k.key_down(SDL_SCANCODE_A, KMOD_NONE, 0);
    k.key_down(SDL_SCANCODE_B, KMOD_NONE, 100);
    k.key_up(SDL_SCANCODE_A);  // releasing the other key does not stop B
    k.repeat(600);
    EXPECT_EQ(drain(k), (std::vector<uint8_t>{'a', 'b', 'b'}));
}

TEST(Typematic, LosingTheFocusStopsTheRepeatAndAStallGivesNoBurst) {
    Keyboard k;
    k.key_down(SDL_SCANCODE_UP, KMOD_NONE, 0);
    k.repeat(10000);  // the process was stopped for seconds
    EXPECT_LE(drain(k).size(), 2u);
    k.release_all();
    k.repeat(20000);
    EXPECT_TRUE(drain(k).empty());
}

TEST(Typematic, WaitingKeysAreCappedAtTheTypeAheadSize) {
    Keyboard k;
    for (int i = 0; i < 40; ++i) {
        k.key_down(SDL_SCANCODE_X, KMOD_NONE, static_cast<uint64_t>(i));
        k.key_up(SDL_SCANCODE_X);
    }
    EXPECT_EQ(k.waiting(), pc::Machine::type_ahead_size);
}

}  // namespace
