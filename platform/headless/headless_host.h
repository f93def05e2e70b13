#pragma once
// The headless host: no window, no audio device and no pacing. Keys come from a script,
// snapshots and the sound go to files, and the same inputs always give the same run.
#include "platform/host_options.h"
#include "platform/program.h"

namespace host {

int run_headless(const pc::ProgramInfo& info, const pc::HostOptions& opts);

}  // namespace host
