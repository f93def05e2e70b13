// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What the fuzz passes share: a finding ends the run loudly, files are read and written
// whole, and a program runs on a fresh machine with keys typed as it asks for them.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// For LLVMFuzzerInitialize: work in a fresh folder of our own (memory-backed where there is
// one, as resource_store flushes every write to disk), removed again at exit, and send the
// programs' messages nowhere. The sanitizers and libFuzzer keep the real stderr: they write
// to its descriptor, not to this stream. The process that only starts -jobs workers stays
// where it is, so that their logs land where it was started.
void enter_work_folder(int argc, char** argv);

// A finding: said on the real stderr (the loader's own stream goes nowhere), then abort.
[[noreturn]] void finding(const char* what);
inline void expect(bool ok, const char* what) {
    if (!ok) finding(what);
}

void write_file(const char* name, const uint8_t* data, size_t size);
Bytes read_file(const char* name);

// Runs entry on a fresh machine to its end and returns the exit status. keys are typed one
// at a time, each after gap console reads, then Esc over and over; at stop_ms of virtual time
// the run is cut off with status 3.
int run_on_machine(void (*entry)(), void (*quit)(), const std::vector<pc::KeyStroke>& keys, uint64_t stop_ms,
                   int gap = 40);

// The keystrokes of a key-script line of tokens ("P a t Enter").
std::vector<pc::KeyStroke> strokes(const std::string& tokens);

}  // namespace fuzz
