// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// libFuzzer target: arbitrary bytes as the data file of both programs, each run from its real
// entry on the machine, and as the score file of a game that records two scores.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_passes.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enter_work_folder(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::game_pass(data, size);
    fuzz::title_pass(data, size);
    fuzz::score_pass(data, size);
    return 0;
}
