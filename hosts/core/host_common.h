// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Start-up steps every host shares: the options, --help and --version, the close signals, the
// start tick count, and running one program until it exits.
#include <cstdint>
#include <optional>

#include "hosts/core/host_options.h"
#include "hosts/core/program.h"
#include "pc/machine.h"

namespace host {

// The exit status of a run that failed inside the host or the program's own code.
inline constexpr int internal_error_status = 70;

// Parses the options for the named program (session: the launcher, which takes --skip-title;
// page: the browser's session). Returns an exit status when it should stop right away (--help,
// --version, a bad option, one the host cannot do); otherwise fills opts and returns nothing.
std::optional<int> read_host_options(int argc, const char* const* argv, const char* program, bool session,
                                     HostOptions& opts, bool page = false);

// The BIOS tick count at this time of day, as a PC that was switched on today would show: the
// start value of a live session.
uint32_t ticks_of_day();

// SIGINT and SIGTERM ask the machine to close: the program's quit routine runs at its next
// keyboard read or delay, never in the middle of a file write.
void install_close_signals();
// Whether SIGINT or SIGTERM has come since the start: a session ends after the program that
// received it, even when the signal came as that program was ending by itself.
bool close_signal_received();

// A freshly reset PC for the program that starts session_ns into a session whose tick count
// began at session_ticks: the PC's clock ran on through the earlier programs, and a signal that
// came between two programs still asks the next one to close.
pc::Machine& fresh_machine(double speed, uint32_t session_ticks, uint64_t session_ns);

// Runs the program's entry on the machine until it exits; returns its exit status
// (internal_error_status when the code threw anything but the program exit).
int run_program(pc::Machine& m, const ProgramInfo& info, const char* host_name);

// Lets the time between two tries at a file's lock pass in real time, where the program holding
// the lock lives (HostHooks::file_lock_waits).
void wait_out_lock_try();

// Whether the user ended the program (Esc, a window close, a signal) rather than the program
// itself.
bool ended_by_user(const pc::Machine& m);

}  // namespace host
