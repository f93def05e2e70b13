// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Which picture the window shows, and when. The screen is taken where the program waits (a
// keyboard read, a pass of a delay loop), when what it drew is complete, so that a sprite caught
// in the middle of a move is never shown; while the program draws for a whole display frame without waiting,
// the screen as it stands is taken too. A picture is shown at most once in each display frame,
// and only when it differs from the one shown last.
#include <cstdint>

#include "hosts/core/throttle.h"
#include "pc/cga_colours.h"
#include "pc/machine.h"

namespace host {

class FramePicker {
  public:
    FramePicker(Clock& clock, uint64_t frame_period_ns) : clock_(clock), period_ns_(frame_period_ns) {}

    // A program starts on a fresh machine, whose clock and video generations start again.
    void restart(const pc::Machine& m);
    // The program waits: the screen as it stands is complete.
    void program_waits(const pc::Machine& m);
    // Virtual time passed one of the host's deadlines: the program may be drawing without
    // waiting.
    void drawing(const pc::Machine& m);

    // The screen to show now: a new one, or with `again` the one shown last (the window was
    // exposed, a caption changed); nullptr when there is none, or a frame has not yet passed
    // since the last.
    const pc::ScreenState* take(bool again);
    // The real time at which a screen that waits now may be shown; UINT64_MAX when none waits.
    uint64_t next_due_ns() const;
    // The real time at which the next picture of any kind may be shown.
    uint64_t next_frame_ns() const { return shown_once_ ? shown_real_ns_ + period_ns_ : 0; }
    // The screen as the program last left it where it last waited (or while it draws on).
    const pc::ScreenState& latest() const { return latest_; }

  private:
    void capture(const pc::Machine& m);

    Clock& clock_;
    uint64_t period_ns_;
    pc::ScreenState latest_;
    pc::ScreenState shown_;
    uint64_t captured_generation_ = UINT64_MAX;
    uint64_t waited_virtual_ns_ = 0;
    uint64_t shown_real_ns_ = 0;
    bool shown_once_ = false;
    bool waiting_ = false;  // latest_ differs from shown_
};

}  // namespace host
