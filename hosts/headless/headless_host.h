// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The headless host: no window, no audio device and no pacing. Keys come from a script,
// snapshots and the sound go to files, and the same inputs always give the same run. One host
// serves a whole session: its script, snapshots, sound and --until count session time.
#include <memory>
#include <string>
#include <vector>

#include "hosts/core/host_options.h"
#include "hosts/core/program_host.h"

namespace host {

class SoundCapture;

class HeadlessHost final : public ProgramHost {
  public:
    // name: the program, or the launcher, that speaks in messages; session: the launcher's run.
    HeadlessHost(const HostOptions& opts, std::string name, bool session = false);
    ~HeadlessHost() override;

    // Without it, a lock that another game holds for a moment would be given up at once.
    void file_lock_waits(pc::Machine&) override;

  private:
    bool open_devices(const ProgramInfo& first, std::string& error) override;
    uint32_t unscripted_start_ticks() override { return headless_default_ticks; }
    void at_deadline(pc::Machine& m) override;
    uint64_t next_own_deadline_ns() override;
    bool hears_speaker() const override { return sound_ != nullptr; }
    void speaker(const pc::SpeakerEvent& e) override;
    // Reports the snapshots not taken and completes the WAV.
    int finish_devices(int status) override;

    bool session_;
    std::vector<SnapRequest> snaps_;  // in time order
    size_t next_snap_ = 0;
    bool snap_failed_ = false;
    std::unique_ptr<SoundCapture> sound_;
};

}  // namespace host
