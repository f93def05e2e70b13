// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A player with a pad and nothing else, for the window host's tests: at every keyboard read it
// looks at the screen, at the game's state and at the on-screen keyboard, as a person looks at
// the window, and works SDL's virtual game controller. Where a screen waits for typing it
// follows its plan; where nothing is typed it plays: A on a message, the stick and A on the
// board. It never presses Start to switch the joystick on.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/core/onscreen_keyboard.h"
#include "pc/machine.h"

namespace window_test {

// What the player does, in order, where a screen waits for typing: a key's label (the
// highlight moved there, then A; the keyboard must be open), "Start" (Enter on the open
// keyboard), or a button pressed as it is: "A", "B", "Back".
using PadPlan = std::vector<std::string>;

struct PadLog {
    int presses = 0;  // button presses, the stick's moves not counted
    int drops = 0;
    int flips = 0;
    int stick_moves = 0;
    std::vector<std::string> presses_by_name;
    int pages_turned = 0;       // A pressed on an instruction page
    int pages_covered = 0;      // reads on a page with the keyboard over it
    int joystick_off_goes = 0;  // A on a message or the board with the game's joystick off
};

class PadPlayer {
  public:
    PadPlayer(SDL_Joystick* pad, const host::OnscreenKeyboard& osk, PadPlan plan);
    // The program now running, "title" or "game", on a fresh clock of its own.
    void set_program(const char* name);
    // At every keyboard read.
    void read(pc::Machine& m);
    const PadLog& log() const { return log_; }
    bool followed_all() const { return next_ >= plan_.size(); }

  private:
    void tap(pc::Machine& m, SDL_GameControllerButton b, const char* name);
    void follow_plan(pc::Machine& m);
    void play(pc::Machine& m);
    void set_stick(int x, int y);

    SDL_Joystick* pad_;
    const host::OnscreenKeyboard& osk_;
    PadPlan plan_;
    size_t next_ = 0;
    std::string program_;
    PadLog log_;
    // A press in progress: the button goes up at up_ms; nothing new until idle_ms.
    int held_ = -1;
    uint64_t up_ms_ = 0, idle_ms_ = 0;
    int stick_x_ = 0, stick_y_ = 0;
    bool waiting_ = false;  // a message is up, since since_ms_
    uint64_t since_ms_ = 0;
    bool on_page_ = false;
};

}  // namespace window_test
