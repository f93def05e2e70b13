// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

namespace {
// Resamples a 320x200 RGB frame in two passes, first along each row and then between rows.
// set_size() works out one table of taps per axis and has to come before scale(), which only looks
// them up. Rows scaled across are kept between calls, so an unchanged frame row normally costs one
// comparison; the caller's picture must keep its contents likewise, as rows not returned are left
// untouched.
constexpr int frame_w = 320;
constexpr int frame_h = 200;
constexpr int max_prescale = 8;

// Each channel moves weight/256 of the way from a to b, with 128 added to round: 0 and 255 at
// weight 128 give (32640 + 128) >> 8 = 128. The result stays between the two values, so no channel
// spills into its neighbour.
uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    if (weight == 0 || a == b) return a;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        const int c = ca + (((cb - ca) * static_cast<int>(weight) + 128) >> 8);
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out;
}
}  // namespace

// Rounds up, so 200 lines give 1 and 201 give 2.
int prescale_factor(int lines) {
    return std::clamp((lines + frame_h - 1) / frame_h, 1, max_prescale);
}

std::vector<SharpScaler::Tap> SharpScaler::taps(int out, int in, int factor) {
    // Linear filtering of the prescaled image (in * factor pixels) at the output's pixel
    // centres, clamped at the edges; the two prescaled pixels fall back to their source pixels.
    std::vector<Tap> t(static_cast<size_t>(out));
    const int big = in * factor;
    for (int i = 0; i < out; ++i) {
        // With out 300, in 200 and factor 2, i = 1 gives u = 1.5: prescaled pixels 1 and 2, source
        // pixels 0 and 1, weight 128. Outputs 0 and 2 fall inside one source pixel each and stay
        // unblended.
        const double u = (i + 0.5) * big / out - 0.5;
        const double lo = std::floor(u);
        const int p0 = std::clamp(static_cast<int>(lo), 0, big - 1);
        const int p1 = std::clamp(static_cast<int>(lo) + 1, 0, big - 1);
        const auto a = static_cast<uint16_t>(p0 / factor);
        const auto b = static_cast<uint16_t>(p1 / factor);
        const auto w = static_cast<uint16_t>(std::lround((u - lo) * 256.0));
        // A fraction just under 1 can round to 256, which is b alone; stored weights therefore
        // stay below 256.
        t[static_cast<size_t>(i)] = a == b || w == 0 ? Tap{a, a, 0} : w >= 256 ? Tap{b, b, 0} : Tap{a, b, w};
    }
    return t;
}

void SharpScaler::set_size(int w, int h) {
    w_ = std::max(w, 1);
    h_ = std::max(h, 1);
    const int factor = prescale_factor(h_);
    cols_ = taps(w_, frame_w, factor);
    rows_ = taps(h_, frame_h, factor);
    across_.assign(static_cast<size_t>(w_) * frame_h, 0);
    // The kept rows no longer fit the new width, so the next scale() must not skip any.
    fresh_ = true;
}

std::vector<std::pair<int, int>> SharpScaler::scale(const Frame& frame, bool all, uint32_t* picture,
                                                    size_t pitch) {
    all = all || fresh_;
    fresh_ = false;
    // Which frame rows changed, and each scaled across again.
    std::vector<bool> changed(frame_h, false);
    constexpr size_t row_bytes = frame_w * 3;
    for (int y = 0; y < frame_h; ++y) {
        const size_t o = static_cast<size_t>(y) * row_bytes;
        if (!all && std::memcmp(&frame[o], &last_[o], row_bytes) == 0) continue;
        changed[static_cast<size_t>(y)] = true;
        const uint8_t* src = &frame[o];
        uint32_t* dst = &across_[static_cast<size_t>(y) * static_cast<size_t>(w_)];
        for (int x = 0; x < w_; ++x) {
            const Tap& t = cols_[static_cast<size_t>(x)];
            const uint8_t* pa = src + static_cast<size_t>(t.a) * 3;
            const uint32_t a = (uint32_t{pa[0]} << 16) | (uint32_t{pa[1]} << 8) | pa[2];
            if (t.weight == 0) {
                dst[x] = a;
                continue;
            }
            const uint8_t* pb = src + static_cast<size_t>(t.b) * 3;
            dst[x] = blend(a, (uint32_t{pb[0]} << 16) | (uint32_t{pb[1]} << 8) | pb[2], t.weight);
        }
    }
    last_ = frame;
    // Then the picture's rows that take from a changed frame row.
    std::vector<std::pair<int, int>> written;
    for (int y = 0; y < h_; ++y) {
        const Tap& t = rows_[static_cast<size_t>(y)];
        // Both taps count: a blended row is stale as soon as either of its sources changed.
        if (!changed[t.a] && !changed[t.b]) continue;
        const uint32_t* ra = &across_[static_cast<size_t>(t.a) * static_cast<size_t>(w_)];
        uint32_t* out = picture + static_cast<size_t>(y) * pitch;
        if (t.weight == 0) {
            std::memcpy(out, ra, static_cast<size_t>(w_) * sizeof(uint32_t));
        } else {
            const uint32_t* rb = &across_[static_cast<size_t>(t.b) * static_cast<size_t>(w_)];
            for (int x = 0; x < w_; ++x) out[x] = blend(ra[x], rb[x], t.weight);
        }
        // Adjacent rows extend the last range: rows 3, 4 and 5 come back as one {3, 6}.
        if (!written.empty() && written.back().second == y)
            written.back().second = y + 1;
        else
            written.emplace_back(y, y + 1);
    }
    return written;
}

}  // namespace host
