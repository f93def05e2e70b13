// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/pad_keyboard.h"

#include "hosts/core/keyboard_layout.h"
#include "hosts/core/pad_mapping.h"

namespace host {

namespace {
constexpr int stick_threshold = 16384;
}  // namespace

bool PadKeyboard::button_down(PadButton b, std::optional<pc::KeyStroke>& typed) {
    typed.reset();
    const bool was_open = osk_.is_open();
    osk_.input_from(InputSource::pad);
    if (osk_.is_open() != was_open) {
        // The press that brings the pad in at a field opened the keyboard by itself: that is
        // all it does (Back would shut it again at once, A would type on a keyboard not seen).
        held_ = true;
        return true;
    }
    if (b == PadButton::back) {
        toggle();
        return true;
    }
    if (!osk_.is_open()) {
        if (osk_.field()) {
            // A screen that waits for typing is never a dead end: where one key goes on, A is
            // that key; any other button brings the keyboard back.
            if (b == PadButton::a && osk_.go_on_key())
                typed = osk_.go_on_key();
            else
                osk_.open();
            held_ = true;
            return true;
        }
        // Start is F2, which would switch off the joystick the host keeps on for the pad.
        return b == PadButton::start && joystick_on_ != nullptr;
    }
    typed = osk_.pad(b);
    hold_if_open();
    return true;  // no other button means anything while the keyboard is open
}

bool PadKeyboard::stick(int axis, int16_t value) {
    if (axis != 0 && axis != 1) return false;
    const int dir = value <= -stick_threshold ? -1 : value >= stick_threshold ? 1 : 0;
    const int was = stick_dir_[static_cast<size_t>(axis)];
    stick_dir_[static_cast<size_t>(axis)] = dir;
    if (dir != 0) osk_.input_from(InputSource::pad);
    hold_if_open();
    if (!osk_.is_open()) return false;
    if (dir != 0 && dir != was) {
        if (axis == 0)
            osk_.pad(dir < 0 ? PadButton::left : PadButton::right);
        else
            osk_.pad(dir < 0 ? PadButton::up : PadButton::down);
    }
    return true;
}

bool PadKeyboard::tap(int x, int y, std::optional<pc::KeyStroke>& typed) {
    osk_.input_from(InputSource::pointer);
    const bool mine = osk_.tap(x, y, typed);
    hold_if_open();
    return mine;
}

void PadKeyboard::field_shown(const pc::TypedField& f) {
    osk_.field_shown(f);
    hold_if_open();
}

void PadKeyboard::toggle() {
    osk_.toggle();
    held_ = true;
}

std::optional<pc::KeyStroke> PadKeyboard::joystick_key(const pc::Machine& m, size_t waiting) {
    if (joystick_on_ == nullptr || osk_.last_input() != InputSource::pad || osk_.field()) return std::nullopt;
    // An F2 on its way, flushed or taken, shows in the program's joystick only once read: none
    // goes in while any key could still be one.
    if (joystick_on_() || waiting != 0 || m.keys_waiting() != 0 || m.scan_pending()) return std::nullopt;
    if (!notice_given_) notice_due_ = true;
    return pc::KeyStroke{scan::f2, 0};
}

bool PadKeyboard::take_joystick_notice() {
    if (!notice_due_) return false;
    notice_due_ = false;
    notice_given_ = true;
    return true;
}

pc::JoystickState PadKeyboard::filter(const pc::JoystickState& pad) {
    hold_if_open();
    const uint16_t rest = axis_count(0);
    const bool let_go = !pad.button1 && !pad.button2 && pad.x_count == rest && pad.y_count == rest;
    if (held_ && !osk_.is_open() && let_go) held_ = false;
    // No pad, nothing to hold: the port shows no stick, as it did.
    if (!held_ || !pad.attached) return pad;
    pc::JoystickState s = pad;
    s.x_count = rest;
    s.y_count = rest;
    s.button1 = s.button2 = false;
    return s;
}

uint64_t PadKeyboard::look() const {
    if (!osk_.is_open()) return osk_.last_input() == InputSource::pointer ? 1 : 0;
    return 2 + osk_.highlighted() * 4 + (osk_.caps() ? 2 : 0) + (osk_.area().y != 0 ? 1024 : 0) +
           (osk_.is_row() ? 2048 : 0);
}

}  // namespace host
