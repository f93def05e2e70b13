// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A player with a pad and nothing else, for the window host's tests: at every keyboard read it
// looks at the screen, at the game's state and at the on-screen keyboard, as a person looks at
// the window, and works SDL's virtual game controller. Its typing goes through the on-screen
// keyboard only: the highlight moved to each key in turn, then A (or Start, for Enter).
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/core/onscreen_keyboard.h"
#include "pc/machine.h"

namespace window_test {

// What the player types, in order, whenever the on-screen keyboard is open: a key's label, or
// "Start" for the Start button (Enter).
using PadTyping = std::vector<std::string>;

struct PadLog {
    int presses = 0;  // button presses, the stick's moves not counted
    int drops = 0;
    int flips = 0;
    int presses_to_first_piece = -1;  // from the start to the first piece the player steers
    int stick_moves = 0;
    std::vector<std::string> presses_by_name;
};

class PadPlayer {
  public:
    PadPlayer(SDL_Joystick* pad, const host::OnscreenKeyboard& osk, PadTyping typing);
    // The program now running, "title" or "game", on a fresh clock of its own.
    void set_program(const char* name);
    // At every keyboard read.
    void read(pc::Machine& m);
    const PadLog& log() const { return log_; }
    bool typed_all() const { return next_ >= typing_.size(); }

  private:
    void tap(pc::Machine& m, SDL_GameControllerButton b, const char* name);
    void type_on_keyboard(pc::Machine& m);
    void play(pc::Machine& m);
    void set_stick(int x, int y);

    SDL_Joystick* pad_;
    const host::OnscreenKeyboard& osk_;
    PadTyping typing_;
    size_t next_ = 0;
    std::string program_;
    PadLog log_;
    // A press in progress: the button goes up at up_ms; nothing new until idle_ms.
    int held_ = -1;
    uint64_t up_ms_ = 0, idle_ms_ = 0;
    int stick_x_ = 0, stick_y_ = 0;
    bool waiting_ = false;  // a message or the score table is up, since since_ms_
    uint64_t since_ms_ = 0;
};

}  // namespace window_test
