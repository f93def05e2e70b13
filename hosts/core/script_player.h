// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Feeds a key script into the machine as every host does: a key enters the type-ahead at the first
// keyboard read at or after its time, a stick change as soon as its time has passed. What it
// admits goes to the recorder, stamped with the time of admission, so a replay is exact.
// The script's times are session time: a program that starts later in a session runs on a
// machine whose own clock starts at 0, so the player adds the session time at its start.
// Every call costs the same however long the script is (amortised over the script).
#include <cstddef>
#include <cstdint>

#include "hosts/core/key_recorder.h"
#include "hosts/core/key_script.h"
#include "pc/machine.h"

namespace host {

class ScriptPlayer {
  public:
    explicit ScriptPlayer(KeyScript script = {});

    // A program starts on a fresh machine at this session time.
    void start_program(uint64_t session_ns) { offset_ns_ = session_ns; }
    // at_read: called from a keyboard read, where keys may enter; otherwise only stick changes.
    void admit(pc::Machine& m, bool at_read, KeyRecorder& recorder);
    // The machine's time of the next stick change still to come (0 when already due), or
    // UINT64_MAX.
    uint64_t next_joystick_ns() const;
    // Every line of the script has been played.
    bool used_up() const { return next_ >= script_.events.size(); }

  private:
    // Moves next_joystick_ on to the first stick change at or after next_.
    void find_next_joystick();

    KeyScript script_;
    size_t next_ = 0;
    // Never behind next_, and only ever moves on: every event is looked at once in all.
    size_t next_joystick_ = 0;
    uint64_t offset_ns_ = 0;
};

}  // namespace host
