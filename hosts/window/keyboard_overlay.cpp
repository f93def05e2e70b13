// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/keyboard_overlay.h"

#include <utility>

#include "hosts/window/presenter.h"

namespace host {

namespace {
// Sorts SDL events into calls on the pad keyboard in pad_, which decides what they mean. The
// handler picks by event type; buttons are translated through this table, and a click is turned
// from a window position into a point on the 320x200 picture. For buttons, the left stick and
// clicks on the picture, the result of pad_ goes back to the caller unchanged, and a typed key
// travels by reference through the same calls.
constexpr std::pair<SDL_GameControllerButton, PadButton> pad_buttons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::right},
    {SDL_CONTROLLER_BUTTON_A, PadButton::a},
    {SDL_CONTROLLER_BUTTON_B, PadButton::b},
    {SDL_CONTROLLER_BUTTON_X, PadButton::x},
    {SDL_CONTROLLER_BUTTON_START, PadButton::start},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::back},
};
}  // namespace

bool KeyboardOverlay::handle(const SDL_Event& e, std::optional<pc::KeyStroke>& typed) {
    // Cleared first, so that a key from an earlier event is not taken for this one's on the paths
    // that return early.
    typed.reset();
    switch (e.type) {
        case SDL_KEYDOWN: {
            // The window's own keys (full screen, screenshot) are no sign of a keyboard player.
            const SDL_Scancode sc = e.key.keysym.scancode;
            const bool alt_enter = (e.key.keysym.mod & KMOD_ALT) != 0 &&
                                   (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER);
            if (sc != SDL_SCANCODE_F11 && sc != SDL_SCANCODE_F12 && !alt_enter)
                pad_.input_from(InputSource::keyboard);
            return false;
        }
        case SDL_CONTROLLERDEVICEADDED:
            pad_.input_from(InputSource::pad);
            return false;
        case SDL_CONTROLLERBUTTONDOWN:
            return pad_button(static_cast<SDL_GameControllerButton>(e.cbutton.button), typed);
        case SDL_CONTROLLERAXISMOTION:
            // The right stick and the triggers send this event too, and stop here.
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
                return false;
            return pad_.stick(e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1, e.caxis.value);
        case SDL_MOUSEBUTTONDOWN:
            // By default SDL also reports a touch as a left mouse button, so a tap comes this way.
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            pad_.input_from(InputSource::pointer);
            return click(e.button, typed);
        default:
            return false;
    }
}

bool KeyboardOverlay::pad_button(SDL_GameControllerButton b, std::optional<pc::KeyStroke>& typed) {
    for (const auto& [sdl, mine] : pad_buttons)
        if (sdl == b) return pad_.button_down(mine, typed);
    // A button the keyboard has no use for is still the pad's: while it is open, it is nothing.
    return pad_.button_down(PadButton::other, typed);
}

bool KeyboardOverlay::click(const SDL_MouseButtonEvent& e, std::optional<pc::KeyStroke>& typed) {
    SDL_Window* w = SDL_GetWindowFromID(e.windowID);
    if (w == nullptr) return false;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    // The point on the 320x200 picture, wherever the window puts it.
    const SDL_Rect p = picture_rect(ww, wh);
    // The right and bottom edges are outside, which keeps x at most 319 and y at most 199 below.
    // An empty picture is turned away before the divisions.
    if (p.w <= 0 || p.h <= 0 || e.x < p.x || e.y < p.y || e.x >= p.x + p.w || e.y >= p.y + p.h) return false;
    // In a 1000x600 window the picture is 800 wide and starts at 100, so a click at 500 gives 400
    // * 320 / 800 = 160.
    const int x = (e.x - p.x) * 320 / p.w;
    const int y = (e.y - p.y) * 200 / p.h;
    return pad_.tap(x, y, typed);
}

}  // namespace host
