// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The program host: what makes a session replay exactly, the same in every host. It owns the
// session clock, the key script and its player, the recorder, the user's quit, the live stick,
// the start ticks and the speaker's session stamps, and it is the machine's hooks: at every
// keyboard read, at every deadline and wherever the program waits it does the same steps in
// the same order, whatever the host. A host derives from it and supplies only its devices (the
// private virtual functions below): its events, its picture, its sound and its real time. The
// headless host has none of these, and supplies only its output files.
//
// The rules, which a replay of a recording obeys too:
// - a real key enters only at the first keyboard read in a new session millisecond, and is
//   recorded at that millisecond; a script's key enters at the first read at or after its time;
// - a live stick change enters at a deadline, which falls on a whole session millisecond, and is
//   recorded there; a script's stick change enters at the deadline set at its time;
// - the user's quit (Esc, a window close) asks the machine to close at the first wait in a new
//   session millisecond, recorded there as "MS quit"; a script's quit line asks at the first wait
//   at or after its time;
// - the speaker's events are stamped in session time, and a program after the first hears the
//   power-on state of a fresh PC;
// - a live host's deadlines come at least every deadline_ns of virtual time, so that a stick
//   change or a quit waits for no keyboard read;
// - each program's own key script is kept, stamped with the program's own time.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/core/host_options.h"
#include "hosts/core/key_recorder.h"
#include "hosts/core/key_script.h"
#include "hosts/core/program.h"
#include "hosts/core/script_player.h"
#include "hosts/core/session_clock.h"
#include "pc/machine.h"

namespace host {

class ProgramHost : public pc::HostHooks, public ProgramRunner {
  public:
    // name: the program, or the launcher, that speaks in messages.
    ProgramHost(const HostOptions& opts, std::string name);
    ProgramHost(const ProgramHost&) = delete;
    ProgramHost& operator=(const ProgramHost&) = delete;

    // Reads the key script, opens the host's devices (first: the program that runs first), and
    // opens --record. False with a message for stderr.
    bool open(const ProgramInfo& first, std::string& error);
    // Runs one program on a freshly reset machine, at the session's present time.
    ProgramEnd run_program(const ProgramInfo& info) final;
    // A host that nobody acts on (the headless one), whose key script has played through and
    // whose last program left no key typed ahead: its next game would wait for nobody.
    bool input_used_up() const final;
    // After the last program: the devices finish (their reports, their files), then the
    // recording. Returns the status, turned into a failure when an output could not be written.
    int finish(int status);

    void keyboard_read(pc::Machine& m) final;
    void deadline_reached(pc::Machine& m) final;
    void program_waits(pc::Machine& m) final;

    const SessionClock& session() const { return session_; }
    // The session's time now, on the machine of the program that runs.
    uint64_t session_ns() const { return session_.session_ns(pc::machine()); }
    const std::string& name() const { return name_; }
    const HostOptions& options() const { return opts_; }

  protected:
    uint64_t session_ns(const pc::Machine& m) const { return session_.session_ns(m); }
    // From a program's start to its first keyboard read or graphics mode: the start-up
    // calibration, which a live host runs as fast as it can.
    bool starting_up() const { return starting_up_; }
    // The user asked to leave; the program ends where it next waits.
    void request_quit() { quit_.request(); }
    // Whether the stick the devices read now differs from the one the machine has: it enters
    // at the next deadline.
    bool stick_waits();

  private:
    // --- the devices: what a host supplies; every one does nothing unless the host has it ---
    // Whether a user acts on the devices while the program runs (a window, a page): the host
    // then looks in at least every deadline_ns, so that a stick change or a quit waits for no
    // keyboard read. A host that only plays a script needs no look of its own.
    virtual bool live() const;
    // Opens the devices before the first program. False with a message.
    virtual bool open_devices(const ProgramInfo& first, std::string& error);
    // The tick count a session starts with when neither --ticks nor the script gives one.
    virtual uint32_t unscripted_start_ticks();
    // A program starts on a fresh machine (the speaker and the script already set).
    virtual void program_starts(pc::Machine& m, const ProgramInfo& info);
    // The start-up calibration is over: from here on virtual time keeps to real time.
    virtual void start_up_ends(pc::Machine& m);
    // The devices' turn, at every keyboard read (at_read) and after every deadline: the picture
    // shown when one is due, the devices' events read, and virtual time held to real time.
    // Keys pressed meanwhile enter at this very read.
    virtual void serve_devices(pc::Machine& m, bool at_read);
    // At a deadline, before anything enters: what the host itself looks in for (a snapshot).
    virtual void at_deadline(pc::Machine& m);
    // The program waits: what it drew is complete.
    virtual void at_wait(pc::Machine& m);
    // The oldest real key waiting to enter, if any; asked until there is none. The machine is
    // as it stands at this read, with the script's keys and the keys taken so far in.
    virtual std::optional<pc::KeyStroke> take_key(const pc::Machine& m);
    // The stick as the devices last read it.
    virtual pc::JoystickState stick();
    // Whether the host plays or keeps the speaker; if so, each event in session time.
    virtual bool hears_speaker() const;
    virtual void speaker(const pc::SpeakerEvent& e);
    // The session time of the host's own next look (a snapshot, a test's hold), or UINT64_MAX.
    virtual uint64_t next_own_deadline_ns();
    // The program has ended; the machine still stands as it left it.
    virtual void program_ends(pc::Machine& m);
    // After the last program, before the recording closes; returns the status, or a failure.
    virtual int finish_devices(int status);

    void end_start_up(pc::Machine& m);
    void set_next_deadline(pc::Machine& m);
    void admit_live_keys(pc::Machine& m);

    // The user leaving through the host, or the script's quit lines.
    class Quit {
      public:
        Quit() = default;
        explicit Quit(const KeyScript& script);
        void request() { asked_ = true; }
        void at_wait(pc::Machine& m, const SessionClock& clock, KeyRecorder& recorder);

      private:
        std::vector<uint64_t> script_ms_;
        size_t next_ = 0;
        bool asked_ = false;
        std::optional<uint64_t> last_wait_ms_;
    };

    // A live pad's stick: what the devices last read, and what the machine was given.
    struct LiveStick {
        pc::JoystickState read;
        pc::JoystickState entered;
        bool waiting() const { return read != entered; }
    };

    const HostOptions& opts_;
    std::string name_;
    SessionClock session_;
    ScriptPlayer player_;
    Quit quit_;
    KeyRecorder recorder_;
    LiveStick stick_;
    uint32_t start_ticks_ = 0;
    bool starting_up_ = false;
    std::optional<uint64_t> last_read_ms_;
};

// One program alone, as the standalone executables run it: open, run, finish; status 2 with a
// message on stderr when the host cannot open.
int run_alone(ProgramHost& host, const ProgramInfo& info);

}  // namespace host
