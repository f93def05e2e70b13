// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The on-screen keyboard that lets a pad, a touch screen or a mouse type what the programs read.
// One model for every host: its keys and where they stand on the 320x200 picture, the
// highlight a pad moves, what each pad button does while it is open, hit-testing for a finger
// or the mouse, and when it opens and closes by itself. A key it types is the keystroke the PC
// keyboard gives for that key, so the type-ahead, a recording and its replay cannot tell the
// two apart; its Esc is the host's, as the real Esc is. It is drawn over the picture by the
// host, never into the PC's screen.
//
// Where a program waits for typing it is the whole keyboard, never over the field. Where
// nothing is typed (the messages, the board during play) it is one row of the arrows and Space
// along the top edge, which covers nothing of the board; its "abc" key brings the whole
// keyboard, which gives the board its room again by itself once its Space has gone on. A screen
// that waits for one key to go on (a page, the score table) keeps it shut: that key is a tap or
// the pad's A away.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/core/host_font.h"

#include "pc/machine.h"

namespace host {

struct OskKey {
    enum class Action : uint8_t { type, caps, close, quit, whole };
    std::string_view label;  // as drawn (host_font.h); a letter key shows its lower case
    pc::KeyStroke stroke;    // what it types (a letter: the lower case; caps gives the upper)
    Action action;
    uint8_t row, column, span;  // on a grid of ten columns
};

// Where the last input came from: the keyboard opens by itself only for a player without one.
enum class InputSource : uint8_t { none, keyboard, pad, pointer };

// A pad's buttons as the keyboard reads them while it is open (other: one it has no use for).
enum class PadButton : uint8_t { up, down, left, right, a, b, x, start, back, other };

class OnscreenKeyboard {
  public:
    static constexpr int columns = 10;
    static constexpr int rows = 5;
    static constexpr int key_w = 31, key_h = 15;  // one grid cell, its border included
    static constexpr int width = columns * key_w + 2, height = rows * key_h + 2;
    // The row where nothing is typed: its keys are a little lower, to stay above the board.
    static constexpr int row_key_h = 14;

    // The whole keyboard's keys, row by row, left to right.
    static std::span<const OskKey> keys();
    // The row's keys, left to right.
    static std::span<const OskKey> row_keys();
    // The keystroke key i types, with caps on or off; nothing for caps, close, Esc and abc.
    static std::optional<pc::KeyStroke> stroke_of(const OskKey& k, bool caps);

    bool is_open() const { return open_; }
    // Whether the keyboard shows as the row (where nothing is typed) rather than whole.
    bool is_row() const { return row_; }
    // The keys it shows now: keys() or row_keys().
    std::span<const OskKey> shown_keys() const { return row_ ? row_keys() : keys(); }
    bool caps() const { return caps_; }
    // An index into shown_keys().
    size_t highlighted() const { return highlight_; }
    // Where the keyboard stands while open: at the bottom, or at the top when the field the
    // program waits on would be under it; the row at the top, right of the message panel's name.
    const OskRect& area() const { return area_; }
    // Key i of shown_keys().
    OskRect key_rect(size_t i) const;
    // The small button that opens the keyboard, shown to a pointer's player while it is shut.
    static OskRect button_rect() { return OskRect{320 - 26, 200 - 14, 26, 14}; }

    // The input that came last. A key of the keyboard closes the on-screen one.
    void input_from(InputSource s);
    InputSource last_input() const { return source_; }
    // The program waits for typed input in this field, or no longer: the keyboard opens by
    // itself for a player without a keyboard (but at a screen that waits for one key to go on),
    // and closes when the field is done.
    void field_shown(const pc::TypedField& f);
    void field_done();
    const std::optional<pc::TypedField>& field() const { return field_; }
    // The keystroke of the key that goes on from the screen waiting now, if it waits for one.
    std::optional<pc::KeyStroke> go_on_key() const;
    // The keyboard's own pad button, or the keyboard button: open or shut, anywhere.
    void toggle();
    // Opens it as the screen wants it (see above).
    void open();
    void close() { open_ = false; }

    // A pad button while the keyboard is open: moves the highlight, or types.
    std::optional<pc::KeyStroke> pad(PadButton b);
    // A tap or a click at a point of the picture. `typed` gets the keystroke, if any; the
    // result says whether the keyboard took the point (a key, the keyboard button, or a point of
    // a screen that waits for typing: that brings the keyboard back, or goes on).
    bool tap(int x, int y, std::optional<pc::KeyStroke>& typed);
    // Its Esc was pressed since the last call: the host ends the session, as at its own Esc.
    bool take_quit();

  private:
    void open_whole();
    std::optional<pc::KeyStroke> press(size_t i);
    void move(int drow, int dcol);
    std::vector<std::pair<pc::TypedField, size_t>>::iterator typed_at(const pc::TypedField& f);

    bool open_ = false;
    bool row_ = false;
    bool caps_ = false;
    bool quit_ = false;
    size_t highlight_ = 0;
    OskRect area_{};
    InputSource source_ = InputSource::none;
    std::optional<pc::TypedField> field_;
    // The key typed last at each field met so far: the highlight comes back to it there, so a
    // menu left for its pages has that choice lit again on return.
    std::vector<std::pair<pc::TypedField, size_t>> last_typed_;
};

// Draws the keyboard (when open) or its button (for a pointer's player) over a 320x200 RGB
// picture: what the host shows, never the PC's screen.
void draw_onscreen_keyboard(const OnscreenKeyboard& osk, std::array<uint8_t, 320 * 200 * 3>& rgb);

}  // namespace host
