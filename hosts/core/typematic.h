// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The PC keyboard's own repeat, which the hosts run instead of the desktop's or the browser's:
// only the key pressed last repeats, after a delay, at about 11 keys a second. Keystrokes wait
// here, no more than the type-ahead holds, until the program's next keyboard read.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "hosts/core/host_timings.h"
#include "pc/machine.h"

namespace host {

class Typematic {
  public:
    explicit Typematic(const HostTimings& timings = host_timings) : timings_(timings) {}

    // The physical key `key` (a host's own number for it) went down at real time now_ms and types stroke.
    void key_down(int key, pc::KeyStroke stroke, uint64_t now_ms);
    void key_up(int key);
    // A keystroke that comes from no key (a gamepad button, a character of a multi-character
    // text); it does not repeat.
    void press(pc::KeyStroke k) { add(k); }
    // The window or page lost the focus: nothing is held any more.
    void release_all();
    // Repeats the held key up to real time now_ms.
    void repeat(uint64_t now_ms);

    // Keystrokes waiting to enter the type-ahead, oldest first.
    std::optional<pc::KeyStroke> take();
    size_t waiting() const { return pending_.size(); }

  private:
    void add(pc::KeyStroke k);

    HostTimings timings_;
    std::deque<pc::KeyStroke> pending_;
    std::optional<int> held_;
    pc::KeyStroke held_stroke_{};
    uint64_t next_repeat_ms_ = 0;
};

}  // namespace host
