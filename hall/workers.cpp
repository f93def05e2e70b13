// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/workers.h"

#include <chrono>

#include "hall/results.h"

namespace hall {

namespace {

std::string outcome_text(const Outcome& o) {
    if (!o.verified) return "refused: " + o.reason;
    std::string text = "verified";
    if (o.results)
        for (const MatchResult& m : o.results->matches) {
            text += ";";
            for (const PlayerResult& p : m.players) text += " " + p.name + " " + std::to_string(p.score);
        }
    return text;
}

}  // namespace

Workers::Workers(Store& store, const Verifier& verifier, WorkerOptions options, Log log, Metrics* metrics)
    : store_(store),
      verifier_(verifier),
      options_(std::move(options)),
      log_(std::move(log)),
      metrics_(metrics) {}

Workers::~Workers() {
    stop();
}

void Workers::start() {
    if (options_.count == 0) return;
    for (int n = 0; n < options_.count; ++n) threads_.emplace_back([this, n] { run(n); });
    threads_.emplace_back([this] { renew(); });
    watch_ = store_.watch_queue();
    if (watch_) threads_.emplace_back([this] { watch(*watch_); });
}

void Workers::wake() {
    {
        const std::lock_guard lock(mutex_);
        ++wakes_;
    }
    wake_.notify_all();
}

void Workers::stop() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

bool Workers::stopping() {
    const std::lock_guard lock(mutex_);
    return stop_;
}

// Every third of a lease, the leases of the replays in hand are made whole again.
void Workers::renew() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.lease_ms / 3);
        if (wake_.wait_until(lock, next, [&] { return stop_; })) break;
        std::vector<Job> jobs;
        for (const auto& [n, job] : in_hand_) jobs.push_back(job);
        lock.unlock();
        for (const Job& job : jobs) {
            try {
                if (!store_.renew_job(job, unix_ms(), options_.lease_ms))
                    log_("replay " + std::to_string(job.id) +
                         ": its lease ran out and another worker has it");
            } catch (const StoreError& e) {
                log_("replay " + std::to_string(job.id) + ": " + e.what());
            }
        }
        lock.lock();
    }
}

// Replays queued by other processes wake this one's workers.
void Workers::watch(QueueWatch& w) {
    while (!stopping())
        if (w.wait(500)) wake();
}

void Workers::run(int n) {
    const std::string owner = options_.owner + "/" + std::to_string(n + 1);
    const int64_t lease_ms = options_.lease_ms;
    while (!stopping()) {
        unsigned seen = 0;
        {
            const std::lock_guard lock(mutex_);
            seen = wakes_;
        }
        std::optional<Job> job;
        try {
            job = store_.take_job(owner, unix_ms(), lease_ms);
        } catch (const StoreError& e) {
            log_("worker " + std::to_string(n + 1) + ": " + e.what());
        }
        if (!job) {
            // Nothing waits (or the database does not answer): look again when woken, and now
            // and then in any case, for leases that ran out.
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::seconds(2), [&] { return stop_ || wakes_ != seen; });
            continue;
        }
        {
            const std::lock_guard lock(mutex_);
            in_hand_[n] = *job;
        }
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome =
            job->attempt > options_.tries
                ? Outcome{false,
                          "the hall could not finish verifying it: " + std::to_string(options_.tries) +
                              " tries ended without a verdict (the hall stopped or failed meanwhile)",
                          std::nullopt}
                : verifier_.verify(job->file);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        {
            const std::lock_guard lock(mutex_);
            in_hand_.erase(n);
        }
        if (outcome.hall_failed) {
            // The replay waits for its lease to run out, and this worker a while before it
            // takes another.
            log_("replay " + std::to_string(job->id) + " waits: " + outcome.reason);
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::seconds(5), [&] { return stop_; });
            continue;
        }
        std::vector<Entry> entries;
        if (outcome.verified && outcome.results) entries = ranked_entries(job->id, *outcome.results, 0);
        // The outcome is kept even while the database is away for a while; a hall that stops
        // before it could keep it verifies the replay again after its restart.
        for (int tries = 0;; ++tries) {
            try {
                const bool kept = store_.finish_job(*job, outcome, entries, unix_ms());
                if (kept && metrics_ != nullptr) metrics_->verification(outcome.verified, ms / 1000);
                log_("replay " + std::to_string(job->id) + " " + outcome_text(outcome) + " (" +
                     std::to_string(static_cast<int>(ms)) + " ms" +
                     (kept ? "" : "; another worker had it by then") + ")");
                break;
            } catch (const StoreError& e) {
                log_("replay " + std::to_string(job->id) + ": " + e.what());
                if (stopping() || tries >= 30) break;
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        }
    }
}

}  // namespace hall
