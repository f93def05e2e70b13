// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The on-screen keyboard that lets a pad, a touch screen or a mouse type what the programs read.
// One model for every host: its keys and where they stand on the 320x200 picture, the
// highlight a pad moves, what each pad button does while it is open, hit-testing for a finger
// or the mouse, and when it opens and closes by itself. A key it types is the keystroke the PC
// keyboard gives for that key, so the type-ahead, a recording and its replay cannot tell the
// two apart. It is drawn over the picture by the host, never into the PC's screen.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pc/machine.h"

namespace host {

struct OskKey {
    enum class Action : uint8_t { type, caps, close };
    std::string_view label;  // as drawn; a letter key shows its lower case
    pc::KeyStroke stroke;    // what it types (a letter: the lower case; caps gives the upper)
    Action action;
    uint8_t row, column, span;  // on a grid of ten columns
};

// Where something stands on the 320x200 picture, in pixels.
struct OskRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Where the last input came from: the keyboard opens by itself only for a player without one.
enum class InputSource : uint8_t { none, keyboard, pad, pointer };

// A pad's buttons as the keyboard reads them while it is open.
enum class PadButton : uint8_t { up, down, left, right, a, b, x, start, back };

class OnscreenKeyboard {
  public:
    static constexpr int columns = 10;
    static constexpr int rows = 5;
    static constexpr int key_w = 31, key_h = 15;  // one grid cell, its border included
    static constexpr int width = columns * key_w + 2, height = rows * key_h + 2;

    // Every key, row by row, left to right.
    static std::span<const OskKey> keys();
    // The keystroke key i types, with caps on or off; nothing for caps and close.
    static std::optional<pc::KeyStroke> stroke_of(const OskKey& k, bool caps);

    bool is_open() const { return open_; }
    bool caps() const { return caps_; }
    size_t highlighted() const { return highlight_; }
    // Where the keyboard stands while open: at the bottom, or at the top when the field the
    // program waits on would be under it.
    const OskRect& area() const { return area_; }
    OskRect key_rect(size_t i) const;
    // The small button that opens the keyboard, shown to a pointer's player while it is shut.
    static OskRect button_rect() { return OskRect{320 - 26, 200 - 14, 26, 14}; }

    // The input that came last. A key of the keyboard closes the on-screen one.
    void input_from(InputSource s);
    InputSource last_input() const { return source_; }
    // The program waits for typed input in this field, or no longer: the keyboard opens by
    // itself for a player without a keyboard, and closes when the field is done.
    void field_shown(const pc::TypedField& f);
    void field_done();
    // The keyboard's own pad button, or the keyboard button: open or shut, anywhere.
    void toggle();
    void close() { open_ = false; }

    // A pad button while the keyboard is open: moves the highlight, or types.
    std::optional<pc::KeyStroke> pad(PadButton b);
    // A tap or a click at a point of the picture. `typed` gets the keystroke, if any; the
    // result says whether the keyboard took the point (a key, or the keyboard button).
    bool tap(int x, int y, std::optional<pc::KeyStroke>& typed);

  private:
    void open_for(const std::optional<pc::TypedField>& f);
    std::optional<pc::KeyStroke> press(size_t i);
    void move(int drow, int dcol);

    bool open_ = false;
    bool caps_ = false;
    size_t highlight_ = 0;
    OskRect area_{};
    InputSource source_ = InputSource::none;
    std::optional<pc::TypedField> field_;
};

// Draws the keyboard (when open) or its button (for a pointer's player) over a 320x200 RGB
// picture: what the host shows, never the PC's screen.
void draw_onscreen_keyboard(const OnscreenKeyboard& osk, std::array<uint8_t, 320 * 200 * 3>& rgb);

}  // namespace host
