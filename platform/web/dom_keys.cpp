/*
 * Turns a browser key event into the scan code and character of a PC keystroke. The event comes as
 * the DOM code (the physical key), the DOM key (what it types) and the modifiers. The typed
 * character is tried first, so the user's own layout decides; the key's position serves for Alt
 * combinations and for keys that type no character. The lookups share one constant table and keep
 * no state, so calls may come in any order.
 */
#include "platform/web/dom_keys.h"

#include <array>
#include <utility>

#include "platform/host/keyboard_layout.h"

namespace host {

namespace {

// Scan 0 marks a known key that gives no stroke by itself, such as Shift. Names may share a scan:
// ArrowUp and Numpad8 are both 0x48. The row count is part of the type, so a new row means raising
// it too.
constexpr std::array<std::pair<std::string_view, uint8_t>, 99> xt_codes{{
    {"Escape", 0x01},
    {"Digit1", 0x02},
    {"Digit2", 0x03},
    {"Digit3", 0x04},
    {"Digit4", 0x05},
    {"Digit5", 0x06},
    {"Digit6", 0x07},
    {"Digit7", 0x08},
    {"Digit8", 0x09},
    {"Digit9", 0x0A},
    {"Digit0", 0x0B},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"KeyQ", 0x10},
    {"KeyW", 0x11},
    {"KeyE", 0x12},
    {"KeyR", 0x13},
    {"KeyT", 0x14},
    {"KeyY", 0x15},
    {"KeyU", 0x16},
    {"KeyI", 0x17},
    {"KeyO", 0x18},
    {"KeyP", 0x19},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},
    {"NumpadEnter", 0x1C},
    {"KeyA", 0x1E},
    {"KeyS", 0x1F},
    {"KeyD", 0x20},
    {"KeyF", 0x21},
    {"KeyG", 0x22},
    {"KeyH", 0x23},
    {"KeyJ", 0x24},
    {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"Backslash", 0x2B},
    {"IntlBackslash", 0x2B},
    {"KeyZ", 0x2C},
    {"KeyX", 0x2D},
    {"KeyC", 0x2E},
    {"KeyV", 0x2F},
    {"KeyB", 0x30},
    {"KeyN", 0x31},
    {"KeyM", 0x32},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"NumpadDivide", 0x35},
    {"NumpadMultiply", 0x37},
    {"Space", 0x39},
    {"F1", 0x3B},
    {"F2", 0x3C},
    {"F3", 0x3D},
    {"F4", 0x3E},
    {"F5", 0x3F},
    {"F6", 0x40},
    {"F7", 0x41},
    {"F8", 0x42},
    {"F9", 0x43},
    {"F10", 0x44},
    {"F12", 0x86},
    {"Home", 0x47},
    {"ArrowUp", 0x48},
    {"PageUp", 0x49},
    {"ArrowLeft", 0x4B},
    {"ArrowRight", 0x4D},
    {"End", 0x4F},
    {"ArrowDown", 0x50},
    {"PageDown", 0x51},
    {"Insert", 0x52},
    {"Delete", 0x53},
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
    {"ShiftLeft", 0},
    {"ShiftRight", 0},
    {"ControlLeft", 0},
    {"ControlRight", 0},
    {"AltLeft", 0},
    {"AltRight", 0},
    {"CapsLock", 0},
    {"NumLock", 0},
    {"MetaLeft", 0},
}};

// Named keys such as "Enter" are longer than one byte, and so is a non-ASCII character in UTF-8,
// so both fail the size test.
bool printable(std::string_view key) {
    return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
           static_cast<unsigned char>(key[0]) < 127;
}

}  // namespace

std::optional<uint8_t> xt_scan_for_code(std::string_view code) {
    for (const auto& [name, scan] : xt_codes) {
        if (name == code) return scan != 0 ? std::optional<uint8_t>(scan) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<pc::KeyStroke> stroke_for_dom_key(std::string_view code, std::string_view key,
                                                DomModifiers mods) {
    // A dead key types nothing yet: its character comes with the next key.
    if (key == "Dead") return std::nullopt;
    // An empty result is not final: a printable key with an unknown code can still be found by its
    // character.
    const auto scan = xt_scan_for_code(code);
    // The keypad types its own character (a digit with Num Lock on, an operator) on its own key.
    if (code.substr(0, 6) == "Numpad" && scan && printable(key) && !mods.alt && !mods.ctrl)
        return pc::KeyStroke{*scan, static_cast<uint8_t>(key[0])};
    // With Alt held the character is ignored and the position decides, as it does for a character
    // that stroke_for_char does not know.
    if (printable(key) && !mods.alt) {
        if (const auto typed = pc::stroke_for_char(key[0])) {
            // Ctrl with a letter gives the letter's control code, whichever key types it.
            if (mods.ctrl) {
                // On a French layout the key with code "KeyQ" types "a", so Ctrl takes the scan
                // found for "a", not 0x10. For other characters the physical key's scan wins, and
                // the typed one serves only when the code has none.
                const uint8_t s = pc::is_letter_key(typed->scan) ? typed->scan : scan.value_or(typed->scan);
                return pc::stroke_for_position(s, false, true, false, false);
            }
            return typed;
        }
    }
    if (!scan) return std::nullopt;
    return pc::stroke_for_position(*scan, mods.shift, mods.ctrl, mods.alt, mods.caps_lock);
}

}  // namespace host
