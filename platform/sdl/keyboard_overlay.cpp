/*
 * Sorts SDL events between the on-screen keyboard and the window, and keeps the pad from the game
 * port while the keyboard uses it. handle() passes each event to take(), which notes the kind of
 * input and sends it on to pad_button(), stick() or click(); a true result claims the event. The
 * flag held_ links this path to filter(): opening the keyboard sets it, and only filter() clears
 * it.
 */
#include "platform/sdl/keyboard_overlay.h"

#include <utility>

#include "platform/host/pad_mapping.h"
#include "platform/sdl/presenter.h"

namespace host {

namespace {
// The stick moves the highlight one key each time it crosses half deflection.
constexpr int stick_threshold = 16384;

// The buttons that mean something while the keyboard is open (Back aside, which opens it too).
constexpr std::pair<SDL_GameControllerButton, PadButton> pad_buttons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::right},
    {SDL_CONTROLLER_BUTTON_A, PadButton::a},
    {SDL_CONTROLLER_BUTTON_B, PadButton::b},
    {SDL_CONTROLLER_BUTTON_X, PadButton::x},
    {SDL_CONTROLLER_BUTTON_START, PadButton::start},
};
}  // namespace

bool KeyboardOverlay::handle(const SDL_Event& e, std::optional<pc::KeyStroke>& typed) {
    const bool mine = take(e, typed);
    // Checked after the event, so the very event that opens the keyboard already holds the pad.
    // Nothing is cleared here: a button that shuts the keyboard is still down at this point and
    // would otherwise reach the program.
    if (osk_.is_open()) held_ = true;
    return mine;
}

void KeyboardOverlay::field_shown(const pc::TypedField& f) {
    osk_.field_shown(f);
    if (osk_.is_open()) held_ = true;
}

bool KeyboardOverlay::take(const SDL_Event& e, std::optional<pc::KeyStroke>& typed) {
    typed.reset();
    switch (e.type) {
        case SDL_KEYDOWN: {
            // The window's own keys (full screen, screenshot) are no sign of a keyboard player.
            const SDL_Scancode sc = e.key.keysym.scancode;
            const bool alt_enter = (e.key.keysym.mod & KMOD_ALT) != 0 &&
                                   (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER);
            if (sc != SDL_SCANCODE_F11 && sc != SDL_SCANCODE_F12 && !alt_enter)
                osk_.input_from(InputSource::keyboard);
            return false;
        }
        case SDL_CONTROLLERDEVICEADDED:
            osk_.input_from(InputSource::pad);
            return false;
        case SDL_CONTROLLERBUTTONDOWN:
            osk_.input_from(InputSource::pad);
            return pad_button(static_cast<SDL_GameControllerButton>(e.cbutton.button), typed);
        case SDL_CONTROLLERAXISMOTION:
            return stick(e.caxis);
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            osk_.input_from(InputSource::pointer);
            return click(e.button, typed);
        default:
            return false;
    }
}

bool KeyboardOverlay::pad_button(SDL_GameControllerButton b, std::optional<pc::KeyStroke>& typed) {
    if (b == SDL_CONTROLLER_BUTTON_BACK) {
        osk_.toggle();
        held_ = true;
        return true;
    }
    if (!osk_.is_open()) return false;
    // A button not in the table leaves `typed` empty, as take() reset it, but is still claimed.
    for (const auto& [sdl, mine] : pad_buttons)
        if (sdl == b) typed = osk_.pad(mine);
    return true;  // no other button means anything while the keyboard is open
}

bool KeyboardOverlay::stick(const SDL_ControllerAxisEvent& e) {
    if (e.axis != SDL_CONTROLLER_AXIS_LEFTX && e.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
    const size_t axis = e.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1;
    const int dir = e.value <= -stick_threshold ? -1 : e.value >= stick_threshold ? 1 : 0;
    const int was = stick_dir_[axis];
    // Recorded even while the keyboard is shut, so a stick already pushed over when it opens does
    // not move the highlight. With it open, the readings 0, 17000, 20000, 9000, 17000 move it
    // right twice: at each 17000, not at 20000.
    stick_dir_[axis] = dir;
    if (dir != 0) osk_.input_from(InputSource::pad);
    if (!osk_.is_open()) return false;
    if (dir != 0 && dir != was) {
        if (axis == 0)
            osk_.pad(dir < 0 ? PadButton::left : PadButton::right);
        else
            osk_.pad(dir < 0 ? PadButton::up : PadButton::down);
    }
    return true;
}

bool KeyboardOverlay::click(const SDL_MouseButtonEvent& e, std::optional<pc::KeyStroke>& typed) {
    SDL_Window* w = SDL_GetWindowFromID(e.windowID);
    if (w == nullptr) return false;
    int ww = 0, wh = 0;
    // Mouse positions come in window units, so the rectangle is worked out from the window's size
    // and not from the renderer's pixels. An 800x600 window is all picture, and a click at (799,
    // 599) gives (319, 199), the last pixel.
    SDL_GetWindowSize(w, &ww, &wh);
    // The point on the 320x200 picture, wherever the window puts it.
    const SDL_Rect p = picture_rect(ww, wh);
    if (p.w <= 0 || p.h <= 0 || e.x < p.x || e.y < p.y || e.x >= p.x + p.w || e.y >= p.y + p.h) return false;
    const int x = (e.x - p.x) * 320 / p.w;
    const int y = (e.y - p.y) * 200 / p.h;
    return osk_.tap(x, y, typed);
}

pc::JoystickState KeyboardOverlay::filter(const pc::JoystickState& pad) {
    if (osk_.is_open()) held_ = true;
    const uint16_t rest = axis_count(0);
    const bool let_go = !pad.button1 && !pad.button2 && pad.x_count == rest && pad.y_count == rest;
    // Both buttons must be up and both axes at the resting count in one reading. That reading ends
    // the hold and is itself passed through unchanged.
    if (held_ && !osk_.is_open() && let_go) held_ = false;
    if (!held_) return pad;
    pc::JoystickState s = pad;
    s.x_count = rest;
    s.y_count = rest;
    s.button1 = s.button2 = false;
    return s;
}

uint64_t KeyboardOverlay::look() const {
    if (!osk_.is_open()) return osk_.last_input() == InputSource::pointer ? 1 : 0;
    // Open states are even and start at 2, clear of the 0 and 1 used when shut. Key 5 with caps on
    // and the area off the top line gives 2 + 20 + 2 + 1024 = 1048. Values stay distinct while
    // highlighted() is below 256; from there they run into the 1024 step.
    return 2 + osk_.highlighted() * 4 + (osk_.caps() ? 2 : 0) + (osk_.area().y != 0 ? 1 : 0) * 1024;
}

}  // namespace host
