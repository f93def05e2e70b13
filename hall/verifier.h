// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Verifying a replay the way snapfit --verify does, by the game's own code, but in a child
// process of its own for each replay, since replays are hostile input: it runs in a scratch
// folder that holds only the picture file (read-only), a fresh score table and the replay,
// sees no other file (Landlock, where the kernel has it), and is held to CPU seconds, memory
// and a wall-clock deadline. A crash, a hang or a limit reached refuses that replay alone.
#include <filesystem>
#include <string>

#include "hall/store.h"

namespace hall {

struct Limits {
    int cpu_seconds = 20;
    double wall_seconds = 60;
    size_t memory_bytes = size_t{512} << 20;
};

class Verifier {
  public:
    // child: the executable to run as `child --verify-child` (this one); data_file: the game's
    // VAR_OZOR.DB; fresh_table: a never-played QOB_ZANH.DB; scratch: where the replays'
    // folders are made (one at a time per worker, removed after).
    Verifier(std::filesystem::path child, std::filesystem::path data_file, std::filesystem::path fresh_table,
             std::filesystem::path scratch, Limits limits);
    Outcome verify(const std::string& replay) const;
    const Limits& limits() const { return limits_; }

  private:
    std::filesystem::path child_;
    std::filesystem::path data_file_;
    std::filesystem::path fresh_table_;
    std::filesystem::path scratch_;
    Limits limits_;
};

// The verifier's child: plays replay.keys in the current folder and writes what it gave as one
// JSON object on stdout. Its exit status says how it ended.
int verify_child_main();

// Whether this kernel can keep the child to its folder (Landlock).
bool files_can_be_fenced();
// Keeps this process to the current folder: its files read, written, made and renamed, and
// nothing outside it. True where the kernel has no Landlock to do it with, too.
bool fence_to_current_folder();

}  // namespace hall
