// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The composition root: the one place that picks a host. It reads the host options, then runs
// one program, or the launcher's session, in the window, or headless when asked (or when the
// build has no window). It sits above the PC, which knows no host.
#include "hosts/core/host_options.h"
#include "hosts/core/program.h"

namespace entry {

// The standalone executables: parse the options, run the one program.
int program_main(int argc, char** argv, const host::ProgramInfo& info);

}  // namespace entry
