// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The session's clock, the same in every host. A session runs its programs one after another,
// each on a freshly reset PC whose own clock starts at 0; session time runs on across them, and
// everything a host is told in milliseconds (a key script, snapshots, --until, what it records)
// counts session time. The clock also owns when a host looks in (its deadlines), when a real
// key or a live stick change may enter, and the steps that run one program.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "hosts/core/key_recorder.h"
#include "hosts/core/key_script.h"
#include "hosts/core/program.h"
#include "pc/machine.h"

namespace host {

// Virtual time counts in nanoseconds; scripts, snapshots and --until name milliseconds.
inline constexpr uint64_t ns_per_ms = 1000000;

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

    // The next deadline of a live host, as the machine's time: a whole session millisecond, so
    // that what enters there is recorded at the very moment a replay makes the same change.
    // The next whole millisecond when a stick change waits, else one at least deadline_ns on;
    // never later than a deadline still to come (a keyboard read costs less than deadline_ns,
    // so a host that set its deadline from every read would never reach it), nor than
    // script_ns (the script's next stick change) or --until.
    uint64_t live_deadline(const pc::Machine& m, bool stick_waits, uint64_t script_ns) const;

    // Whether real keys may enter at this keyboard read: only at the first read in a new
    // session millisecond, so that the time they are recorded at names this very read when the
    // session is replayed (a script's key enters at the first read at or after its time).
    // Returns that millisecond.
    std::optional<uint64_t> key_admission(const pc::Machine& m);
    // At a keyboard read: the real keys waiting in keys (anything with take()) enter when
    // key_admission allows, each recorded at that millisecond.
    template <class Keys>
    void admit_live_keys(pc::Machine& m, Keys& keys, KeyRecorder& recorder) {
        const std::optional<uint64_t> ms = key_admission(m);
        if (!ms) return;
        while (const std::optional<pc::KeyStroke> k = keys.take()) {
            m.push_key(*k);
            recorder.key(*ms, *k);
        }
    }

  private:
    std::optional<uint64_t> until_ms_;
    uint64_t offset_ns_ = 0;
    int programs_ = 0;
    bool stopped_by_until_ = false;
    std::optional<uint64_t> last_read_ms_;
    // What the last program left: keys typed ahead, and the stick on the game port.
    std::vector<pc::KeyStroke> type_ahead_;
    pc::JoystickState stick_;
};

// A live pad's stick: the host says what it last read; a change enters the machine only at a
// deadline, where it is recorded, so that a replay makes it at the same moment.
class LiveStick {
  public:
    void sense(const pc::JoystickState& s) { live_ = s; }
    bool waiting() const { return live_ != entered_; }
    // At a deadline: the change, if any, goes to the machine and the recorder.
    void enter(pc::Machine& m, uint64_t session_ms, KeyRecorder& recorder);

  private:
    pc::JoystickState live_;
    pc::JoystickState entered_;
};

// The user leaving through the host: Esc in the window or the page, or a window close, ends the
// session at once, wherever the program is, as a close request: the program's quit routine runs
// where it next waits (a keyboard read or a pass of a delay loop). The request is made at the
// first wait in a new session millisecond and recorded there as "MS quit"; a script's quit line
// is made at the first wait at or after its time, which is that very wait.
class HostQuit {
  public:
    HostQuit() = default;
    // The script's quit lines.
    explicit HostQuit(const KeyScript& script);
    // The user asked to leave.
    void request() { asked_ = true; }
    // At every wait of the program.
    void at_wait(pc::Machine& m, const SessionClock& clock, KeyRecorder& recorder);

  private:
    std::vector<uint64_t> script_ms_;
    size_t next_ = 0;
    bool asked_ = false;
    std::optional<uint64_t> last_wait_ms_;
};

}  // namespace host
