// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/web/web_keyboard.h"

#include <emscripten.h>

#include <utility>

#include "hosts/core/caption.h"
#include "hosts/core/host_font.h"
#include "hosts/core/host_timings.h"
#include "hosts/core/keyboard_layout.h"
#include "hosts/web/browser.h"

namespace host {

namespace {

static_assert(web::touch_alternate_ms == host_timings.typematic_period_ms,
              "the touch arrows alternate at the repeat");

// The keyboard of the running session, for the page's tests.
const WebKeyboard* active = nullptr;

// The page's pad bits in the order of the keyboard's buttons.
constexpr std::pair<int, PadButton> pad_bits[] = {
    {web::pad_button_up, PadButton::up},     {web::pad_button_down, PadButton::down},
    {web::pad_button_left, PadButton::left}, {web::pad_button_right, PadButton::right},
    {web::pad_button_a, PadButton::a},       {web::pad_button_b, PadButton::b},
    {web::pad_button_x, PadButton::x},       {web::pad_button_start, PadButton::start},
    {web::pad_button_back, PadButton::back},
};

}  // namespace

WebKeyboard::WebKeyboard() {
    active = this;
}

WebKeyboard::~WebKeyboard() {
    if (active == this) active = nullptr;
}

const WebKeyboard* WebKeyboard::running() {
    return active;
}

void WebKeyboard::take_pointer_events(Typematic& typematic) {
    int16_t xy[2] = {0, 0};
    while (const int kind = snapfit_take_pointer(xy)) {
        std::optional<pc::KeyStroke> typed;
        if (kind == web::pointer_tap)
            pad_.tap(xy[0], xy[1], typed);
        else if (kind == web::pointer_keyboard_button)
            pad_.toggle();
        pad_.input_from(InputSource::pointer);
        if (typed) typematic.press(*typed);
    }
}

pc::JoystickState WebKeyboard::pad_reading(int buttons, int16_t x, int16_t y, Typematic& typematic) {
    if (buttons < 0) {
        buttons_ = -1;
        return pc::JoystickState{};
    }
    // A pad that comes along counts as the pad used, as a plugged-in one does in the window.
    if (buttons_ < 0) pad_.input_from(InputSource::pad);
    const int was = buttons_ < 0 ? 0 : buttons_;
    buttons_ = buttons;
    for (const auto& [bit, b] : pad_bits) {
        if ((buttons & bit) == 0 || (was & bit) != 0) continue;
        std::optional<pc::KeyStroke> typed;
        if (pad_.button_down(b, typed)) {
            if (typed) typematic.press(*typed);
        } else if (b == PadButton::start) {
            // Start types F2 where the keyboard leaves it, as in the window: the joystick on and off.
            typematic.press(pc::KeyStroke{scan::f2, 0});
        }
    }
    pad_.stick(0, x);
    pad_.stick(1, y);
    PadReading pad;
    pad.left_x = x;
    pad.left_y = y;
    pad.a = (buttons & web::pad_button_a) != 0;
    pad.b = (buttons & web::pad_button_b) != 0;
    pad.dpad_left = (buttons & web::pad_button_left) != 0;
    pad.dpad_right = (buttons & web::pad_button_right) != 0;
    pad.dpad_up = (buttons & web::pad_button_up) != 0;
    pad.dpad_down = (buttons & web::pad_button_down) != 0;
    return pad_.filter(stick_for_pad(pad));
}

std::optional<pc::KeyStroke> WebKeyboard::joystick_key(const pc::Machine& m, size_t waiting, Clock& clock) {
    const std::optional<pc::KeyStroke> f2 = pad_.joystick_key(m, waiting);
    if (pad_.take_joystick_notice()) notice_until_ns_ = clock.now_ns() + PadKeyboard::joystick_notice_ns;
    return f2;
}

void WebKeyboard::present_if_changed(Clock& clock) {
    if (notice_until_ns_ != 0 && clock.now_ns() >= notice_until_ns_) notice_until_ns_ = 0;
    const bool notice = notice_until_ns_ != 0;
    const uint64_t look = pad_.look() * 2 + (notice ? 1 : 0);
    if (shown_look_ == look) return;
    present(notice);
    shown_look_ = look;
}

void WebKeyboard::present(bool notice) {
    const OnscreenKeyboard& osk = pad_.model();
    Frame rgb{};
    draw_onscreen_keyboard(osk, rgb);
    // Only what the keyboard and a notice cover is opaque; the picture shows through everywhere
    // else. The page has keyboard buttons of its own, which cover nothing of the board.
    const OskRect shown = osk.is_open() ? osk.area() : OskRect{};
    OskRect band{};
    if (notice) {
        draw_caption(rgb, PadKeyboard::joystick_notice, notice_y, notice_rgb, /*backed=*/true);
        band = caption_band(PadKeyboard::joystick_notice, notice_y);
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t i = static_cast<size_t>(y * 320 + x);
            rgba_[i * 4] = rgb[i * 3];
            rgba_[i * 4 + 1] = rgb[i * 3 + 1];
            rgba_[i * 4 + 2] = rgb[i * 3 + 2];
            rgba_[i * 4 + 3] = shown.contains(x, y) || band.contains(x, y) ? 255 : 0;
        }
    snapfit_present_keyboard(rgba_.data(), shown.x, shown.y, shown.w, shown.h);
}

}  // namespace host
