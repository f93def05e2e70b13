// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// libFuzzer target: arbitrary bytes as a data file, opened and loaded through the loader with
// both of its failure forms, one entry rewritten, and as a packed stream given straight to the
// expansion. program_fuzz.cpp takes the same bytes through the programs.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "library/input/timer.h"
#include "library/resource/resource.h"
#include "pc/machine.h"
#include "tests/fuzz/fuzz_passes.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr char data_name[] = "VAR_OZOR.DB";
constexpr uint16_t max_loads = 64;
// Unpacked bytes each pass loads at most: a whole data file has thirty full screens, which the
// programs' own runs load (program_fuzz); here a few are enough.
constexpr uint32_t load_budget = 64 * 1024;

// Whether entry n still fits in the pass's budget (counting it in).
bool within_budget(uint16_t n, uint32_t& spent) {
    spent += lib::directory_entry(n).unpacked_size;
    return spent <= load_budget;
}

void strict_pass() {
    try {
        lib::resource_open(data_name);
        const uint16_t count = lib::resource_file().count;
        const uint16_t after_directory = lib::arena().top;
        uint32_t spent = 0;
        // One entry past the count too: that must stop cleanly as well.
        for (uint32_t n = 0; n <= count && n < max_loads && within_budget(static_cast<uint16_t>(n), spent);
             ++n) {
            lib::arena().top = after_directory;
            lib::resource_load(static_cast<uint16_t>(n));
        }
        lib::resource_close();
    } catch (const pc::ProgramExit&) {
    }
}

void tolerant_pass() {
    lib::reset_arena();
    if (!lib::resource_try_open(data_name)) return;
    const uint16_t count = lib::resource_file().count;
    std::vector<uint8_t> buffer(200);
    bool stored = false;
    uint32_t spent = 0;
    for (uint32_t n = 0; n < count && n < max_loads && within_budget(static_cast<uint16_t>(n), spent); ++n) {
        lib::resource_try_load(static_cast<uint16_t>(n));
        // One rewrite per input, of the first small entry that loads, with other bytes.
        if (stored || !lib::resource_try_load_into(static_cast<uint16_t>(n), buffer.data(), 200)) continue;
        for (uint8_t& b : buffer) b = static_cast<uint8_t>(~b);
        fuzz::store_pass(data_name, static_cast<uint16_t>(n), buffer.data());
        stored = true;
    }
    lib::resource_close();
}

// The first four bytes as stored and unpacked sizes, the rest as the stream.
void unpack_pass(const uint8_t* data, size_t size) {
    if (size < 4) return;
    const uint16_t stored = static_cast<uint16_t>(data[0] | (data[1] << 8)) % 4096;
    const uint16_t unpacked = static_cast<uint16_t>(data[2] | (data[3] << 8)) % 4096;
    std::vector<uint8_t> block(unpacked);
    if (stored > unpacked) {
        lib::resource_unpack(block.data(), stored, unpacked);
        return;
    }
    std::copy(data + 4, data + 4 + std::min<size_t>(stored, size - 4), block.begin());
    lib::resource_unpack(block.data(), stored, unpacked);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enter_work_folder(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::reset_machine();
    lib::reset_timer_state();
    lib::reset_arena();
    fuzz::write_file(data_name, data, size);
    strict_pass();
    tolerant_pass();
    unpack_pass(data, size);
    return 0;
}
