// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The WebAssembly build's replay verifier, run by node in a folder that holds the data files:
// snapfit_verify.js FILE [--json] prints what snapfit --verify prints, with the same exit status.
#include <cstdio>
#include <string>

#include "entry/replay_verify.h"
#include "hosts/core/host_common.h"

int main(int argc, char** argv) {
    const bool json = argc == 3 && std::string(argv[2]) == "--json";
    if (argc != 2 && !json) {
        std::fprintf(stderr, "usage: snapfit_verify FILE [--json]\n");
        return entry::not_a_replay;
    }
    host::install_close_signals();
    return entry::report_verdict(argv[1], argv[1], json);
}
