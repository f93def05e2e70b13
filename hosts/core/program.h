// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What a host needs to know of the program it runs.
#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace host {

struct ProgramInfo {
    const char* name;  // "game" or "title"; also the window title
    void (*entry)();   // runs the program; ends only by throwing ProgramExit
    void (*quit)();    // the program's own quit routine, for close requests
    // Whether the program's joystick is switched on (its F2), for a host that switches it on
    // for a pad's player; none for a program whose joystick no pad needs (the title's).
    bool (*joystick_on)() = nullptr;
};

// How one program run ended.
struct ProgramEnd {
    int status = 0;          // the program's exit status
    bool user_quit = false;  // Esc, a window close or SIGINT/SIGTERM ended it (the PC says so)
    bool stopped = false;    // the host stopped it (--until: status 3), or a host error
    // The program's own key script (its "ticks" line first): it replays this run alone.
    std::vector<std::string> script;
    std::vector<pc::MatchReport> matches;  // the results the game showed, in order
    uint64_t ms = 0;                       // how long the program ran, in its own virtual time
};

// Shown each run of the game as it ends (the launcher keeps replays so). Returns what the player
// is to be told of it (a replay that could not be kept), or nothing.
using GameEnded = std::function<std::string(const ProgramEnd&)>;

// A host that runs programs one after another on the same window, audio device and session clock.
class ProgramRunner {
  public:
    virtual ~ProgramRunner() = default;
    // Runs one program on a freshly reset PC, library and program state.
    virtual ProgramEnd run_program(const ProgramInfo& info) = 0;
    // Nothing is left for a next program: the key script is used up and no key is typed ahead.
    // Only a host that nobody plays live says so (the headless one), whose next game would wait
    // at its entry for nobody.
    virtual bool input_used_up() const { return false; }
    // Says text where the player looks: the window over its picture, the page in its note. The
    // headless host has only stderr, where the teller has said it already.
    virtual void tell_player(const std::string& text) { (void)text; }
};

}  // namespace host
