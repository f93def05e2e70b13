// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What the web host asks of the page (hosts/web/library_snapfit.js). Every call is
// made on the program's thread between its steps; the page runs only while the host sleeps.
#include <cstdint>

extern "C" {

// Gives the browser its turn for ms milliseconds, or until a key, a focus change or a new
// gamepad wants the program, or the page has drawn the picture it held: returns 1 when woken
// early so, else 0.
int snapfit_wait(int ms);
// Whether the page is hidden (a background tab, a minimised window).
int snapfit_page_hidden();
// Whether the page is ready for a new picture: the last one has been drawn by an animation frame.
// When not, the frame that draws it ends the host's sleep (snapfit_wait returns 1).
int snapfit_frame_wanted();
// A 320x200 RGBA picture for the next animation frame, of which only the box at x, y of w by h
// pixels differs from the last one; caption: show "starting…" over it.
void snapfit_present(const uint8_t* rgba, int caption, int x, int y, int w, int h);

// The on-screen keyboard's layer over the picture, 320x200 RGBA (transparent where it covers
// nothing: the keyboard while it is open, a notice); the keyboard's own box at x, y of w by h
// pixels, w 0 while it is shut.
void snapfit_present_keyboard(const uint8_t* rgba, int x, int y, int w, int h);
// Takes the oldest pointer event of the keyboard's layer and the touch controls: returns 0
// when none waits, else its kind (pointer_* below); a tap's point of the picture in xy.
int snapfit_take_pointer(int16_t* xy);

// Takes the oldest key event: returns 0 when none waits, else its flags (key_event_* below)
// with the event's code and key as zero-terminated strings.
int snapfit_take_key(char* code, int code_size, char* key, int key_size);

// The first gamepad in the standard layout: returns -1 without one, else its buttons as bits
// (pad_button_* below), with the left stick's axes (-32768..32767) in axes[0] and axes[1].
int snapfit_read_gamepad(int16_t* axes);

// The audio clock: returns 0 while there is no sound, else the context's present time in
// seconds with the page's clock (performance.now(), ms) at that moment.
int snapfit_audio_clock(double* context_s, double* page_ms);
// Samples (48 kHz, signed 16-bit) to play from the context's sample frame `frame` on.
void snapfit_audio_post(double frame, const int16_t* samples, int count);

// The session ended with this status; the page offers a new one.
void snapfit_session_ended(int status);
// A line for the player (UTF-8), shown in the page's note.
void snapfit_tell_player(const char* text);
// Whether the player has asked for a new session.
int snapfit_new_session_wanted();
}

namespace host::web {
inline constexpr int key_event_down = 1;
inline constexpr int key_event_up = 2;
inline constexpr int key_event_shift = 4;
inline constexpr int key_event_ctrl = 8;
inline constexpr int key_event_alt = 16;
inline constexpr int key_event_caps_lock = 32;
inline constexpr int key_event_num_lock = 64;
// The page lost the focus: no key is held any more.
inline constexpr int key_event_release_all = 128;
// The key came from the page's touch controls, not from a keyboard.
inline constexpr int key_event_touch = 256;

inline constexpr int pointer_tap = 1;              // a tap or a click on the picture
inline constexpr int pointer_keyboard_button = 2;  // the touch controls' keyboard button
inline constexpr int pointer_used = 3;             // a touch or a click that types nothing

// Two arrows held on the touch controls: the page presses each in turn this often, the PC
// keyboard's repeat (host_timings.typematic_period_ms), since the PC repeats only the last key.
inline constexpr int touch_alternate_ms = 91;

inline constexpr int pad_button_a = 1;
inline constexpr int pad_button_b = 2;
inline constexpr int pad_button_left = 4;
inline constexpr int pad_button_right = 8;
inline constexpr int pad_button_up = 16;
inline constexpr int pad_button_down = 32;
inline constexpr int pad_button_start = 64;
inline constexpr int pad_button_back = 128;
inline constexpr int pad_button_x = 256;
}  // namespace host::web
