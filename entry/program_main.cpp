// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/program_main.h"

#include <cstdio>

#include "hosts/core/host_common.h"
#include "hosts/headless/headless_host.h"
#ifdef SNAPFIT_HAVE_WINDOW
#include "hosts/window/sdl_host.h"
#endif

namespace entry {

int program_main(int argc, char** argv, const host::ProgramInfo& info) {
    host::HostOptions opts;
    if (auto status = host::read_host_options(argc, argv, info.name, /*session=*/false, opts)) return *status;
    if (opts.headless) return run_headless(info, opts);
#ifdef SNAPFIT_HAVE_WINDOW
    return run_window(info, opts);
#else
    std::fprintf(stderr, "%s: this build has no window; run it with --headless\n", info.name);
    return 2;
#endif
}

}  // namespace entry
