// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The headless host: no window, no audio device and no pacing. Keys come from a script,
// snapshots and the sound go to files, and the same inputs always give the same run. One runner
// serves a whole session: its script, snapshots, sound and --until count session time.
#include <memory>
#include <string>

#include "hosts/core/host_options.h"
#include "hosts/core/program.h"

namespace host {

class HeadlessRunner final : public ProgramRunner {
  public:
    // name: the program, or the launcher, that speaks in messages; session: the launcher's run.
    HeadlessRunner(const HostOptions& opts, std::string name, bool session = false);
    ~HeadlessRunner() override;
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Reads the key script and opens the output files. False with a message for stderr.
    bool open(std::string& error);
    ProgramEnd run_program(const ProgramInfo& info) override;
    bool input_used_up() const override;
    // After the last program: reports snapshots not taken and completes the WAV; returns the
    // exit status, turned into a failure when an output could not be written.
    int finish(int status);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One program alone, as the standalone executables run it.
int run_headless(const ProgramInfo& info, const HostOptions& opts);

}  // namespace host
