// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// In full screen the mouse pointer would stand over the picture: it hides once it has been still
// for a moment, and comes back as soon as the mouse moves (the mouse may be used on the picture).
// In a window it always shows.
#include <cstdint>

namespace host {

class PointerHider {
  public:
    static constexpr uint64_t still_ns = 2000000000;
    // The mouse moved at real time now_ns: the pointer shows.
    void moved(uint64_t now_ns);
    // Looks in at real time now_ns: hides or shows the pointer as it should be.
    void update(uint64_t now_ns, bool fullscreen);
    bool hidden() const { return hidden_; }

  private:
    void show(bool visible);
    bool started_ = false;
    bool hidden_ = false;
    uint64_t moved_ns_ = 0;
};

}  // namespace host
