// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The sharp 4:3 scaling in the host's own code, for a window without a GPU: the 320x200 frame
// made a whole number of times larger with nearest-neighbour, then scaled to the picture's size
// with linear filtering at pixel centres, exactly as the GPU path's two passes sample it. Only
// the picture rows that changed frame rows touch are made again.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "hosts/core/caption.h"

namespace host {

// The whole-number prescale for a picture of `lines` lines: the first multiple of 200 lines at
// or above it, at most 8.
int prescale_factor(int lines);

class SharpScaler {
  public:
    // A picture of w x h pixels; the next scale() makes every row.
    void set_size(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    // Writes the picture rows that differ from the last frame scaled (all of them after
    // set_size() or when `all`) into `picture`, XRGB8888, `pitch` pixels a row. Returns the
    // ranges of rows written, [first, last).
    std::vector<std::pair<int, int>> scale(const Frame& frame, bool all, uint32_t* picture, size_t pitch);

  private:
    // One output pixel along an axis: the two source pixels it lies between, and the second's
    // weight out of 256 (0 where both are the same pixel).
    struct Tap {
        uint16_t a;
        uint16_t b;
        uint16_t weight;
    };
    static std::vector<Tap> taps(int out, int in, int factor);

    int w_ = 0;
    int h_ = 0;
    std::vector<Tap> cols_;
    std::vector<Tap> rows_;
    std::vector<uint32_t> across_;  // every frame row scaled across: 200 x w_
    Frame last_{};
    bool fresh_ = true;
};

}  // namespace host
