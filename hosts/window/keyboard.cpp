// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/keyboard.h"

#include <array>
#include <utility>
#include <vector>

#include "hosts/core/key_positions.h"
#include "hosts/core/keyboard_layout.h"

namespace host {

namespace {

// SDL's scancodes are the USB HID usages that the shared table is keyed by.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_F12 == 0x45 &&
              SDL_SCANCODE_KP_PERIOD == 0x63 && SDL_SCANCODE_NONUSBACKSLASH == 0x64);

// The keypad's own characters: digits with Num Lock on, the operators always.
struct KeypadChar {
    SDL_Scancode key;
    uint8_t scan;
    char ch;
    bool needs_num_lock;
};
constexpr std::array<KeypadChar, 14> keypad_chars{{
    {SDL_SCANCODE_KP_0, 0x52, '0', true},
    {SDL_SCANCODE_KP_1, 0x4F, '1', true},
    {SDL_SCANCODE_KP_2, 0x50, '2', true},
    {SDL_SCANCODE_KP_3, 0x51, '3', true},
    {SDL_SCANCODE_KP_4, 0x4B, '4', true},
    {SDL_SCANCODE_KP_5, 0x4C, '5', true},
    {SDL_SCANCODE_KP_6, 0x4D, '6', true},
    {SDL_SCANCODE_KP_7, 0x47, '7', true},
    {SDL_SCANCODE_KP_8, 0x48, '8', true},
    {SDL_SCANCODE_KP_9, 0x49, '9', true},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', true},
    {SDL_SCANCODE_KP_MINUS, 0x4A, '-', false},
    {SDL_SCANCODE_KP_PLUS, 0x4E, '+', false},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, '*', false},
}};

std::optional<uint8_t> xt_scan(SDL_Scancode key) {
    return xt_scan_for_usage(static_cast<uint32_t>(key));
}

bool is_keypad(SDL_Scancode key) {
    return key >= SDL_SCANCODE_KP_DIVIDE && key <= SDL_SCANCODE_KP_PERIOD;
}

// A key of the main block that types a printable character on a US keyboard, and so on any
// layout types one of its own. Space, Esc, Enter, Backspace, Tab and the keypad go by position.
bool types_character(SDL_Scancode key) {
    if (is_keypad(key)) return false;
    const auto scan = xt_scan(key);
    if (!scan) return false;
    const uint8_t c = key_codes(*scan).plain;
    return c > ' ' && c < 127;
}

// The characters beyond ASCII that the PC's code page 437 has, with their codes there.
constexpr std::array<std::pair<char32_t, uint8_t>, 54> cp437{{
    {U'\u00C7', 0x80}, {U'\u00FC', 0x81}, {U'\u00E9', 0x82}, {U'\u00E2', 0x83}, {U'\u00E4', 0x84},
    {U'\u00E0', 0x85}, {U'\u00E5', 0x86}, {U'\u00E7', 0x87}, {U'\u00EA', 0x88}, {U'\u00EB', 0x89},
    {U'\u00E8', 0x8A}, {U'\u00EF', 0x8B}, {U'\u00EE', 0x8C}, {U'\u00EC', 0x8D}, {U'\u00C4', 0x8E},
    {U'\u00C5', 0x8F}, {U'\u00C9', 0x90}, {U'\u00E6', 0x91}, {U'\u00C6', 0x92}, {U'\u00F4', 0x93},
    {U'\u00F6', 0x94}, {U'\u00F2', 0x95}, {U'\u00FB', 0x96}, {U'\u00F9', 0x97}, {U'\u00FF', 0x98},
    {U'\u00D6', 0x99}, {U'\u00DC', 0x9A}, {U'\u00A2', 0x9B}, {U'\u00A3', 0x9C}, {U'\u00A5', 0x9D},
    {U'\u20A7', 0x9E}, {U'\u0192', 0x9F}, {U'\u00E1', 0xA0}, {U'\u00ED', 0xA1}, {U'\u00F3', 0xA2},
    {U'\u00FA', 0xA3}, {U'\u00F1', 0xA4}, {U'\u00D1', 0xA5}, {U'\u00AA', 0xA6}, {U'\u00BA', 0xA7},
    {U'\u00BF', 0xA8}, {U'\u00AC', 0xAA}, {U'\u00BD', 0xAB}, {U'\u00BC', 0xAC}, {U'\u00A1', 0xAD},
    {U'\u00AB', 0xAE}, {U'\u00BB', 0xAF}, {U'\u00DF', 0xE1}, {U'\u00B5', 0xE6}, {U'\u00B1', 0xF1},
    {U'\u00F7', 0xF6}, {U'\u00B0', 0xF8}, {U'\u00B7', 0xFA}, {U'\u00B2', 0xFD},
}};

// The code points of a UTF-8 string; a malformed byte is skipped.
std::vector<char32_t> code_points(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = ok && (t >> 6) == 2;
            c = (c << 6) | (t & 0x3F);
        }
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
        if (ok) out.push_back(c);
    }
    return out;
}

}  // namespace

std::optional<pc::KeyStroke> stroke_for_key(SDL_Scancode key, uint16_t modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    for (const KeypadChar& k : keypad_chars) {
        if (k.key != key) continue;
        if (!k.needs_num_lock || ((modifiers & KMOD_NUM) != 0) != shift)
            return pc::KeyStroke{k.scan, static_cast<uint8_t>(k.ch)};
        break;  // Num Lock off: the keypad's arrows and page keys, below
    }
    const auto scan = xt_scan(key);
    if (!scan) return std::nullopt;
    // With Alt the BIOS gives the scan code alone.
    return stroke_for_position(*scan, shift, ctrl, alt, (modifiers & KMOD_CAPS) != 0);
}

std::optional<pc::KeyStroke> stroke_for_typed(char32_t c, SDL_Scancode key) {
    // Every printable ASCII character has its US key, so that a recorded session names it.
    if (c >= ' ' && c < 127) return stroke_for_char(static_cast<char>(c));
    for (const auto& [u, code] : cp437)
        if (u == c) return pc::KeyStroke{xt_scan(key).value_or(0), code};
    return std::nullopt;
}

void Keyboard::handle(const SDL_Event& e, uint64_t now_ms) {
    switch (e.type) {
        case SDL_KEYDOWN:
            key_down(e.key.keysym, e.key.repeat != 0, now_ms);
            break;
        case SDL_KEYUP:
            typematic_.key_up(e.key.keysym.scancode);
            break;
        case SDL_TEXTINPUT:
            text(e.text.text, now_ms);
            break;
        default:
            break;
    }
}

void Keyboard::key_down(const SDL_Keysym& key, bool desktop_repeat, uint64_t now_ms) {
    // Text that comes after this key-down is this key's, and no earlier key's.
    awaiting_text_.reset();
    if (desktop_repeat) return;  // the PC's own typematic repeats, not the desktop's
    const uint16_t mods = key.mod;
    // AltGr types characters; only the other Alt and Ctrl make the PC's combinations.
    const bool altgr = (mods & (KMOD_RALT | KMOD_MODE)) != 0;
    const bool alt = (mods & KMOD_LALT) != 0 && !altgr;
    const bool ctrl = (mods & KMOD_CTRL) != 0 && !altgr;
    const SDL_Scancode sc = key.scancode;
    if (types_character(sc) && !alt && !ctrl) {
        awaiting_text_ = sc;  // a dead key's text never comes: it types nothing by itself
        return;
    }
    std::optional<pc::KeyStroke> stroke;
    if (types_character(sc) && key.sym >= 'a' && key.sym <= 'z') {
        // Ctrl or Alt with a letter: the letter that the layout puts on this key.
        const auto us = stroke_for_char(static_cast<char>(key.sym));
        if (us) stroke = pc::KeyStroke{us->scan, alt ? uint8_t{0} : key_codes(us->scan).ctrl};
    } else {
        stroke = stroke_for_key(sc, mods);
    }
    if (stroke) typematic_.key_down(sc, *stroke, now_ms);
}

void Keyboard::text(std::string_view utf8, uint64_t now_ms) {
    // Text with no character key before it (the desktop's repeat, a keypad digit, Space, an
    // input method's late commit) is already accounted for.
    if (!awaiting_text_) return;
    const SDL_Scancode key = *awaiting_text_;
    awaiting_text_.reset();
    const std::vector<char32_t> chars = code_points(utf8);
    for (char32_t c : chars) {
        const auto stroke = stroke_for_typed(c, key);
        if (!stroke) continue;
        if (chars.size() == 1)
            typematic_.key_down(key, *stroke, now_ms);
        else
            typematic_.press(*stroke);
    }
}

}  // namespace host
