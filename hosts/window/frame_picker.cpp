// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/frame_picker.h"

namespace host {

// Noting the generation lets later calls skip the copy until video memory is written again. A
// capture equal to the shown picture also withdraws an older one still waiting.
void FramePicker::capture(const pc::Machine& m) {
    captured_generation_ = m.video_generation();
    latest_ = pc::screen_state(m);
    // Memory written over with what it held shows nothing new.
    waiting_ = !shown_once_ || !(latest_ == shown_);
}

void FramePicker::restart(const pc::Machine& m) {
    // No capture has this generation, so the fresh machine's screen is taken even if its count
    // equals the old one.
    captured_generation_ = UINT64_MAX;
    program_waits(m);
}

void FramePicker::program_waits(const pc::Machine& m) {
    waited_virtual_ns_ = m.now_ns();
    if (m.video_generation() != captured_generation_) capture(m);
}

void FramePicker::drawing(const pc::Machine& m) {
    if (m.video_generation() == captured_generation_) return;
    // Measured from the last wait, not the last capture: once past the period, every call with new
    // video writes captures.
    if (m.now_ns() - waited_virtual_ns_ >= period_ns_) capture(m);
}

const pc::ScreenState* FramePicker::take(bool again) {
    if (!waiting_ && !(again && shown_once_)) return nullptr;
    const uint64_t now = clock_.now_ns();
    // Returning here leaves waiting_ set, so the picture is kept for a later call.
    if (shown_once_ && now - shown_real_ns_ < period_ns_) return nullptr;
    shown_ = latest_;
    shown_once_ = true;
    shown_real_ns_ = now;
    waiting_ = false;
    return &shown_;
}

uint64_t FramePicker::next_due_ns() const {
    if (!waiting_) return UINT64_MAX;
    return shown_once_ ? shown_real_ns_ + period_ns_ : 0;
}

}  // namespace host
