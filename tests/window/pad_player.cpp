// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/window/pad_player.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_state.h"
#include "library/input/input_state.h"
#include "tests/game/test_player.h"

namespace window_test {

namespace {
// A press lasts this long, and the next one waits as long again: the window looks at its events
// about once a display frame, and the game reads the stick only every so many polls.
constexpr uint64_t press_ms = 60;
constexpr int16_t full = 30000;
constexpr uint64_t settle_ms = 500;
}  // namespace

PadPlayer::PadPlayer(SDL_Joystick* pad, const host::OnscreenKeyboard& osk, PadPlan plan)
    : pad_(pad), osk_(osk), plan_(std::move(plan)) {}

void PadPlayer::set_program(const char* name) {
    program_ = name;
    if (held_ >= 0) SDL_JoystickSetVirtualButton(pad_, held_, 0);
    held_ = -1;
    up_ms_ = idle_ms_ = 0;
}

void PadPlayer::tap(pc::Machine& m, SDL_GameControllerButton b, const char* name) {
    SDL_JoystickSetVirtualButton(pad_, b, 1);
    held_ = b;
    up_ms_ = m.now_ms() + press_ms;
    idle_ms_ = up_ms_ + press_ms;
    ++log_.presses;
    log_.presses_by_name.emplace_back(name);
}

void PadPlayer::set_stick(int x, int y) {
    if (x != stick_x_)
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<int16_t>(x * full));
    if (y != stick_y_)
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<int16_t>(y * full));
    if ((x != 0 && x != stick_x_) || (y != 0 && y != stick_y_)) ++log_.stick_moves;
    stick_x_ = x;
    stick_y_ = y;
}

void PadPlayer::read(pc::Machine& m) {
    const auto& field = osk_.field();
    on_page_ = program_ == "title" && field && field->go_on == ' ';
    if (on_page_ && osk_.is_open()) ++log_.pages_covered;
    if (held_ >= 0 && m.now_ms() >= up_ms_) {
        SDL_JoystickSetVirtualButton(pad_, held_, 0);
        held_ = -1;
        // Let go as long as held: the window sees the button up before it goes down again, also
        // after the program read no key for a while.
        idle_ms_ = std::max(idle_ms_, m.now_ms() + press_ms);
    }
    if (m.now_ms() < idle_ms_) return;
    if (field) {
        set_stick(0, 0);
        waiting_ = false;
        follow_plan(m);
    } else if (!osk_.is_open() && program_ == "game") {
        play(m);
    }
}

void PadPlayer::follow_plan(pc::Machine& m) {
    if (followed_all()) return;
    const std::string& want = plan_[next_];
    const std::pair<const char*, SDL_GameControllerButton> buttons[] = {
        {"A", SDL_CONTROLLER_BUTTON_A}, {"B", SDL_CONTROLLER_BUTTON_B}, {"Back", SDL_CONTROLLER_BUTTON_BACK}};
    for (const auto& [name, b] : buttons) {
        if (want != name) continue;
        if (want == "A" && on_page_) ++log_.pages_turned;
        ++next_;
        tap(m, b, name);
        return;
    }
    if (!osk_.is_open()) return;  // a key of the keyboard waits for it
    if (want == "Start") {
        ++next_;
        tap(m, SDL_CONTROLLER_BUTTON_START, "Start");
        return;
    }
    const auto keys = osk_.shown_keys();
    const host::OskKey& here = keys[osk_.highlighted()];
    size_t target = 0;
    while (target < keys.size() && keys[target].label != want) ++target;
    if (target == keys.size()) {
        ADD_FAILURE() << "no key " << want << " on the on-screen keyboard";
        ++next_;
        return;
    }
    const host::OskKey& there = keys[target];
    if (there.row != here.row) {
        tap(m, there.row > here.row ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP,
            "d-pad");
    } else if (target != osk_.highlighted()) {
        tap(m,
            there.column > here.column ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT,
            "d-pad");
    } else {
        ++next_;
        tap(m, SDL_CONTROLLER_BUTTON_A, "A");
    }
}

void PadPlayer::play(pc::Machine& m) {
    const game::GameState& g = game::state();
    const bool joystick_on = lib::input_state().joystick_enabled != 0;
    const bool match_over =
        g.turns_played >= g.turns_total || (g.players[0].playing == 0 && g.players[1].playing == 0);
    if (game_test::panel_visible()) {
        // A message: the PC's button 2 (Space) goes on. A person waits until it is all there: a
        // key that comes while it is drawn is dropped.
        set_stick(0, 0);
        if (!waiting_) since_ms_ = m.now_ms();
        waiting_ = true;
        if (m.now_ms() < since_ms_ + settle_ms) return;
        if (!joystick_on) ++log_.joystick_off_goes;
        tap(m, SDL_CONTROLLER_BUTTON_A, "A");
        return;
    }
    waiting_ = false;
    if (game_test::entry_visible() || match_over || game::human_turn() == 0 || g.player_count == 0) return;
    // The stick toward the flip zone or the slot, held until the piece is there; then A.
    const game_test::Steer next = game_test::steering_key(g, false);
    const std::string key = next.key;
    if (key == "Left" || key == "Right") {
        set_stick(key == "Right" ? 1 : -1, 0);
    } else if (key == "Up" || key == "Down") {
        set_stick(0, key == "Down" ? 1 : -1);
    } else if (stick_x_ != 0 || stick_y_ != 0) {
        set_stick(0, 0);
        idle_ms_ = m.now_ms() + press_ms;  // let go before the button
    } else {
        if (next.what == game_test::Steer::drop) ++log_.drops;
        if (next.what != game_test::Steer::drop) ++log_.flips;
        if (!joystick_on) ++log_.joystick_off_goes;
        tap(m, SDL_CONTROLLER_BUTTON_A, "A");
    }
}

}  // namespace window_test
