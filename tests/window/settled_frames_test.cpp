// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The window shows the screen as it stood when the program last waited: a presented frame never
// holds a sprite of the title's demonstration in the middle of a move. On a simulated clock that
// keeps real time exactly in step with virtual time.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hosts/window/frame_picker.h"
#include "library/graphics/screen.h"
#include "title/fitting_demo.h"
#include "title/title.h"
#include "title/title_tune_player.h"

namespace {

constexpr uint64_t ms = 1000000;
constexpr uint64_t frame_ns = 16666667;

class InStep : public host::Clock {
  public:
    uint64_t now = 0;
    uint64_t now_ns() override { return now; }
    void sleep_until(uint64_t t) override { now = t; }
};

// The window host's picking and presenting, looked in on every millisecond of virtual time and
// whenever the program waits; beside it, what a host that showed the screen as it stands at
// each look would have shown.
class Looker : public pc::HostHooks {
  public:
    void deadline_reached(pc::Machine& m) override {
        clock.now = m.now_ns();
        picker.drawing(m);
        present();
        as_it_stands.push_back(pc::screen_state(m));
        m.set_deadline(m.now_ns() / ms * ms + ms);
    }
    void program_waits(pc::Machine& m) override {
        clock.now = m.now_ns();
        picker.program_waits(m);
        present();
    }
    void present() {
        if (const pc::ScreenState* s = picker.take(false)) {
            shown.push_back(*s);
            shown_at.push_back(clock.now);
        }
    }

    InStep clock;
    host::FramePicker picker{clock, frame_ns};
    std::vector<pc::ScreenState> shown;
    std::vector<uint64_t> shown_at;
    std::vector<pc::ScreenState> as_it_stands;
};

// Pixels of colour 3 on the screen: only the silhouette has them.
int silhouette_pixels(const pc::ScreenState& s) {
    int n = 0;
    for (uint8_t b : s.video)
        for (int k = 0; k < 4; ++k) n += ((b >> (2 * k)) & 3) == 3;
    return n;
}

TEST(SettledFrames, APresentedFrameNeverHoldsAHalfMovedSilhouette) {
    pc::reset_machine();
    title::reset_title();
    title::start_tune(title::demo_tune);
    pc::Machine& m = pc::machine();
    // A backdrop of colour 1 with the first slot cut out in colour 0, as in the title's picture.
    m.bios_set_mode(4);
    auto& v = m.video_for_tests();
    v.fill(0x55);
    const title::Slot& slot = title::demo_slots[0];
    const int slot_pixels = title::slot_height * title::slot_width * 4;
    for (int r = 0; r < title::slot_height; ++r)
        for (int c = 0; c < title::slot_width; ++c) v[lib::row_offset[slot.y + r] + slot.x + c] = 0x00;

    std::array<uint8_t, 300> sprite{}, composite{}, saved{};
    const title::SpriteBuffers buffers{lib::Bitmap(sprite.data()), lib::Bitmap(composite.data()),
                                       lib::Bitmap(saved.data())};
    Looker looker;
    m.set_host(&looker);
    m.set_deadline(m.now_ns() / ms * ms + ms);
    const uint64_t start = m.now_ns();
    title::fly_silhouette(slot, buffers);
    const uint64_t flight_ns = m.now_ns() - start;
    m.set_host(nullptr);

    // Shown at each millisecond as it stands, the silhouette is often missing or cut.
    int broken = 0;
    bool seen = false;
    for (const pc::ScreenState& s : looker.as_it_stands) {
        const int n = silhouette_pixels(s);
        seen = seen || n > 0;
        broken += seen && n != slot_pixels;
    }
    EXPECT_GT(broken, 10) << "the check would not see a half-moved sprite";

    // Every frame the window showed has it whole, from its first appearance on.
    ASSERT_FALSE(looker.shown.empty());
    bool appeared = false;
    for (size_t i = 0; i < looker.shown.size(); ++i) {
        const int n = silhouette_pixels(looker.shown[i]);
        appeared = appeared || n > 0;
        if (appeared) {
            EXPECT_EQ(n, slot_pixels) << "frame " << i << " at " << looker.shown_at[i] / ms << " ms";
        }
    }
    EXPECT_TRUE(appeared);
    // And the picture kept moving: about one frame each display period, never two in one.
    const double periods = static_cast<double>(flight_ns) / frame_ns;
    EXPECT_GE(static_cast<double>(looker.shown.size()), 0.9 * periods);
    for (size_t i = 1; i < looker.shown_at.size(); ++i)
        EXPECT_GE(looker.shown_at[i] - looker.shown_at[i - 1], frame_ns);
}

}  // namespace
