// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The WebAssembly build's replay verifier, run by node in a folder that holds the data files:
// snapfit_verify.js FILE [--json] prints what snapfit --verify prints, with the same exit status.
#include <cstdio>
#include <string>

#include "entry/replay_verify.h"

int main(int argc, char** argv) {
    const bool json = argc == 3 && std::string(argv[2]) == "--json";
    if (argc != 2 && !json) {
        std::fprintf(stderr, "usage: snapfit_verify FILE [--json]\n");
        return 2;
    }
    entry::Verdict v;
    std::string error;
    if (!entry::verify_replay(argv[1], v, error)) {
        std::fprintf(stderr, "snapfit: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s\n", (json ? entry::verdict_json(argv[1], v) : entry::verdict_line(v)).c_str());
    return v.mismatch.empty() ? 0 : 1;
}
