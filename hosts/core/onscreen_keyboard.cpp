// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/onscreen_keyboard.h"

#include <algorithm>
#include <vector>

#include "hosts/core/keyboard_layout.h"

namespace host {

namespace {

using Action = OskKey::Action;

pc::KeyStroke named(std::string_view token) {
    return stroke_for_token(token).value_or(pc::KeyStroke{0, 0});
}

std::vector<OskKey> make_keys() {
    std::vector<OskKey> keys;
    // Letters in the alphabet's order: a pad's player finds them without a keyboard's habits.
    static constexpr std::string_view digits = "1234567890", letters = "abcdefghijklmnopqrstuvwxyz";
    for (size_t i = 0; i < digits.size(); ++i)
        keys.push_back(
            {digits.substr(i, 1), named(digits.substr(i, 1)), Action::type, 0, static_cast<uint8_t>(i), 1});
    for (size_t i = 0; i < letters.size(); ++i)
        keys.push_back({letters.substr(i, 1), named(letters.substr(i, 1)), Action::type,
                        static_cast<uint8_t>(1 + i / 10), static_cast<uint8_t>(i % 10), 1});
    keys.push_back({"bksp", named("Backspace"), Action::type, 3, 6, 2});
    keys.push_back({"enter", named("Enter"), Action::type, 3, 8, 2});
    keys.push_back({"esc", {}, Action::quit, 4, 0, 1});
    keys.push_back({"f1", named("F1"), Action::type, 4, 1, 1});
    keys.push_back({"f2", named("F2"), Action::type, 4, 2, 1});
    keys.push_back({"caps", {}, Action::caps, 4, 3, 1});
    keys.push_back({"space", named("Space"), Action::type, 4, 4, 4});
    keys.push_back({"close", {}, Action::close, 4, 8, 2});
    return keys;
}

// The arrows first, where a thumb or the mouse finds them, then Space, which drops the piece
// and goes on after a message; abc for every other key.
std::vector<OskKey> make_row_keys() {
    return {
        {"\x02", named("Left"), Action::type, 0, 0, 1},
        {"\x03", named("Up"), Action::type, 0, 1, 1},
        {"\x04", named("Down"), Action::type, 0, 2, 1},
        {"\x05", named("Right"), Action::type, 0, 3, 1},
        {"space", named("Space"), Action::type, 0, 4, 1},
        {"abc", {}, Action::whole, 0, 5, 1},
        {"close", {}, Action::close, 0, 6, 1},
    };
}

std::optional<size_t> key_for_char(std::span<const OskKey> all, char c) {
    for (size_t i = 0; i < all.size(); ++i) {
        const OskKey& k = all[i];
        if (k.action != Action::type) continue;
        const uint8_t a = k.stroke.ascii;
        if (a == static_cast<uint8_t>(c) || (a >= 'a' && a <= 'z' && a - 32 == static_cast<uint8_t>(c)))
            return i;
    }
    return std::nullopt;
}

bool overlaps(const OskRect& a, const OskRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

constexpr int row_columns = 7;
constexpr int row_width = row_columns * OnscreenKeyboard::key_w + 2;

}  // namespace

std::span<const OskKey> OnscreenKeyboard::keys() {
    static const std::vector<OskKey> all = make_keys();
    return all;
}

std::span<const OskKey> OnscreenKeyboard::row_keys() {
    static const std::vector<OskKey> all = make_row_keys();
    return all;
}

std::optional<pc::KeyStroke> OnscreenKeyboard::stroke_of(const OskKey& k, bool caps) {
    if (k.action != Action::type) return std::nullopt;
    pc::KeyStroke s = k.stroke;
    // As Shift would: the letter key's scan code with the capital.
    if (caps && s.ascii >= 'a' && s.ascii <= 'z') s.ascii = static_cast<uint8_t>(s.ascii - 32);
    return s;
}

OskRect OnscreenKeyboard::key_rect(size_t i) const {
    const OskKey& k = shown_keys()[i];
    if (row_) return OskRect{area_.x + 1 + k.column * key_w, area_.y, k.span * key_w, row_key_h};
    return OskRect{area_.x + 1 + k.column * key_w, area_.y + 1 + k.row * key_h, k.span * key_w, key_h};
}

void OnscreenKeyboard::input_from(InputSource s) {
    const bool changed = s != source_;
    source_ = s;
    if (s == InputSource::keyboard) {
        open_ = false;
    } else if (changed && field_ && field_->go_on == 0 && !open_ && s != InputSource::none) {
        // The player put the keyboard down and took up the pad: the field wants typing.
        open();
    }
}

void OnscreenKeyboard::field_shown(const pc::TypedField& f) {
    field_ = f;
    // The row was for the screen before; a page or the score table stays uncovered.
    if (row_ || f.go_on != 0) open_ = false;
    if (f.go_on == 0 && (source_ == InputSource::pad || source_ == InputSource::pointer)) open();
}

void OnscreenKeyboard::field_done() {
    field_.reset();
    open_ = false;
}

std::optional<pc::KeyStroke> OnscreenKeyboard::go_on_key() const {
    if (!field_ || field_->go_on == 0) return std::nullopt;
    return stroke_for_char(field_->go_on);
}

void OnscreenKeyboard::toggle() {
    if (open_)
        open_ = false;
    else
        open();
}

void OnscreenKeyboard::open() {
    if (field_) {
        open_whole();
        return;
    }
    open_ = true;
    row_ = true;
    area_ = OskRect{320 - row_width, 0, row_width, row_key_h + 1};
    highlight_ = key_for_char(row_keys(), ' ').value_or(0);
}

void OnscreenKeyboard::open_whole() {
    const std::optional<pc::TypedField>& f = field_;
    open_ = true;
    row_ = false;
    area_ = OskRect{(320 - width) / 2, 200 - height, width, height};
    if (!f) {
        highlight_ = key_for_char(keys(), ' ').value_or(0);
        return;
    }
    // Never over the field being typed: at the top when the bottom would hide it.
    if (overlaps(area_, OskRect{f->x, f->y, f->w, f->h})) area_.y = 0;
    if (auto at = typed_at(*f); at != last_typed_.end())
        highlight_ = at->second;
    else if (auto i = key_for_char(keys(), f->first_key))
        highlight_ = *i;
}

void OnscreenKeyboard::move(int drow, int dcol) {
    const auto all = shown_keys();
    const OskKey& here = all[highlight_];
    if (dcol != 0) {
        // Along the row, round from one end to the other.
        size_t first = highlight_, last = highlight_;
        while (first > 0 && all[first - 1].row == here.row) --first;
        while (last + 1 < all.size() && all[last + 1].row == here.row) ++last;
        if (dcol > 0)
            highlight_ = highlight_ == last ? first : highlight_ + 1;
        else
            highlight_ = highlight_ == first ? last : highlight_ - 1;
        return;
    }
    // To the key of the next row that lies under the middle of this one, round at the ends.
    const int row_count = row_ ? 1 : rows;
    const int row = (here.row + drow + row_count) % row_count;
    const int middle = here.column + (here.span - 1) / 2;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].row == row && middle >= all[i].column && middle < all[i].column + all[i].span) {
            highlight_ = i;
            return;
        }
    }
}

std::optional<pc::KeyStroke> OnscreenKeyboard::press(size_t i) {
    const OskKey k = shown_keys()[i];  // a copy: the keys shown may change below
    if (k.action == Action::caps) caps_ = !caps_;
    if (k.action == Action::close) open_ = false;
    if (k.action == Action::quit) quit_ = true;
    if (k.action == Action::whole) open_whole();
    // Where nothing is typed, Space goes on to the board, which needs the room: the row again.
    if (k.action == Action::type && !field_ && !row_ && k.stroke.ascii == ' ') open();
    if (k.action == Action::type && field_ && !row_) {
        if (auto at = typed_at(*field_); at != last_typed_.end())
            at->second = i;
        else
            last_typed_.emplace_back(*field_, i);
    }
    return stroke_of(k, caps_);
}

std::vector<std::pair<pc::TypedField, size_t>>::iterator OnscreenKeyboard::typed_at(const pc::TypedField& f) {
    return std::find_if(last_typed_.begin(), last_typed_.end(), [&](const auto& e) { return e.first == f; });
}

bool OnscreenKeyboard::take_quit() {
    const bool q = quit_;
    quit_ = false;
    return q;
}

std::optional<pc::KeyStroke> OnscreenKeyboard::pad(PadButton b) {
    if (!open_) return std::nullopt;
    switch (b) {
        case PadButton::up:
            move(-1, 0);
            break;
        case PadButton::down:
            move(1, 0);
            break;
        case PadButton::left:
            move(0, -1);
            break;
        case PadButton::right:
            move(0, 1);
            break;
        case PadButton::a:
            return press(highlight_);
        case PadButton::b:
            return named("Backspace");
        case PadButton::x:
            caps_ = !caps_;
            break;
        case PadButton::start:
            return named("Enter");
        case PadButton::back:
            open_ = false;
            break;
        case PadButton::other:
            break;
    }
    return std::nullopt;
}

bool OnscreenKeyboard::tap(int x, int y, std::optional<pc::KeyStroke>& typed) {
    typed.reset();
    if (!open_) {
        if (button_rect().contains(x, y)) {
            open();
            return true;
        }
        if (!field_) return false;
        // A screen that waits for typing: a tap anywhere goes on, or brings the keyboard back.
        if (auto k = go_on_key())
            typed = k;
        else
            open();
        return true;
    }
    if (!area_.contains(x, y)) return false;
    const auto all = shown_keys();
    for (size_t i = 0; i < all.size(); ++i) {
        if (!key_rect(i).contains(x, y)) continue;
        highlight_ = i;
        typed = press(i);
        break;
    }
    return true;  // the frame between two keys types nothing, and is no click on the picture
}

}  // namespace host
