// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/program_main.h"

#include <cstdio>

#include "hosts/core/host_common.h"
#include "hosts/core/program_host.h"
#include "hosts/headless/headless_host.h"
#ifdef SNAPFIT_HAVE_WINDOW
#include "hosts/window/window_host.h"
#endif

namespace entry {

int program_main(int argc, char** argv, const host::ProgramInfo& info) {
    host::HostOptions opts;
    // A returned status means the run ends here, before any host is made; otherwise opts is filled
    // in.
    if (auto status = host::read_host_options(argc, argv, info.name, /*session=*/false, opts)) return *status;
    if (opts.headless) {
        host::HeadlessHost headless(opts, info.name);
        // The host is a local that lives until run_alone returns, and its result becomes the exit
        // status.
        return host::run_alone(headless, info);
    }
#ifdef SNAPFIT_HAVE_WINDOW
    host::WindowHost window(opts, info.name);
    return host::run_alone(window, info);
#else
    // Reached only in a build without the window when headless was not asked for.
    std::fprintf(stderr, "%s: this build has no window; run it with --headless\n", info.name);
    return 2;
#endif
}

}  // namespace entry
