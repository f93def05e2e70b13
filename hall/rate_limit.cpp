// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/rate_limit.h"

namespace hall {

int64_t RateLimit::take(const std::string& address, int64_t now_ms) {
    const std::lock_guard lock(mutex_);
    forget_idle(now_ms);
    std::deque<int64_t>& times = recent_[address];
    while (!times.empty() && times.front() <= now_ms - window_ms) times.pop_front();
    if (times.size() >= static_cast<size_t>(per_minute_)) {
        const int64_t wait_ms = times.front() + window_ms - now_ms;
        return (wait_ms + 999) / 1000;
    }
    times.push_back(now_ms);
    return 0;
}

// Addresses with nothing in the last minute are dropped once a minute, so that the table
// holds only the addresses of the last minute or two.
void RateLimit::forget_idle(int64_t now_ms) {
    if (now_ms - swept_ms_ < window_ms) return;
    swept_ms_ = now_ms;
    for (auto it = recent_.begin(); it != recent_.end();) {
        if (it->second.empty() || it->second.back() <= now_ms - window_ms)
            it = recent_.erase(it);
        else
            ++it;
    }
}

}  // namespace hall
