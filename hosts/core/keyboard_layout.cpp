// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/keyboard_layout.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

// Translates between XT scan codes, ASCII codes and key-script tokens, using constant tables that
// are searched in order. A key position is looked up by its scan code, while characters and names
// are searched for the keystroke that gives them. token_for_stroke() tries the readable forms
// first and falls back to hex, so that what it writes reads back through stroke_for_token() as the
// same keystroke.
struct Row {
    uint8_t scan;
    KeyCodes codes;
};

// Keys with characters. Ctrl codes follow the PC BIOS (Ctrl+letter 1-26, Ctrl+[ 27 ...).
constexpr std::array<Row, 50> rows{{
    {0x01, {27, 27, 27}},    {0x02, {'1', '!', 0}},  {0x03, {'2', '@', 0}},  {0x04, {'3', '#', 0}},
    {0x05, {'4', '$', 0}},   {0x06, {'5', '%', 0}},  {0x07, {'6', '^', 30}}, {0x08, {'7', '&', 0}},
    {0x09, {'8', '*', 0}},   {0x0A, {'9', '(', 0}},  {0x0B, {'0', ')', 0}},  {0x0C, {'-', '_', 31}},
    {0x0D, {'=', '+', 0}},   {0x0E, {8, 8, 127}},    {0x0F, {9, 0, 0}},      {0x10, {'q', 'Q', 17}},
    {0x11, {'w', 'W', 23}},  {0x12, {'e', 'E', 5}},  {0x13, {'r', 'R', 18}}, {0x14, {'t', 'T', 20}},
    {0x15, {'y', 'Y', 25}},  {0x16, {'u', 'U', 21}}, {0x17, {'i', 'I', 9}},  {0x18, {'o', 'O', 15}},
    {0x19, {'p', 'P', 16}},  {0x1A, {'[', '{', 27}}, {0x1B, {']', '}', 29}}, {0x1C, {13, 13, 10}},
    {0x1E, {'a', 'A', 1}},   {0x1F, {'s', 'S', 19}}, {0x20, {'d', 'D', 4}},  {0x21, {'f', 'F', 6}},
    {0x22, {'g', 'G', 7}},   {0x23, {'h', 'H', 8}},  {0x24, {'j', 'J', 10}}, {0x25, {'k', 'K', 11}},
    {0x26, {'l', 'L', 12}},  {0x27, {';', ':', 0}},  {0x28, {'\'', '"', 0}}, {0x29, {'`', '~', 0}},
    {0x2B, {'\\', '|', 28}}, {0x2C, {'z', 'Z', 26}}, {0x2D, {'x', 'X', 24}}, {0x2E, {'c', 'C', 3}},
    {0x2F, {'v', 'V', 22}},  {0x30, {'b', 'B', 2}},  {0x31, {'n', 'N', 14}}, {0x32, {'m', 'M', 13}},
    {0x33, {',', '<', 0}},   {0x34, {'.', '>', 0}},
}};

// Searched after rows, which matters for '*': both 0x09 and 0x37 give it, and a typed '*' has to
// find 0x09.
constexpr std::array<Row, 3> more_rows{{
    {0x35, {'/', '?', 0}},
    {0x37, {'*', '*', 0}},
    {0x39, {' ', ' ', ' '}},
}};

struct Named {
    const char* name;
    pc::KeyStroke stroke;
};

// Scan code and ASCII code together tell entries apart: Tab and ShiftTab share 0x0F and differ in
// 9 and 0. Space needs a name because the script reader splits words at blanks.
constexpr std::array<Named, 28> names{{
    {"Enter", {0x1C, 13}}, {"Space", {0x39, ' '}}, {"Esc", {0x01, 27}}, {"Backspace", {0x0E, 8}},
    {"Tab", {0x0F, 9}},    {"Up", {0x48, 0}},      {"Down", {0x50, 0}}, {"Left", {0x4B, 0}},
    {"Right", {0x4D, 0}},  {"PgUp", {0x49, 0}},    {"PgDn", {0x51, 0}}, {"Home", {0x47, 0}},
    {"End", {0x4F, 0}},    {"Ins", {0x52, 0}},     {"Del", {0x53, 0}},  {"F1", {0x3B, 0}},
    {"F2", {0x3C, 0}},     {"F3", {0x3D, 0}},      {"F4", {0x3E, 0}},   {"F5", {0x3F, 0}},
    {"F6", {0x40, 0}},     {"F7", {0x41, 0}},      {"F8", {0x42, 0}},   {"F9", {0x43, 0}},
    {"F10", {0x44, 0}},    {"F11", {0x85, 0}},     {"F12", {0x86, 0}},  {"ShiftTab", {0x0F, 0}},
}};

const Row* find_row(uint8_t scan) {
    for (const Row& r : rows)
        if (r.scan == scan) return &r;
    for (const Row& r : more_rows)
        if (r.scan == scan) return &r;
    return nullptr;
}

}  // namespace

KeyCodes key_codes(uint8_t scan) {
    const Row* r = find_row(scan);
    // Keys in neither table, such as the arrows, get zeros, so position 0x48 becomes {0x48, 0},
    // the stroke named Up.
    return r != nullptr ? r->codes : KeyCodes{0, 0, 0};
}

bool is_letter_key(uint8_t scan) {
    const Row* r = find_row(scan);
    return r != nullptr && r->codes.plain >= 'a' && r->codes.plain <= 'z';
}

pc::KeyStroke stroke_for_position(uint8_t scan, bool shift, bool ctrl, bool alt, bool caps_lock) {
    // Alt is tested before Ctrl, and both before Shift and Caps Lock, so with several held the
    // first in that order decides.
    if (alt) return pc::KeyStroke{scan, 0};
    const KeyCodes codes = key_codes(scan);
    if (ctrl) return pc::KeyStroke{scan, codes.ctrl};
    const bool caps = caps_lock && is_letter_key(scan);
    // The != works as an exclusive or: on the A key Shift or Caps Lock alone gives 'A', both
    // together 'a'. On the 1 key caps is false, so Shift alone decides.
    return pc::KeyStroke{scan, shift != caps ? codes.shift : codes.plain};
}

std::optional<pc::KeyStroke> stroke_for_char(char c) {
    const auto u = static_cast<uint8_t>(c);
    // Control codes must stay out: they stand in the tables too, and a 0 would match the Tab row's
    // empty Shift code.
    if (u < 32 || u > 126) return std::nullopt;
    auto search = [u](const auto& table) -> std::optional<pc::KeyStroke> {
        for (const Row& r : table) {
            if (r.codes.plain == u || r.codes.shift == u) return pc::KeyStroke{r.scan, u};
        }
        return std::nullopt;
    };
    if (auto s = search(rows)) return s;
    return search(more_rows);
}

std::optional<pc::KeyStroke> stroke_for_token(std::string_view token) {
    // One character is taken as itself, so "1" after the time is the digit key.
    if (token.size() == 1) return stroke_for_char(token[0]);
    for (const Named& n : names)
        if (token == n.name) return n.stroke;
    if (token.size() == 6 && token.substr(0, 5) == "Ctrl+") {
        // Lower case makes Ctrl+C and Ctrl+c the same. The unsigned cast is needed because tolower
        // is undefined for negative values other than EOF.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(token[5])));
        auto s = stroke_for_char(c);
        if (s) {
            const uint8_t ctrl = key_codes(s->scan).ctrl;
            // A key without a control code, as in Ctrl+1, is refused, not passed on with ASCII 0.
            if (ctrl != 0) return pc::KeyStroke{s->scan, ctrl};
        }
        return std::nullopt;
    }
    // Any other keystroke, written as 0xSSAA (scan code, ASCII code).
    if (token.size() == 6 && token.substr(0, 2) == "0x") {
        char* end = nullptr;
        // strtoul needs a terminated string, which a view does not promise.
        const std::string digits(token.substr(2));
        const unsigned long v = std::strtoul(digits.c_str(), &end, 16);
        // The high byte is the scan code: 0x4800 gives scan 0x48 and ASCII 0.
        if (end != nullptr && *end == '\0')
            return pc::KeyStroke{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    }
    return std::nullopt;
}

std::string token_for_stroke(pc::KeyStroke key) {
    // Space is left out here, since a bare blank would be lost when the line is split; it is found
    // by name below.
    if (key.ascii > 32 && key.ascii < 127) {
        auto s = stroke_for_char(static_cast<char>(key.ascii));
        // The scan code has to agree as well: '*' from key 0x37 would read back as 0x09, so it is
        // written as 0x372A.
        if (s && s->scan == key.scan) return std::string(1, static_cast<char>(key.ascii));
    }
    for (const Named& n : names)
        if (n.stroke.scan == key.scan && n.stroke.ascii == key.ascii) return n.name;
    const KeyCodes codes = key_codes(key.scan);
    // Only letters take this form; Ctrl+[ goes out as 0x1A1B.
    if (key.ascii != 0 && codes.ctrl == key.ascii && codes.plain >= 'a' && codes.plain <= 'z')
        return std::string("Ctrl+") + static_cast<char>(codes.plain - 'a' + 'A');
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X%02X", key.scan, key.ascii);
    return buf;
}

}  // namespace host
