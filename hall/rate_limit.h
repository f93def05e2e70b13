// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Uploads a minute from one address: over the limit, an upload waits until the oldest of the
// last minute's is a minute old.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace hall {

class RateLimit {
  public:
    explicit RateLimit(int per_minute) : per_minute_(per_minute) {}
    // 0 when an upload from address may go on now (and it is counted), else the seconds to wait.
    int64_t take(const std::string& address, int64_t now_ms);

  private:
    static constexpr int64_t window_ms = 60000;
    void forget_idle(int64_t now_ms);
    int per_minute_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<int64_t>> recent_;
    int64_t swept_ms_ = 0;
};

}  // namespace hall
