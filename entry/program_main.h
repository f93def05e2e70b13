#pragma once
// The composition root: the one place that picks a host. It reads the host options, then runs
// one program, or the launcher's session, in the window, or headless when asked (or when the
// build has no window). It sits above the platform, which knows no host.
#include "platform/host/host_options.h"
#include "platform/program.h"

namespace host {

// The standalone executables: parse the options, run the one program.
int program_main(int argc, char** argv, const pc::ProgramInfo& info);

}  // namespace host
