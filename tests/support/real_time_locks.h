// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A host that lets each try at a file's lock pass in real time, as the headless host does, for
// tests where another program (or thread) holds the lock for a while.
#include "hosts/core/host_common.h"
#include "pc/machine.h"

namespace testing_support {

class RealTimeLocks : public pc::HostHooks {
  public:
    void file_lock_waits(pc::Machine&) override { host::wait_out_lock_try(); }
};

}  // namespace testing_support
