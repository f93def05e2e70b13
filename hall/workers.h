// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The pool of workers that takes the queue in order: each leases the oldest waiting replay,
// verifies it in a child of its own and records the outcome with the entries it ranks. The
// queue is the database's, so what a stopped hall left waiting is taken after its restart.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hall/store.h"
#include "hall/verifier.h"

namespace hall {

// A replay whose verifiers died this often with it (the hall killed meanwhile) is refused.
inline constexpr int max_attempts = 3;

class Workers {
  public:
    using Log = std::function<void(const std::string&)>;
    Workers(Store& store, const Verifier& verifier, int count, std::string owner, Log log);
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers();

    void start();
    // A replay was taken: a waiting worker looks at once.
    void wake();
    // Takes no more from the queue, lets each worker finish the replay in hand, and returns.
    void stop();

  private:
    void run(int n);
    bool stopping();

    Store& store_;
    const Verifier& verifier_;
    int count_;
    std::string owner_;
    Log log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    unsigned wakes_ = 0;
    std::vector<std::thread> threads_;
};

int64_t unix_ms();

}  // namespace hall
