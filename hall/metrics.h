// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What GET /metrics says, in Prometheus's text format: this process's requests and
// verifications, counted and timed, and the database's queue and totals, read when asked.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "hall/store.h"

namespace hall {

// Durations counted into buckets, as Prometheus's histograms keep them.
class Histogram {
  public:
    static constexpr std::array<double, 12> bounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1,    5};
    void observe(double seconds);
    // Its lines: name_bucket{labels,le="..."}, name_sum and name_count; labels without braces.
    std::string text(const std::string& name, const std::string& labels) const;

  private:
    std::array<uint64_t, bounds.size()> counts_{};
    uint64_t count_ = 0;
    double sum_ = 0;
};

class Metrics {
  public:
    // handler: the route's name ("submit", "table", ...).
    void request(const std::string& handler, int status, double seconds);
    // A verification whose outcome was recorded.
    void verification(bool verified, double seconds);
    // The whole text; counts from the database, or none when it does not answer.
    std::string text(const std::optional<Counts>& counts) const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, Histogram> requests_;
    std::map<std::pair<std::string, int>, uint64_t> answers_;
    Histogram verifications_;
    uint64_t verified_ = 0;
    uint64_t refused_ = 0;
};

}  // namespace hall
