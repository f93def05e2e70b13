// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The session's clock, the same in every host. A session runs its programs one after another,
// each on a freshly reset PC whose own clock starts at 0; session time runs on across them, and
// everything a host is told in milliseconds (a key script, snapshots, --until, what it records)
// counts session time. The clock also owns --until and the steps that run one program; what
// enters the machine when is the program host's (program_host.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "hosts/core/program.h"
#include "pc/machine.h"

namespace host {

// What a host gives to run one program: its hooks, and what it does around the run.
struct ProgramSetup {
    double speed = 1.0;
    uint32_t start_ticks = 0;  // the session's tick count at its start
    const char* host_name = "";
    pc::HostHooks* hooks = nullptr;
    // On the fresh machine, its host already set, before the program's first step.
    std::function<void(pc::Machine&)> before;
    // After the program has ended, while the machine still stands as it left it: the host adds
    // what it knows of the run (the program's own key script).
    std::function<void(pc::Machine&, ProgramEnd&)> after;
};

class SessionClock {
  public:
    explicit SessionClock(std::optional<uint64_t> until_ms = std::nullopt) : until_ms_(until_ms) {}

    // Runs one program on a fresh machine that starts at the session's present time: the tick
    // count, the type-ahead and the stick carry on from the program before, as on a PC that
    // runs one program after another; the session's time moves on by the program's run.
    ProgramEnd run(const ProgramInfo& info, const ProgramSetup& setup);
    // Programs run so far.
    int programs() const { return programs_; }
    // Keys the last program left typed ahead, which the next one reads.
    bool keys_typed_ahead() const { return !type_ahead_.empty(); }

    // The session time at which the running program started (after a run: the next one).
    uint64_t offset_ns() const { return offset_ns_; }
    uint64_t session_ns(const pc::Machine& m) const { return offset_ns_ + m.now_ns(); }
    // A session time as the running machine's own time: 0 when it has passed already.
    uint64_t local_ns(uint64_t session_ns) const {
        return session_ns > offset_ns_ ? session_ns - offset_ns_ : 0;
    }

    // --until as the machine's time, or UINT64_MAX.
    uint64_t until_deadline() const;
    // At a deadline: a session that has reached --until stops with status 3 (throws ProgramExit).
    void check_until(pc::Machine& m);
    bool stopped_by_until() const { return stopped_by_until_; }

  private:
    std::optional<uint64_t> until_ms_;
    uint64_t offset_ns_ = 0;
    int programs_ = 0;
    bool stopped_by_until_ = false;
    // What the last program left: keys typed ahead, and the stick on the game port.
    std::vector<pc::KeyStroke> type_ahead_;
    pc::JoystickState stick_;
};

}  // namespace host
