// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The score table in the browser's storage, which every tab of the site shares. The game saves
// under the file's lock: while it holds it, the page holds the site's lock on the table, so the
// game reads the table as it stands in storage, and its save is in storage before the lock goes
// and before the game goes on. Without storage (a replay's scratch copy, a browser that gives the
// page none) the file is the program's alone.
#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace host {

class WebStorage {
  public:
    // The program took the file's lock: waits for the site's lock and the file as stored.
    void file_locked(const std::string& name);
    // The program let the lock go: waits until the file is stored, then lets the site's lock go.
    void file_unlocked(const std::string& name);
    // At a program's end: a lock it still held (it was stopped) is let go, what it wrote kept.
    void program_ended();
    // At each keyboard read: tells the page while a result that scores stands on the screen
    // (the game's hint), which the game saves only at the key that takes it away; leaving then
    // would lose it.
    void watch_results(const pc::Machine& m);

  private:
    void result_waits(bool on);

    std::string held_;
    uint64_t reports_seen_ = 0;
    bool result_waits_ = false;
    bool saved_ = false;  // the score file was written since the result showed
    int saves_due_ = 0;   // the saves of the result's scores still to come
};

}  // namespace host
