// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The pool of workers that takes the queue in order: each leases the oldest waiting replay,
// verifies it in a child of its own and records the outcome with the entries it ranks. The
// queue is the database's, so what a stopped hall left waiting is taken after its restart, and
// on a shared database by any other hall or worker once the lease runs out. A lease is renewed
// while its replay is played, so that only a dead worker's runs out.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hall/metrics.h"
#include "hall/store.h"
#include "hall/verifier.h"

namespace hall {

struct WorkerOptions {
    int count = 1;
    std::string owner;  // this process's name in the leases, unique among the database's users
    int64_t lease_ms = 30000;
    // A replay whose verifications ended this often without a verdict (a hall or worker killed
    // meanwhile) is refused.
    int tries = 3;
};

class Workers {
  public:
    using Log = std::function<void(const std::string&)>;
    Workers(Store& store, const Verifier& verifier, WorkerOptions options, Log log,
            Metrics* metrics = nullptr);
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
    void renew();
    void watch(QueueWatch& w);
    bool stopping();

    Store& store_;
    const Verifier& verifier_;
    WorkerOptions options_;
    Log log_;
    Metrics* metrics_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    unsigned wakes_ = 0;
    std::map<int, Job> in_hand_;  // by worker
    std::vector<std::thread> threads_;
    std::unique_ptr<QueueWatch> watch_;
};

}  // namespace hall
