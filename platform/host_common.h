#pragma once
// Start-up steps every host shares: the options, --help and --version, the key script, the
// close signals, and running the program until it exits.
#include <cstdint>
#include <optional>

#include "platform/host_options.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace pc {

// Parses the options. Returns an exit status when the program should stop right away
// (--help, --version, a bad option); otherwise fills opts and returns nothing.
std::optional<int> read_host_options(int argc, const char* const* argv, const ProgramInfo& info,
                                     HostOptions& opts);

// The BIOS tick count at this time of day, as a PC that was switched on today would show: the
// start value of a live session.
uint32_t ticks_of_day();

// SIGINT and SIGTERM ask the machine to close: the program's quit routine runs at its next
// keyboard read or delay, never in the middle of a file write.
void install_close_signals();

// Runs the program's entry on the machine until it exits; returns its exit status, or
// closed_status when a close request ended it.
int run_program(Machine& m, const ProgramInfo& info, int closed_status = 0);

}  // namespace pc
